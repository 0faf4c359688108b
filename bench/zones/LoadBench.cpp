// A data file of 100,000 stations through T2 by the template method (the
// core's RunTemplatePlane, no window) on an elevation grid that stays on
// disk: the grid window around the stations needs more node bytes than a
// grid may ever hold in memory (2147483647), so every terrain value of the
// run is read from the file. The process's resident memory (VmRSS) and its
// peak (VmHWM, /proc/self/status) are read before the run and after every
// 10,000 stations: they stay flat, since the frame holds one station, one
// line and the file buffers whatever the file's length.
//
// The grid: Surfer 6, 25000 x 25000 nodes 5 m apart (2.5e9 bytes of nodes),
// S-JTSK03 values; a sparse file, a hole (height 0) but for a block of relief
// under and around the stations. 99,998 stations lie on a lattice about 32 m
// apart over 10 x 10 km of that relief, and two at opposite corners of a
// 110 km square stretch the grid window beyond the memory limit.
//
// Run it alone, as the only benchmark of its process, so that the peak
// before the run is this benchmark's own:
//   build/bench/zones/zones_load_bench --benchmark_counters_tabular=true
#include "grids/Gridimport.h"
#include "platform/Dialogs.h"
#include "zones/DataFile.h"
#include "zones/TemplatePlane.h"
#include "zones/ZoneFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Stations = 100000;
constexpr int Checkpoint = 10000;  // stations between two memory readings
constexpr int LatticeSide = 316;   // lattice stations a row; 99,998 fill 317 rows

// The grid.
constexpr std::int16_t Nodes = 25000;  // a side
constexpr double Spacing = 5;          // m
constexpr double GridX0 = -562500, GridY0 = -1262500;

// The stations' lattice and the two far stations, S-JTSK03 (both negative,
// the easting-like value nearer zero).
constexpr double LatticeX0 = -505000, LatticeY0 = -1205000, LatticeWidth = 10000;
constexpr double FarX[2] = {-555000, -445000}, FarY[2] = {-1255000, -1145000};

// T2 from 250 to 5240 m.
constexpr double Inner = 250, Outer = 5240, Segment = 500;

double Relief(double x, double y) { return 400 + 150 * std::sin(x / 700) * std::cos(y / 900); }

// A folder of this process, removed with everything in it when it ends.
struct TTempFolder {
    std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                 ("morvel_loadbench_" + std::to_string(::getpid()));
    TTempFolder() { std::filesystem::create_directories(Path); }
    ~TTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
};

// Writes the sparse grid file; false where the folder allocates holes.
bool WriteGrid(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // "DSBB", the node counts, the x, y and z ranges.
    unsigned char header[56];
    const std::int16_t counts[2] = {Nodes, Nodes};
    const double ranges[6] = {GridX0, GridX0 + (Nodes - 1) * Spacing, GridY0, GridY0 + (Nodes - 1) * Spacing, 0, 550};
    std::memcpy(header, "DSBB", 4);
    std::memcpy(header + 4, counts, sizeof counts);
    std::memcpy(header + 8, ranges, sizeof ranges);
    const std::int64_t size = std::int64_t{sizeof header} + std::int64_t{4} * Nodes * Nodes;
    bool ok = ::ftruncate(fd, size) == 0 && ::pwrite(fd, header, sizeof header, 0) == ssize_t{sizeof header};
    struct stat st {};
    ok = ok && ::fstat(fd, &st) == 0 && st.st_blocks * 512 < (std::int64_t{1} << 24);
    // The relief: the stations' lattice widened by the outer distance and a
    // few nodes.
    const double reach = Outer + 4 * Spacing;
    const int c0 = static_cast<int>((LatticeX0 - reach - GridX0) / Spacing);
    const int c1 = static_cast<int>((LatticeX0 + LatticeWidth + reach - GridX0) / Spacing);
    const int r0 = static_cast<int>((LatticeY0 - reach - GridY0) / Spacing);
    const int r1 = static_cast<int>((LatticeY0 + LatticeWidth + reach - GridY0) / Spacing);
    std::vector<float> row(static_cast<std::size_t>(c1 - c0 + 1));
    for (int r = r0; ok && r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c)
            row[static_cast<std::size_t>(c - c0)] =
                static_cast<float>(Relief(GridX0 + c * Spacing, GridY0 + r * Spacing));
        const std::size_t bytes = row.size() * sizeof(float);
        const std::int64_t at = std::int64_t{sizeof header} + 4 * (std::int64_t{r} * Nodes + c0);
        ok = ::pwrite(fd, row.data(), bytes, at) == static_cast<ssize_t>(bytes);
    }
    ok = (::close(fd) == 0) && ok;
    return ok;
}

