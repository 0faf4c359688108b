// LoadGrid on arbitrary file contents, then Interpolate by every method at
// points inside, on and outside the grid (and at points that are not
// numbers). The contents go to a memory-backed file, opened by its path as
// any grid file is. Each input is loaded whole and as a window derived from
// its header, held in memory and left on disk (a reserve no machine has).
// A load held in memory and the same load on disk must give the same
// description, nodes and values, bit for bit, and the same messages.
#include "fuzz/FuzzSupport.h"
#include "grids/GridHeaders.h"
#include "grids/Gridimport.h"
#include "platform/Dialogs.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

const fuzzsupport::TMemoryFile GridFile("grid");
std::vector<std::string> Messages;

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint32_t Methods[] = {0, 1, 2, 3, 4, 5};  // 5: no method
constexpr double OnDiskReserve = 1e18;

struct TWindow {
    double XMin, XMax, YMin, YMax;
    std::int32_t Margin;
};

// A window of a few nodes inside the grid the header describes, with a
// margin of one node; arbitrary bounds when neither header is valid.
TWindow WindowFromHeader(const std::uint8_t* data, std::size_t size)
{
    TGridGeometry g{1, 1, 1, 1, 4, 4};
    TSurfer6Header s;
    TGeosoftHeader gs;
    if (ParseSurfer6Header(data, size, s) == THeaderStatus::Valid)
        g = s.Geometry();
    else if (ParseGeosoftHeader(data, size, gs) == THeaderStatus::Valid)
        g = gs.Geometry();
    return {g.X0 + 1.5 * g.Dx, g.X0 + 2.25 * g.Dx, g.Y0 + 1.25 * g.Dy, g.Y0 + 2.5 * g.Dy, 1};
}

// The description, some nodes of the window, then every method and flag at
// points relative to the description.
std::vector<double> Sample(TGridImport& g)
{
    std::vector<double> values = {g.XMin, g.YMin, g.XMax, g.YMax, g.DX, g.DY, double(g.NumCols), double(g.NumRows)};
    for (std::int32_t c : {0, g.NumCols / 2, g.NumCols - 1})
        for (std::int32_t r : {0, g.NumRows / 3, g.NumRows - 1})
            if (c >= 0 && r >= 0) values.push_back(g.NodeValue(c, r));
    const double xs[] = {g.XMin + 0.3 * (g.XMax - g.XMin), g.XMin + g.DX, g.XMax, g.XMin - 5 * g.DX,
                         g.XMax + 3.5 * g.DX, NaN, Inf, -1e300};
    const double ys[] = {g.YMin + 0.6 * (g.YMax - g.YMin), g.YMin + g.DY, g.YMax, g.YMax + 2 * g.DY,
                         g.YMin - 0.5 * g.DY, 1.0, -Inf, NaN};
    for (std::uint32_t method : Methods)
        for (std::uint8_t geographic : {0, 1})
            for (std::size_t k = 0; k < sizeof xs / sizeof xs[0]; ++k)
                values.push_back(g.Interpolate(xs[k], ys[k], method, geographic));
    return values;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::SetMessageHandler([](const std::string& text) { Messages.push_back(text); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GridFile.Replace(data, size);
    const TWindow windows[] = {{0, 0, 0, 0, 0}, WindowFromHeader(data, size)};  // whole, window
    for (const TWindow& w : windows) {
        std::vector<double> values[2];
        std::vector<std::string> messages[2];
        bool loaded[2] = {false, false};
        bool inMemory[2] = {false, false};
        for (int onDisk = 0; onDisk < 2; ++onDisk) {
            Messages.clear();
            TGridImport g;
            if (onDisk != 0) g.MemoryReserve = OnDiskReserve;
            loaded[onDisk] = g.LoadGrid(GridFile.Path(), w.XMin, w.XMax, w.YMin, w.YMax, w.Margin);
            if (onDisk != 0 && g.InMemory != 0) __builtin_trap();
            inMemory[onDisk] = g.InMemory != 0;
            if (!loaded[onDisk]) continue;
            Messages.clear();
            values[onDisk] = Sample(g);
            messages[onDisk] = Messages;
        }
        // A grid held in memory and the same grid on disk agree.
        if (loaded[0] != loaded[1]) __builtin_trap();
        if (loaded[0] && inMemory[0] &&
            (!SameBits(values[0], values[1]) || messages[0] != messages[1]))
            __builtin_trap();
    }
    return 0;
}
