// Speed of the template methods for one station (grid in memory) and of the
// frame's own work per station (scan, parse, convert, interpolate the station
// height, write a row).
#include "grids/Gridimport.h"
#include "zones/TemplatePlane.h"
#include "zones/TemplateSphere.h"
#include "zones/ZoneFrame.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Files of this process in the temporary folder, removed when it ends.
struct TTempFiles {
    std::vector<std::string> Paths;
    std::string Path(const std::string& name)
    {
        const std::string p = (std::filesystem::temp_directory_path() /
                               ("morvel_zonebench_" + std::to_string(::getpid()) + "_" + name))
                                  .string();
        Paths.push_back(p);
        return p;
    }
    ~TTempFiles()
    {
        std::error_code ec;
        for (const std::string& p : Paths) std::filesystem::remove(p, ec);
    }
};
TTempFiles TempFiles;

template <class T>
void Put(std::ofstream& out, T v)
{
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

// A Surfer 6 grid of a smooth relief, nodes f(x, y).
template <class F>
std::string SurferFile(const std::string& name, int nx, int ny, double x0, double y0, double d, F f)
{
    const std::string path = TempFiles.Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write("DSBB", 4);
    Put<std::int16_t>(out, static_cast<std::int16_t>(nx));
    Put<std::int16_t>(out, static_cast<std::int16_t>(ny));
    for (double v : {x0, x0 + (nx - 1) * d, y0, y0 + (ny - 1) * d, 0.0, 3000.0}) Put(out, v);
    for (int r = 0; r < ny; ++r)
        for (int c = 0; c < nx; ++c) Put(out, static_cast<float>(f(x0 + c * d, y0 + r * d)));
    return path;
}

// T2 around one station: a 10 m grid over 11 x 11 km, S-JTSK03 values.
void BM_T2Station(benchmark::State& state)
{
    static const std::string path = SurferFile("t2.grd", 1101, 1101, -526000, -1216000, 10, [](double x, double y) {
        return 600 + 200 * std::sin(x / 900) * std::cos(y / 1300);
    });
    TGridImport grid;
    if (!grid.LoadGrid(path, 0, 0, 0, 0, 0) || grid.InMemory != 1) {
        state.SkipWithError("grid not in memory");
        return;
    }
    const zones::TPlaneTemplate tpl = zones::LayoutPlaneTemplate(250, 5240, 100);
    zones::TTemplateLookup look;
    look.Grid = &grid;
    look.GridType = zones::Sjtsk03Type;
    look.ConstDensity = 2.67;
    for (auto _ : state) {
        const zones::TTemplateSums s = zones::PlaneTemplateSums(tpl, look, -520500, -1210500, 650);
        benchmark::DoNotOptimize(s);
    }
    state.counters["sectors"] = static_cast<double>(tpl.Angles.SectorCount());
}
BENCHMARK(BM_T2Station)->Unit(benchmark::kMillisecond);

// T32 around one station at 30 arc seconds: a 15" grid over 5 x 3.6 degrees.
void BM_T32Station(benchmark::State& state)
{
    constexpr double step = 15.0 / 3600;
    static const std::string path = SurferFile("t32.grd", 1201, 865, 16.5, 46.7, step, [](double x, double y) {
        return 500 + 400 * std::sin(5 * x) * std::cos(7 * y);
    });
    TGridImport grid;
    if (!grid.LoadGrid(path, 0, 0, 0, 0, 0) || grid.InMemory != 1) {
        state.SkipWithError("grid not in memory");
        return;
    }
    zones::TSphereTemplate tpl;
    if (!zones::LayoutSphereTemplate(28800, 166730, 30, tpl)) {
        state.SkipWithError("template refused");
        return;
    }
    zones::TTemplateLookup look;
    look.Grid = &grid;
    look.GridType = zones::Etrs89Type;
    look.ConstDensity = 2.67;
    for (auto _ : state) {
        const zones::TTemplateSums s = zones::SphereTemplateSums(tpl, look, 19.0, 48.5, 6371001.0 + 650);
        benchmark::DoNotOptimize(s);
    }
    state.counters["sectors"] = static_cast<double>(tpl.Angles.SectorCount());
}
BENCHMARK(BM_T32Station)->Unit(benchmark::kMillisecond);

// The frame over a data file of 20,000 S-JTSK stations on an S-JTSK03 grid,
// with a zone part that writes one row a station and computes nothing: per
// station the frame scans, parses, converts twice (scan and loop),
// interpolates the station height and writes the row.
void BM_FrameStation(benchmark::State& state)
{
    constexpr int stations = 20000;
    static const std::string grid = SurferFile("frame.grd", 401, 401, -530000, -1220000, 50,
                                               [](double x, double y) { return 300 + 0.001 * x - 0.002 * y; });
    static const std::string data = [] {
        const std::string path = TempFiles.Path("frame.dat");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        char line[128];
        for (int i = 0; i < stations; ++i) {
            std::snprintf(line, sizeof line, "%.3f;%.3f;P%d;%.2f\r\n", 1205000 + (i % 137) * 37.5,
                          515000 + (i % 173) * 29.25, i, 300 + (i % 50) * 1.5);
            out << line;
        }
        return path;
    }();
    zones::TZoneArguments args{data, zones::SjtskType, grid, zones::Sjtsk03Type, 100, 0};
    zones::TRunSettings settings;
    settings.Inner = 250;
    settings.Outer = 1000;
    zones::TProgressFields fields;
    zones::TZonePart part;
    part.ComputeStation = [](const zones::TZoneCall&, const zones::TZoneStation& s, zones::TZoneRows& rows) {
        rows.Row(s.Heights[0], 1.5, 0.5);
        return zones::TStationEnd::Done;
    };
    const zones::TZoneRules& rules = zones::ZoneRules(zones::TZoneComputation::T2Template);
    for (auto _ : state) {
        if (!zones::RunZoneFrame(rules, args, settings, fields, zones::TProgressHooks(), part)) {
            state.SkipWithError("frame failed");
            return;
        }
    }
    TempFiles.Paths.push_back(fields.OutFileName);
    state.SetItemsProcessed(state.iterations() * stations);
    // Seconds a station (shown with its SI prefix, "u" for microseconds).
    state.counters["s_per_station"] = benchmark::Counter(static_cast<double>(state.iterations() * stations),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameStation)->Unit(benchmark::kMillisecond);

}  // namespace
