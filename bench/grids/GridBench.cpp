// Speed of the interpolations on a grid held in memory (and, for
// comparison, on disk) and of whole-grid loads.
#include "grids/Gridimport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// With 1000 nodes 10 m apart the last node lies at 999 * 10, so x runs from 400000 to 409990 and y
// from 1200000 to 1209990.
constexpr int BenchNx = 1000, BenchNy = 1000;
constexpr double BenchX0 = 400000, BenchY0 = 1200000, BenchStep = 10;

// Writes the bytes of v as they lie in memory, so T alone fixes the field's width and the byte
// order is the machine's. Where a literal or an int would give the wrong width, the caller must
// name or cast the type.
template <class T>
void Put(std::ofstream& out, T v)
{
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

// The grid files written by this process, removed when it ends (the names
// carry the process id, so files left behind would pile up run after run).
struct TTempFiles {
    std::vector<std::string> Paths;
    ~TTempFiles()
    {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // matters inside a destructor.
        std::error_code ec;
        for (const std::string& p : Paths) std::filesystem::remove(p, ec);
    }
};
TTempFiles TempFiles;

// A file name of this process in the temporary folder: the grid's size and
// extension after a common prefix.
std::string TempPath(int n1, int n2, const char* extension)
{
    std::string name = "morvel_gridbench_";
    name += std::to_string(::getpid());
    name += '_';
    name += std::to_string(n1);
    name += 'x';
    name += std::to_string(n2);
    name += extension;
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    // The file writers ask for their path on every call, also when the file already exists, so a
    // path is listed only once.
    if (std::find(TempFiles.Paths.begin(), TempFiles.Paths.end(), path) == TempFiles.Paths.end())
        TempFiles.Paths.push_back(path);
    return path;
}

// A smooth Surfer 6 relief of nx x ny nodes, written once per process.
std::string SurferFile(int nx, int ny)
{
    const std::string path = TempPath(nx, ny, ".grd");
    // The name depends on the size alone, so a second benchmark with the same size reuses the
    // file.
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path, std::ios::binary);
    out.write("DSBB", 4);
    Put<std::int16_t>(out, static_cast<std::int16_t>(nx));
    Put<std::int16_t>(out, static_cast<std::int16_t>(ny));
    // The upper bounds are the positions of the last nodes, hence nx - 1 and ny - 1 steps from the
    // origin.
    for (double v : {BenchX0, BenchX0 + (nx - 1) * BenchStep, BenchY0, BenchY0 + (ny - 1) * BenchStep, 0.0, 0.0})
        Put(out, v);
    std::vector<float> row(static_cast<std::size_t>(nx));
    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c) row[c] = static_cast<float>(500 + 80 * std::sin(c * 0.013) * std::cos(r * 0.021));
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size() * 4));
    }
    return path;
}

// The Geosoft counterpart: nv vectors of ne 16-bit values each, behind a header filled up to 512
// bytes.
std::string GeosoftFile(int ne, int nv)
{
    const std::string path = TempPath(ne, nv, ".gs");
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path, std::ios::binary);
    for (std::int32_t v : {2, 0, ne, nv, 1}) Put(out, v);
    for (double v : {BenchStep, BenchStep, BenchX0, BenchY0, 0.0, 0.0, 10.0}) Put(out, v);
    // Five 4-byte integers and seven doubles make 20 + 56 = 76 bytes, so 436 zero bytes follow
    // before the first vector.
    std::vector<char> pad(512 - 76, 0);
    out.write(pad.data(), static_cast<std::streamsize>(pad.size()));
    std::vector<std::int16_t> vec(static_cast<std::size_t>(ne));
    for (int v = 0; v < nv; ++v) {
        // The values stay between 4200 and 5800, well within 16 bits.
        for (int e = 0; e < ne; ++e) vec[e] = static_cast<std::int16_t>(5000 + 800 * std::sin(e * 0.013) * std::cos(v * 0.021));
        out.write(reinterpret_cast<const char*>(vec.data()), static_cast<std::streamsize>(vec.size() * 2));
    }
    return path;
}

