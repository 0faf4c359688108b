// Every zone computation by every method on grids whatever their storage:
// held in memory or read from the file, stored from the south or the north,
// from the west or the east, as Surfer 6 or Geosoft rows or columns. One
// terrain with blank nodes and nodes that are not numbers near the stations,
// and stations whose grid window reaches the file's edges, must give the
// same rows in every case. Grid files that fall short of their header, or
// that can no longer be read while a computation runs, end it with false
// and write no row computed from nodes that were not read.
#include "tests/support/DialogScript.h"
#include "tests/zones/RunComputation.h"
#include "tests/zones/ZoneFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace zones;

namespace {

using C = TZoneComputation;
using zonetest::AllComputations;
constexpr auto Name = zonetest::ComputationName;


const char* const ReadError = "Error by reading grid";
const char* const UnknownFormat = "Uknown grid format - allowed format are Surfer6 binary or Geosoft DOS";

// Every run uses densities of about 2.67e8 g.cm-3: the results are linear
// in the density, so the rows' four decimals then carry some fifteen
// significant digits, and two runs that differ anywhere but in the last
// bits of their doubles write different rows.
constexpr double Density = 2.67e8;

// The grid of a zone: nx x ny nodes from the south-western node (x0, y0)
// with the spacing d, in metres (user plane) or degrees (ETRS89).
struct TGridShape {
    int Nx, Ny;
    double X0, Y0, D;
};

struct TNode {
    int C, R;
};

// What a zone's runs share: the grid, its holes, the stations and distances.
struct TZoneCase {
    TGridShape Grid;
    std::vector<TNode> Blanks;     // blank in every file
    std::vector<TNode> NotNumbers;  // not a number in the Surfer 6 files, blank in the Geosoft ones
    std::string Stations;
    double Inner, Outer, Segment;
};

// Plane zones on a user-type grid, the sphere on ETRS89 degrees with a
// spacing of 1/128 degree (28.125"), which binary fractions hold, so that a
// Geosoft file stored from the far end has the same first node exactly.
// The stations lie at the grid window's extremes: the window of the first
// reaches the file's first column (T1, T2) or row (T31, T32), that of the
// second its last column or row, and the window stays inside the file on
// the other sides. The third has a blank node and a node that is not a
// number within a few cells (T1, T2) or in its ring (T31, T32); the first
// has a blank node in the cell of its height.
TZoneCase Case(C c)
{
    const TGridShape plane1{101, 101, 0, 0, 10};
    const TGridShape plane2{161, 161, 0, 0, 100};
    const TGridShape sphere{129, 97, 18.5, 48.5, 1.0 / 128};
    switch (c) {
    case C::T1Prisms:
    case C::T1Polyhedral:
        return {plane1, {{52, 52}, {26, 48}}, {{49, 50}},
                "262.5 480.5 A 420\r\n737.5 520.5 B 430\r\n500.5 505.5 C 440\r\n", 50, 250, 0};
    case C::T2Template:
    case C::T2Prisms:
        return {plane2, {{80, 79}, {53, 80}}, {{81, 80}},
                "5350.5 8000.5 A 420\r\n10649.5 8100.5 B 430\r\n8020.5 7900.5 C 440\r\n", 250, 5240, 100};
    case C::T31Template:
    case C::T31Prisms:
        return {sphere, {{91, 51}, {64, 14}}, {{60, 51}},
                "19.0 48.612 A 620\r\n19.05 49.138 B 630\r\n19.1 48.9 C 640\r\n", 5240, 12000, 30};
    case C::T32Template:
    case C::T32Prisms: break;
    }
    return {sphere, {{103, 51}, {64, 23}}, {{48, 51}},
            "19.0 48.684 A 620\r\n19.05 49.066 B 630\r\n19.1 48.9 C 640\r\n", 12000, 20000, 30};
}

bool IsSphere(C c) { return ZoneRules(c).Sphere; }

// The terrain [m] at a node, as the Geosoft files store it: tenths of a metre.
std::int16_t StoredHeight(bool sphere, double x, double y)
{
    const double h = sphere ? 700 + 400 * std::sin(37 * x) * std::cos(29 * y) + 200 * std::sin(90 * x + 70 * y)
                            : 400 + 120 * std::sin(x / 170) * std::cos(y / 230) + 0.03 * (x - y);
    return static_cast<std::int16_t>(std::lround(10 * h));
}

bool Holds(const std::vector<TNode>& nodes, int c, int r)
{
    for (const TNode& n : nodes)
        if (n.C == c && n.R == r) return true;
    return false;
}

// One layout of a grid file.
struct TLayout {
    bool Geosoft = false;
    int KX = 1;
    gridtest::TStoredOrder Order;
};

std::string LayoutName(const TLayout& l)
{
    std::string name = l.Geosoft ? (l.KX == 1 ? "geosoft rows" : "geosoft columns") : "surfer";
    return name + (l.Order.FromEast ? " from the east" : "") + (l.Order.FromNorth ? " from the north" : "");
}

// Writes the zone's terrain in `layout`. Surfer 6 nodes are the floats of
// the stored tenths, which are also the Geosoft nodes (ZMULT 10, ZBASE 0).
void WriteTerrain(const std::string& path, const TZoneCase& k, bool sphere, const TLayout& layout)
{
    const TGridShape& g = k.Grid;
    auto stored = [&](int c, int r) { return StoredHeight(sphere, g.X0 + c * g.D, g.Y0 + r * g.D); };
    if (layout.Geosoft) {
        gridtest::GeosoftGridStored(g.Nx, g.Ny, layout.KX, g.X0, g.Y0, g.D, g.D, 0.0, 10.0, layout.Order,
                                    [&](int c, int r) -> std::int16_t {
                                        if (Holds(k.Blanks, c, r) || Holds(k.NotNumbers, c, r)) return -32767;
                                        return stored(c, r);
                                    })
            .Bytes()
            .Write(path);
        return;
    }
    gridtest::SurferGridStored(g.Nx, g.Ny, g.X0, g.Y0, g.D, g.D, layout.Order, [&](int c, int r) {
        if (Holds(k.Blanks, c, r)) return TGridImport::BlankFloat;
        // A signalling NaN: looking at it raises the invalid-operation flag.
        if (Holds(k.NotNumbers, c, r)) return std::numeric_limits<float>::signaling_NaN();
        return static_cast<float>(stored(c, r) / 10.0);
    }).Bytes().Write(path);
}

// A density grid over the zone's area: user type for the plane zones,
// ETRS89 for the sphere.
void WriteDensity(const std::string& path, bool sphere)
{
    if (sphere) {
        zonetest::WriteGrid(path, 61, 51, 18.4, 48.4, 0.02, [](double lon, double lat) {
            return Density * (1 + 0.05 * std::sin(20 * lon) * std::cos(15 * lat));
        });
    } else {
        zonetest::WriteGrid(path, 81, 81, 0, 0, 200, [](double x, double y) {
            return Density * (1 + 0.05 * std::sin(x / 900) * std::cos(y / 700));
        });
    }
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::size_t HeaderLines(C c) { return ZoneRules(c).SegmentFormat != nullptr ? 16 : 15; }

// The calls of one zone on its terrain written in the layouts asked for.
class TZoneRuns {
public:
    explicit TZoneRuns(C computation) : Computation(computation), Zone(Case(computation))
    {
        zonetest::WriteText(Data, Zone.Stations);
        WriteDensity(DensityPath, IsSphere(computation));
        Settings.Inner = Zone.Inner;
        Settings.Outer = Zone.Outer;
        Settings.ConstDensity = Density;
        // The station's height from the grid, so that its interpolation
        // shows in every result column, not only in H - Hi.
        Settings.UseInterpolatedHeight = true;
        Settings.Increment = 30;
        Settings.PointsAround = 0;  // two heights: H and H + 30
        Settings.CalcMethodT1 = computation == C::T1Polyhedral ? 1 : 0;
        Settings.DensityGridType = IsSphere(computation) ? Etrs89Type : UserType;
    }

    // Writes the terrain in `layout` into a file of its own; its path.
    std::string Terrain(const TLayout& layout)
    {
        const std::string path = Dir.Path("terrain" + std::to_string(Files++) + (layout.Geosoft ? ".gs" : ".grd"));
        WriteTerrain(path, Zone, IsSphere(Computation), layout);
        return path;
    }

    TZoneArguments Args(const std::string& grid, int interp) const
    {
        if (IsSphere(Computation)) return {Data, Etrs89Type, grid, 0, Zone.Segment, interp};
        return {Data, UserType, grid, UserGridListIndex, Zone.Segment, interp};
    }

    std::string ResultPath() const
    {
        return ResultFileName(Data, ZoneRules(Computation).ZoneTag, Settings.Inner, Settings.Outer);
    }

    // One call; the result file's bytes ("" when the call made none), the
    // call's result and its messages. The grid and the density grid are read
    // from their files when asked; `atMessages` runs at every "process
    // pending messages".
    struct TOutcome {
        bool Result = false;
        std::string File;
        std::vector<std::string> Messages;
    };
    TOutcome Run(const std::string& grid, int interp, bool densityGrid, bool gridOnDisk, bool densityOnDisk,
                 const std::function<void()>& atMessages = {})
    {
        std::filesystem::remove(ResultPath());
        TRunSettings settings = Settings;
        settings.GridMemoryReserve = gridOnDisk ? 1e18 : TGridImport::DefaultMemoryReserve;
        TGridImport density;
        if (densityGrid) {
            if (densityOnDisk) density.MemoryReserve = 1e18;
            EXPECT_TRUE(density.LoadGrid(DensityPath, 0, 0, 0, 0, 0));
            EXPECT_EQ(density.InMemory, densityOnDisk ? 0 : 1);
            settings.UseDensityGrid = true;
            settings.DensityGrid = &density;
        }
        TOutcome outcome;
        testsupport::DialogScript script;
        if (atMessages)
            for (int n = 1; n <= 200000; ++n) script.OnProcessMessages(n, atMessages);
        TProgressFields fields;
        zonetest::TWindowProbe window;
        outcome.Result = zonetest::RunComputation(Computation, Args(grid, interp), settings, fields, window.Hooks());
        EXPECT_FALSE(window.Showing);
        outcome.Messages = script.Messages();
        if (zonetest::FileExists(ResultPath())) outcome.File = FileBytes(ResultPath());
        return outcome;
    }

    // The rows of a result file, its header left out.
    std::vector<std::string> Rows(const std::string& file) const
    {
        std::vector<std::string> lines;
        std::size_t p = 0;
        while (p < file.size()) {
            const std::size_t e = file.find("\r\n", p);
            if (e == std::string::npos) break;
            lines.push_back(file.substr(p, e - p));
            p = e + 2;
        }
        const std::size_t header = HeaderLines(Computation);
        if (lines.size() < header) return {};
        return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(header), lines.end());
    }

    C Computation;
    TZoneCase Zone;
    zonetest::TTempDir Dir;
    std::string Data = Dir.Path("stations.dat");
    std::string DensityPath = Dir.Path("density.grd");
    TRunSettings Settings;
    int Files = 0;
};

constexpr int Methods[] = {0, 1, 2};  // bilinear, bicubic, bicubic spline
const char* const MethodNames[] = {"bilinear", "bicubic", "spline"};

class StorageModes : public ::testing::TestWithParam<C> {};

}  // namespace

