// Speed of the whole zone computations on the sample survey of examples/:
// each zone by each method called through the core as its progress window
// calls it (zonetest::RunComputation), with the settings of the first-start
// configuration (S-JTSK03 stations, default distances, segments of 100 m, 3"
// and 30", bilinear interpolation, constant density 2.67 g.cm-3; T1 by
// prisms with the density grid, as the window ties them). One call a benchmark iteration, the
// scan, grid window and result file included; per_station is its time over
// the stations. The argument is the number of stations: 4 of the hilly
// cluster (1001 to 1004) or the whole survey of 34.
#include "grids/Gridimport.h"
#include "tests/zones/RunComputation.h"
#include "zones/ZoneFrame.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using C = zones::TZoneComputation;

const std::filesystem::path kExamples = MORVEL_EXAMPLES_DIR;

// The station files of the benchmark in a folder of its own, where the
// result files land; removed when the program ends.
class TSurveyFiles {
public:
    TSurveyFiles()
        : Dir(std::filesystem::temp_directory_path() / ("morvel_surveybench_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(Dir);
        std::ifstream in(kExamples / "stations.dat", std::ios::binary);
        std::string line;
        std::getline(in, line);  // the column line
        while (std::getline(in, line)) Lines.push_back(line);
    }
    ~TSurveyFiles()
    {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    TSurveyFiles(const TSurveyFiles&) = delete;
    TSurveyFiles& operator=(const TSurveyFiles&) = delete;

    // A station file of `count` stations: the whole survey, or the hilly
    // cluster's first ones.
    std::string Stations(int count) const
    {
        const std::filesystem::path path = Dir / ("stations_" + std::to_string(count) + ".dat");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::size_t first = count >= static_cast<int>(Lines.size()) ? 0 : 4;
        for (std::size_t i = first; i < first + static_cast<std::size_t>(count) && i < Lines.size(); ++i)
            out << Lines[i] << "\n";
        return path.string();
    }

private:
    std::filesystem::path Dir;
    std::vector<std::string> Lines;
};
const TSurveyFiles Files;

struct TComputationSetup {
    const char* Grid;
    double Inner, Outer, Segment;
};

TComputationSetup Setup(C c)
{
    switch (c) {
    case C::T1Polyhedral:
    case C::T1Prisms:
        return {"t1_jtsk03_10m.grd", 0, 250, 0};
    case C::T2Template:
    case C::T2Prisms:
        return {"t2_jtsk03_100m.grd", 250, 5240, 100};
    case C::T31Template:
    case C::T31Prisms:
        return {"t31_etrs89_6s.grd", 5240, 28800, 3};
    case C::T32Template:
    case C::T32Prisms:
        return {"t32_etrs89_30s.grd", 28800, 166730, 30};
    }
    return {};
}

// The density grid, loaded whole as the run control loads it.
TGridImport* DensityGrid()
{
    static TGridImport grid;
    static const bool loaded = grid.LoadGrid((kExamples / "density_etrs89_1m.grd").string(), 0, 0, 0, 0, 0);
    return loaded ? &grid : nullptr;
}

void Survey(benchmark::State& state, C computation)
{
    const int stations = static_cast<int>(state.range(0));
    const TComputationSetup setup = Setup(computation);
    const zones::TZoneArguments args{Files.Stations(stations), zones::Sjtsk03Type, (kExamples / setup.Grid).string(),
                                     zones::Sjtsk03Type, setup.Segment, 0};
    zones::TRunSettings settings;
    settings.Inner = setup.Inner;
    settings.Outer = setup.Outer;
    settings.ConstDensity = 2.67;
    settings.CalcMethodT1 = computation == C::T1Prisms ? 0 : 1;
    if (computation == C::T1Prisms) {
        settings.UseDensityGrid = true;
        settings.ConstDensityType = false;
        settings.DensityGrid = DensityGrid();
        settings.DensityGridType = zones::Etrs89Type;
        if (settings.DensityGrid == nullptr) {
            state.SkipWithError("no density grid");
            return;
        }
    }
    zones::TProgressFields fields;
    for (auto _ : state) {
        const bool done = zonetest::RunComputation(computation, args, settings, fields, {});
        if (!done || fields.Extent.Count != stations) {
            state.SkipWithError("the call failed");
            return;
        }
    }
    state.counters["per_station"] = benchmark::Counter(
        static_cast<double>(stations), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The quick ones several times, the slow ones (a second and more a call)
// once over the whole survey.
#define MORVEL_SURVEY(name, computation, iterations)                                                       \
    BENCHMARK_CAPTURE(Survey, name, computation)->Arg(4)->Unit(benchmark::kMillisecond);                  \
    BENCHMARK_CAPTURE(Survey, name, computation)->Arg(34)->Unit(benchmark::kMillisecond)->Iterations(iterations)

MORVEL_SURVEY(T1_polyhedral, C::T1Polyhedral, 5);
MORVEL_SURVEY(T1_prisms_density_grid, C::T1Prisms, 3);
MORVEL_SURVEY(T2_template, C::T2Template, 20);
MORVEL_SURVEY(T2_prisms, C::T2Prisms, 1);
MORVEL_SURVEY(T31_template, C::T31Template, 1);
MORVEL_SURVEY(T31_prisms, C::T31Prisms, 1);
MORVEL_SURVEY(T32_template, C::T32Template, 1);
MORVEL_SURVEY(T32_prisms, C::T32Prisms, 1);

}  // namespace