void WriteStations(const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    std::fprintf(out, "X Y NAME H\r\n%.3f %.3f FAR1 100\r\n", FarX[0], FarY[0]);
    const double step = LatticeWidth / LatticeSide;
    for (int i = 0; i < Stations - 2; ++i) {
        const double x = LatticeX0 + (i % LatticeSide) * step, y = LatticeY0 + (i / LatticeSide) * step;
        std::fprintf(out, "%.3f %.3f P%d %.3f\r\n", x, y, i, Relief(x, y) + 1.5);
    }
    std::fprintf(out, "%.3f %.3f FAR2 100\r\n", FarX[1], FarY[1]);
    std::fclose(out);
}

struct TMemory {
    double RssMiB = 0, HwmMiB = 0;
};

// VmRSS and VmHWM of this process.
TMemory ReadMemory()
{
    TMemory m;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        unsigned long long kb = 0;
        while (std::fgets(line, sizeof line, f) != nullptr) {
            if (std::sscanf(line, "VmRSS: %llu kB", &kb) == 1) m.RssMiB = kb / 1024.0;
            if (std::sscanf(line, "VmHWM: %llu kB", &kb) == 1) m.HwmMiB = kb / 1024.0;
        }
        std::fclose(f);
    }
    return m;
}

void BM_T2HundredThousandStationsOnDisk(benchmark::State& state)
{
    TTempFolder folder;
    const std::string grid = (folder.Path / "terrain.grd").string();
    const std::string data = (folder.Path / "stations.dat").string();
    if (!WriteGrid(grid)) {
        state.SkipWithError("no sparse grid file here");
        return;
    }
    WriteStations(data);

    // The frame's grid window: the stations' extent widened by the outer
    // distance (no margin in T2). It must stay on disk.
    {
        const zones::TExtent e = zones::ScanStations(data, zones::Sjtsk03Type, zones::Sjtsk03Type);
        TGridImport probe;
        if (e.Count != Stations || !probe.LoadGrid(grid, e.XMin - Outer, e.XMax + Outer, e.YMin - Outer,
                                                   e.YMax + Outer, 0) ||
            probe.InMemory != 0) {
            state.SkipWithError("the grid window is not left on disk");
            return;
        }
        state.counters["in_memory"] = probe.InMemory;
    }

    std::vector<std::string> messages;
    const platform::MessageHandler previous =
        platform::SetMessageHandler([&](const std::string& text) { messages.push_back(text); });

    zones::TZoneArguments args{data, zones::Sjtsk03Type, grid, zones::Sjtsk03Type, Segment, 0};
    zones::TRunSettings settings;
    settings.Inner = Inner;
    settings.Outer = Outer;
    settings.ConstDensity = 2.67;
    zones::TProgressFields fields;

    // Readings before the run and after every Checkpoint stations, in
    // storage taken before the run.
    using TClock = std::chrono::steady_clock;
    std::array<TMemory, Stations / Checkpoint> memory{};
    std::array<double, Stations / Checkpoint> seconds{};
    TClock::time_point start;
    zones::TProgressHooks hooks;
    hooks.SetPosition = [&](int position) {
        if (position > 0 && position % Checkpoint == 0 && position / Checkpoint <= static_cast<int>(memory.size())) {
            const auto k = static_cast<std::size_t>(position / Checkpoint - 1);
            memory[k] = ReadMemory();
            seconds[k] = std::chrono::duration<double>(TClock::now() - start).count();
        }
    };

    const TMemory before = ReadMemory();
    for (auto _ : state) {
        start = TClock::now();
        if (!zones::RunTemplatePlane(args, settings, fields, hooks)) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    const TMemory after = ReadMemory();
    platform::SetMessageHandler(previous);
    if (!messages.empty()) state.SkipWithError(messages.front().c_str());

    double low = memory[0].RssMiB, high = memory[0].RssMiB;
    std::string perCheckpoint = "VmRSS MiB / s per 10k:";
    for (std::size_t k = 0; k < memory.size(); ++k) {
        low = std::min(low, memory[k].RssMiB);
        high = std::max(high, memory[k].RssMiB);
        char reading[48];
        std::snprintf(reading, sizeof reading, " %.1f/%.2f", memory[k].RssMiB,
                      seconds[k] - (k == 0 ? 0.0 : seconds[k - 1]));
        perCheckpoint += reading;
    }
    state.SetLabel(perCheckpoint);
    state.counters["stations"] = Stations;
    state.counters["sectors"] =
        static_cast<double>(zones::LayoutPlaneTemplate(Inner, Outer, Segment).Angles.SectorCount());
    state.counters["rss_before_MiB"] = before.RssMiB;
    state.counters["hwm_before_MiB"] = before.HwmMiB;
    state.counters["rss_10k_MiB"] = memory.front().RssMiB;
    state.counters["rss_100k_MiB"] = memory.back().RssMiB;
    state.counters["rss_spread_MiB"] = high - low;
    state.counters["hwm_after_MiB"] = after.HwmMiB;
    state.counters["s_per_station"] = benchmark::Counter(static_cast<double>(state.iterations() * Stations),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_T2HundredThousandStationsOnDisk)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
