// Small grid files written by the tests themselves: Surfer 6 binary and
// Geosoft DOS (2-byte elements), little-endian as the formats define.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace gridtest {

// A folder of its own for one test, removed with everything in it.
class TTempDir {
public:
    // A new folder, never one left behind by an earlier program that had
    // the same process id and was stopped before it could remove it.
    TTempDir()
    {
        std::string path = (std::filesystem::temp_directory_path() / "morvel_grids_XXXXXX").string();
        if (::mkdtemp(path.data()) == nullptr)
            throw std::filesystem::filesystem_error("mkdtemp", path, std::error_code(errno, std::generic_category()));
        Dir = path;
    }
    ~TTempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string Path(const std::string& name) const { return (Dir / name).string(); }

private:
    std::filesystem::path Dir;
};

class TBytes {
public:
    template <class T>
    TBytes& Put(T value)
    {
        return Append(&value, sizeof value);
    }
    TBytes& Text(const std::string& s) { return Append(s.data(), s.size()); }
    TBytes& Zeros(std::size_t n)
    {
        Data.resize(Data.size() + n, 0);
        return *this;
    }
    void Write(const std::string& path, std::size_t keep = SIZE_MAX) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Data.data()),
                  static_cast<std::streamsize>(std::min(keep, Data.size())));
    }
    std::vector<unsigned char> Data;

private:
    // Grown by resize and copied in: g++ 12 warns falsely about
    // vector::insert of a few bytes into a fresh vector.
    TBytes& Append(const void* bytes, std::size_t n)
    {
        const std::size_t at = Data.size();
        Data.resize(at + n);
        if (n != 0) std::memcpy(Data.data() + at, bytes, n);
        return *this;
    }
};

// Nodes[r * Nx + c] is column c, row r; row 0 at YLo.
struct TSurferGrid {
    std::int16_t Nx = 0, Ny = 0;
    double XLo = 0, XHi = 0, YLo = 0, YHi = 0;
    std::vector<float> Nodes;

    TBytes Bytes() const
    {
        TBytes b;
        b.Text("DSBB").Put(Nx).Put(Ny).Put(XLo).Put(XHi).Put(YLo).Put(YHi).Put(0.0).Put(0.0);
        for (float v : Nodes) b.Put(v);
        return b;
    }
};

// A Surfer 6 grid of nx x ny nodes at x0 + c dx, y0 + r dy holding f(c, r).
inline TSurferGrid SurferGrid(int nx, int ny, double x0, double y0, double dx, double dy,
                              const std::function<float(int, int)>& f)
{
    TSurferGrid g;
    g.Nx = static_cast<std::int16_t>(nx);
    g.Ny = static_cast<std::int16_t>(ny);
    g.XLo = x0;
    g.XHi = x0 + (nx - 1) * dx;
    g.YLo = y0;
    g.YHi = y0 + (ny - 1) * dy;
    for (int r = 0; r < ny; ++r)
        for (int c = 0; c < nx; ++c) g.Nodes.push_back(f(c, r));
    return g;
}

struct TGeosoftGrid {
    std::int32_t ES = 2, SF = 0, NE = 0, NV = 0, KX = 1;
    double DE = 0, DV = 0, X0 = 0, Y0 = 0, Rot = 0, ZBase = 0, ZMult = 1;
    std::vector<std::int16_t> Elements;  // vector v, element e at v * NE + e

    TBytes Bytes() const
    {
        TBytes b;
        b.Put(ES).Put(SF).Put(NE).Put(NV).Put(KX).Put(DE).Put(DV).Put(X0).Put(Y0).Put(Rot).Put(ZBase).Put(ZMult);
        b.Zeros(512 - b.Data.size());
        for (std::int16_t s : Elements) b.Put(s);
        return b;
    }
};

// A Geosoft grid of nx x ny nodes at x0 + c dx, y0 + r dy whose stored
// element of node (c, r) is s(c, r): vectors are rows for kx 1, columns for
// kx -1.
inline TGeosoftGrid GeosoftGrid(int nx, int ny, int kx, double x0, double y0, double dx, double dy, double zbase,
                                double zmult, const std::function<std::int16_t(int, int)>& s)
{
    TGeosoftGrid g;
    g.KX = kx;
    g.X0 = x0;
    g.Y0 = y0;
    g.ZBase = zbase;
    g.ZMult = zmult;
    const bool columns = kx == -1;
    g.NE = columns ? ny : nx;
    g.NV = columns ? nx : ny;
    g.DE = columns ? dy : dx;
    g.DV = columns ? dx : dy;
    for (int v = 0; v < g.NV; ++v)
        for (int e = 0; e < g.NE; ++e) g.Elements.push_back(columns ? s(v, e) : s(e, v));
    return g;
}

// How a file stores the nodes of a grid: its columns from the east (a
// negative x spacing), its rows from the north (a negative y spacing).
struct TStoredOrder {
    bool FromEast = false;
    bool FromNorth = false;
};

// The four orders, the usual one first.
inline constexpr TStoredOrder AllOrders[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// The Surfer 6 file of the grid of nx x ny nodes at x0 + c dx, y0 + r dy
// (dx, dy > 0) holding f(c, r), stored in `order`: where an axis is stored
// from its far end the file's bounds along it are swapped (xlo > xhi or
// ylo > yhi) and its nodes run the other way.
inline TSurferGrid SurferGridStored(int nx, int ny, double x0, double y0, double dx, double dy, TStoredOrder order,
                                    const std::function<float(int, int)>& f)
{
    TSurferGrid g = SurferGrid(nx, ny, x0, y0, dx, dy, [&](int c, int r) {
        return f(order.FromEast ? nx - 1 - c : c, order.FromNorth ? ny - 1 - r : r);
    });
    if (order.FromEast) std::swap(g.XLo, g.XHi);
    if (order.FromNorth) std::swap(g.YLo, g.YHi);
    return g;
}

// The Geosoft file of the same grid (stored element s(c, r)), vectors as
// rows (kx 1) or columns (kx -1), stored in `order`: the first element of
// the first vector at the far end of an axis stored from there, with a
// negative spacing along it.
inline TGeosoftGrid GeosoftGridStored(int nx, int ny, int kx, double x0, double y0, double dx, double dy,
                                      double zbase, double zmult, TStoredOrder order,
                                      const std::function<std::int16_t(int, int)>& s)
{
    return GeosoftGrid(nx, ny, kx, order.FromEast ? x0 + (nx - 1) * dx : x0,
                       order.FromNorth ? y0 + (ny - 1) * dy : y0, order.FromEast ? -dx : dx,
                       order.FromNorth ? -dy : dy, zbase, zmult, [&](int c, int r) {
                           return s(order.FromEast ? nx - 1 - c : c, order.FromNorth ? ny - 1 - r : r);
                       });
}

}  // namespace gridtest
