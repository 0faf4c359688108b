// Speed of zone T32 by triangular prisms through the whole computation: one
// call of RunSphericalPrisms on a data file of stations near 49 N, 19.5 E and
// a 30-second ETRS89 grid file, with the frame's scan, grid window, station
// heights, sums and rows. With one station the call's fixed work (scan, grid
// window, result file) counts in; with eight the time per station shows
// what a station adds. One computation height a station, constant density.
#include "bench/zones/AllocationCount.h"
#include "tests/zones/SurferGridFile.h"
#include "zones/PrismSphere.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace zones;

// Hills of 200 .. 1400 m over ETRS89 degrees.
double Hills(double lon, double lat)
{
    return 800 + 450 * std::cos(2.7 * lon - 1.3) * std::sin(3.9 * lat) + 150 * std::sin(19 * lon - 8 * lat);
}

// The data file and the grid file of a run, removed at the end.
class TT32Files {
public:
    explicit TT32Files(int stations)
    {
        const std::string stem = "morvel_prismbench_" + std::to_string(::getpid()) + "_" + std::to_string(stations);
        Dir = std::filesystem::temp_directory_path();
        Data = (Dir / (stem + ".dat")).string();
        Grid = (Dir / (stem + ".grd")).string();
        // 30-second nodes from 16.5 E, 47 N to 22.5 E, 51 N: the grid window
        // of T32 around the stations lies inside.
        planartest::WriteSurferGrid(721, 481, 16.5, 47.0, 30.0 / 3600, Hills, Grid);
        std::ofstream out(Data, std::ios::binary);
        for (int k = 0; k < stations; ++k)
            out << 19.5 + 0.004 * k << ' ' << 49.0 + 0.003 * k << " S" << k << ' ' << Hills(19.5, 49.0) << "\r\n";
    }
    ~TT32Files()
    {
        std::error_code ec;
        for (const std::string& p : {Data, Grid, Result}) std::filesystem::remove(p, ec);
    }
    TT32Files(const TT32Files&) = delete;
    TT32Files& operator=(const TT32Files&) = delete;

    std::filesystem::path Dir;
    std::string Data, Grid, Result;
};

void T32ByPrisms(benchmark::State& state)
{
    const int stations = static_cast<int>(state.range(0));
    TT32Files files(stations);
    const TZoneArguments args{files.Data, Etrs89Type, files.Grid, 0, 0, 0};
    TRunSettings settings;
    settings.Inner = 28800;
    settings.Outer = 166730;
    settings.ConstDensity = 2.67;
    TProgressFields fields;
    long allocations = 0;
    for (auto _ : state) {
        const long before = benchalloc::Allocations();
        if (!RunSphericalPrisms(TZoneComputation::T32Prisms, args, settings, fields, {})) {
            state.SkipWithError("the call failed");
            break;
        }
        allocations = benchalloc::Allocations() - before;
    }
    files.Result = fields.OutFileName;
    state.counters["per_station"] =
        benchmark::Counter(static_cast<double>(stations), benchmark::Counter::kIsIterationInvariantRate |
                                                                    benchmark::Counter::kInvert);
    state.counters["allocations"] = static_cast<double>(allocations);
}

BENCHMARK(T32ByPrisms)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
