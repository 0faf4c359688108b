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

}  // namespace gridtest