// 4096 points spread over the whole grid (each call far from the last) or,
// for Local, a walk of short random steps (as along a station's profile).
struct TPoints {
    std::vector<double> X, Y;
    explicit TPoints(bool local)
    {
        // The fixed seed gives the same points in every run, which keeps timings comparable.
        std::mt19937 rng(12345);
        std::uniform_real_distribution<double> ux(BenchX0, BenchX0 + (BenchNx - 1) * BenchStep);
        std::uniform_real_distribution<double> uy(BenchY0, BenchY0 + (BenchNy - 1) * BenchStep);
        std::uniform_real_distribution<double> step(-2 * BenchStep, 2 * BenchStep);
        // The start of the walk; the spread points overwrite it with their first draw.
        double x = ux(rng), y = uy(rng);
        for (int k = 0; k < 4096; ++k) {
            if (local) {
                x += step(rng);
                y += step(rng);
            } else {
                x = ux(rng);
                y = uy(rng);
            }
            X.push_back(x);
            Y.push_back(y);
        }
    }
};

// Times single Interpolate calls by one method. Writing the file, loading the grid and drawing the
// points all happen before the timed loop.
void Interpolation(benchmark::State& state, std::uint32_t method, bool onDisk, bool local)
{
    static const TPoints spread(false), walk(true);
    const TPoints& points = local ? walk : spread;
    TGridImport grid;
    // Set before LoadGrid, since the load decides whether the nodes go to memory or stay on disk.
    if (onDisk) grid.MemoryReserve = 1e18;
    if (!grid.LoadGrid(SurferFile(BenchNx, BenchNy), 0, 0, 0, 0, 0)) {
        state.SkipWithError("load failed");
        return;
    }
    std::size_t k = 0;
    double sum = 0;
    for (auto _ : state) {
        sum += grid.Interpolate(points.X[k], points.Y[k], method, 0);
        // The mask wraps 4095 + 1 = 4096 back to 0; it works because the point count is a power of
        // two and must change together with it.
        k = (k + 1) & 4095;
    }
    // Using the sum keeps the compiler from dropping the interpolations.
    benchmark::DoNotOptimize(sum);
}

// Times a complete load of an n x n grid, with n from the benchmark's argument. The grid is built
// and destroyed inside the loop, so releasing its memory counts too.
void WholeLoad(benchmark::State& state, bool surfer)
{
    const int n = static_cast<int>(state.range(0));
    const std::string path = surfer ? SurferFile(n, n) : GeosoftFile(n, n);
    for (auto _ : state) {
        TGridImport grid;
        // Four zero bounds ask for the whole grid. The InMemory test also guards the read from
        // Columns below, which needs the nodes in memory.
        if (!grid.LoadGrid(path, 0, 0, 0, 0, 0) || grid.InMemory != 1) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(grid.Columns[n - 1][n - 1]);
    }
    // Header bytes count as well: for n = 4000 a Surfer file has 56 + 4 * 16,000,000 = 64,000,056
    // bytes, a Geosoft file 512 + 2 * 16,000,000 = 32,000,512.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * std::filesystem::file_size(path));
}

}  // namespace

// The two flags are onDisk and then local, matching the last two words of each benchmark's name.
BENCHMARK_CAPTURE(Interpolation, Bilinear_Memory_Spread, TGridImport::Bilinear, false, false);
BENCHMARK_CAPTURE(Interpolation, Bilinear_Memory_Local, TGridImport::Bilinear, false, true);
BENCHMARK_CAPTURE(Interpolation, Bicubic_Memory_Spread, TGridImport::Bicubic, false, false);
BENCHMARK_CAPTURE(Interpolation, Bicubic_Memory_Local, TGridImport::Bicubic, false, true);
BENCHMARK_CAPTURE(Interpolation, Spline_Memory_Local, TGridImport::BicubicSpline, false, true);
BENCHMARK_CAPTURE(Interpolation, NodeMean_Memory_Local, TGridImport::NodeMean, false, true);
BENCHMARK_CAPTURE(Interpolation, InverseDistance_Memory_Local, TGridImport::InverseDistance, false, true);
BENCHMARK_CAPTURE(Interpolation, Bilinear_Disk_Local, TGridImport::Bilinear, true, true);
BENCHMARK_CAPTURE(Interpolation, Bicubic_Disk_Local, TGridImport::Bicubic, true, true);
BENCHMARK_CAPTURE(WholeLoad, Surfer6, true)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeLoad, Geosoft, false)->Arg(4000)->Unit(benchmark::kMillisecond);