// The computation by its name in the test's messages.
namespace zones {
void PrintTo(TZoneComputation c, std::ostream* out) { *out << Name(c); }
}  // namespace zones

namespace {

std::string ParamName(const ::testing::TestParamInfo<C>& info)
{
    std::string name = Name(info.param);
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EveryComputation, StorageModes, ::testing::ValuesIn(AllComputations), ParamName);

// The grid (and the density grid) read from the file gives the rows of the
// same grid held in memory, byte for byte, for every computation and method,
// with a constant density and with a density grid: from a Surfer 6 file
// (rows are the file's lines) and a Geosoft file of columns (columns are),
// both stored from the north and the east. Every
// station's rows are there: the memory and disk runs do not merely agree on
// nothing.
TEST_P(StorageModes, GridsInMemoryAndOnDiskGiveTheSameRows)
{
    const C c = GetParam();
    TZoneRuns runs(c);
    const std::string files[] = {runs.Terrain({false, 1, {true, true}}), runs.Terrain({true, -1, {true, true}})};
    for (const std::string& grid : files) {
        for (int interp : Methods) {
            for (bool densityGrid : {false, true}) {
                SCOPED_TRACE(::testing::Message() << Name(c) << " " << MethodNames[interp] << " on " << grid
                                                  << (densityGrid ? " with the density grid" : ""));
                const auto held = runs.Run(grid, interp, densityGrid, false, false);
                const auto onDisk = runs.Run(grid, interp, densityGrid, true, true);
                EXPECT_TRUE(held.Result);
                EXPECT_TRUE(onDisk.Result);
                EXPECT_TRUE(held.Messages.empty());
                EXPECT_EQ(onDisk.Messages, held.Messages);
                ASSERT_EQ(runs.Rows(held.File).size(), 6u);
                EXPECT_EQ(onDisk.File, held.File);
            }
        }
    }
}

// The same terrain stored the other way gives the rows of the file stored
// from the south-west, byte for byte, for every computation and method: a
// Surfer 6 file with its bounds swapped and Geosoft files with negative
// spacings, vectors as rows or as columns. (The readers present every file
// from its south-western node, so the cells and their diagonals are the
// same, and the rows agree exactly, not only up to the diagonal choice.)
TEST_P(StorageModes, TerrainStoredFromTheNorthOrTheEastGivesTheSameRows)
{
    std::vector<TLayout> layouts;
    for (const gridtest::TStoredOrder order : gridtest::AllOrders) {
        layouts.push_back({false, 1, order});
        layouts.push_back({true, 1, order});
        layouts.push_back({true, -1, order});
    }
    const C c = GetParam();
    TZoneRuns runs(c);
    std::vector<std::string> files;
    for (const TLayout& l : layouts) files.push_back(runs.Terrain(l));
    for (int interp : Methods) {
        const auto reference = runs.Run(files[0], interp, false, false, false);
        ASSERT_TRUE(reference.Result) << Name(c);
        const std::vector<std::string> rows = runs.Rows(reference.File);
        ASSERT_EQ(rows.size(), 6u) << Name(c);
        for (std::size_t k = 1; k < layouts.size(); ++k) {
            SCOPED_TRACE(::testing::Message() << Name(c) << " " << MethodNames[interp] << ", "
                                              << LayoutName(layouts[k]));
            const auto other = runs.Run(files[k], interp, false, false, false);
            EXPECT_TRUE(other.Result);
            EXPECT_TRUE(other.Messages.empty());
            EXPECT_EQ(runs.Rows(other.File), rows);
        }
    }
}

// A grid file that can no longer be read once the computation has begun
// (cut to its header while the first messages after the result file's
// header are let through): the first failing node read shows "Error by
// reading grid", once however many nodes fail after it; no row computed
// since is written, and the call ends with false. The rows that are written
// are the first rows of the call on the whole file. The same for the
// density grid read from its file, and for a grid file that is short of its
// header from the start, which no computation loads, in memory or on disk.
TEST_P(StorageModes, NodesThatCannotBeReadEndTheCallWithoutTheirRows)
{
    const C c = GetParam();
    TZoneRuns runs(c);
    const std::string grid = runs.Terrain({});
    for (bool densityGrid : {false, true}) {
        SCOPED_TRACE(::testing::Message() << Name(c) << (densityGrid ? ": the density grid" : ": the grid"));
        const auto whole = runs.Run(grid, 1, densityGrid, !densityGrid, densityGrid);
        ASSERT_TRUE(whole.Result);
        const std::vector<std::string> all = runs.Rows(whole.File);
        ASSERT_EQ(all.size(), 6u);
        // The file to cut: a copy, so that the next runs find the grids whole.
        const std::string cutFile = runs.Dir.Path("cut.grd");
        std::filesystem::copy_file(densityGrid ? runs.DensityPath : grid, cutFile,
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string density = runs.DensityPath;
        if (densityGrid) runs.DensityPath = cutFile;
        bool cut = false;
        const std::string result = runs.ResultPath();
        auto cutOnce = [&] {
            if (!cut && zonetest::FileExists(result)) {
                ASSERT_EQ(::truncate(cutFile.c_str(), 56), 0);  // the Surfer 6 header
                cut = true;
            }
        };
        const auto failed = runs.Run(densityGrid ? grid : cutFile, 1, densityGrid, !densityGrid, densityGrid, cutOnce);
        runs.DensityPath = density;
        EXPECT_TRUE(cut);
        EXPECT_FALSE(failed.Result);
        EXPECT_EQ(failed.Messages, std::vector<std::string>{ReadError});
        const std::vector<std::string> rows = runs.Rows(failed.File);
        ASSERT_LT(rows.size(), all.size());
        EXPECT_EQ(rows, std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(rows.size())));
    }
    // One byte short of the last node: refused at load, in both modes.
    const std::string shortFile = runs.Dir.Path("short.grd");
    const std::string bytes = FileBytes(grid);
    zonetest::WriteText(shortFile, bytes.substr(0, bytes.size() - 1));
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(::testing::Message() << Name(c) << (onDisk ? ": short file on disk" : ": short file"));
        const auto refused = runs.Run(shortFile, 0, false, onDisk, false);
        EXPECT_FALSE(refused.Result);
        EXPECT_EQ(refused.Messages, (std::vector<std::string>{ReadError, UnknownFormat}));
        EXPECT_TRUE(refused.File.empty());
    }
}
