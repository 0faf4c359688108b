// The planar zones' kernel and model: the polyhedron kernel on one triangular
// prism (near it and 100 km away; the two builds and the literal steps), the
// model of one T1 station (R = 250 m on a 10 m grid: points, triangulation,
// closed body) and of one T2 station (R = 5240 m on a 100 m grid), the body's
// attraction, one station's work at one or two computation heights (T1 by
// the polyhedral body, T2 by terrain and cap prisms over the outer and the
// inner model, as the zone computations do it), and whole calls of CalcT1 and
// CalcT2Prisms through the frame, per station.
#include "grids/Gridimport.h"
#include "tests/zones/PolyhedronReference.h"
#include "tests/zones/SurferGridFile.h"
#include "zones/DataFile.h"
#include "zones/PlanarModel.h"
#include "zones/PlanarStation.h"
#include "zones/PolyhedronLinearBuilds.h"
#include "zones/T2Prisms.h"
#include "zones/ZoneT1.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zones::TModelPoints;

// --- the kernel on one prism ------------------------------------------------

const double PrismVertices[18] = {0, 0, 105, 10, 0, 103, 0, 10, 108, 0, 0, 0, 10, 0, 0, 0, 10, 0};

enum class TBuild { Dispatched, Baseline, Avx2, Literal };

void PrismKernel(benchmark::State& state, TBuild build, double distance)
{
    if (build == TBuild::Avx2 && !zones::PolyhedronAvx2Available()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    const int* faces = zones::TrianglePrismFaces.data();
    double out[12];
    std::array<double, 12> literal;
    double x = 3 + distance;
    for (auto _ : state) {
        switch (build) {
        case TBuild::Dispatched:
            zones::PolyhedronGravityLinearDensity(faces, PrismVertices, 6, 23, x, 4, 104, out);
            break;
        case TBuild::Baseline:
            zones::PolyhedronGravityLinearDensityBaseline(faces, PrismVertices, 6, 23, x, 4, 104, out);
            break;
        case TBuild::Avx2:
            zones::PolyhedronGravityLinearDensityAvx2(faces, PrismVertices, 6, 23, x, 4, 104, out);
            break;
        case TBuild::Literal:
            polytest::LiteralPolyhedron<double>(faces, PrismVertices, 6, 23, x, 4, 104, literal);
            out[2] = literal[2];
            break;
        }
        benchmark::DoNotOptimize(out[2]);
        x += 1e-9;  // a new point each time
    }
}

BENCHMARK_CAPTURE(PrismKernel, near, TBuild::Dispatched, 0.0);
BENCHMARK_CAPTURE(PrismKernel, far_100km, TBuild::Dispatched, 1e5);
BENCHMARK_CAPTURE(PrismKernel, near_baseline_build, TBuild::Baseline, 0.0);
BENCHMARK_CAPTURE(PrismKernel, far_100km_baseline_build, TBuild::Baseline, 1e5);
BENCHMARK_CAPTURE(PrismKernel, near_avx2_build, TBuild::Avx2, 0.0);
BENCHMARK_CAPTURE(PrismKernel, far_100km_avx2_build, TBuild::Avx2, 1e5);
BENCHMARK_CAPTURE(PrismKernel, near_literal_steps, TBuild::Literal, 0.0);
BENCHMARK_CAPTURE(PrismKernel, far_100km_literal_steps, TBuild::Literal, 1e5);

// --- stations ---------------------------------------------------------------

// A smooth relief in memory: (n + 1) x (n + 1) nodes, spacing d, around the
// station (x0 + half, y0 + half) slightly off the nodes.
struct TRelief {
    TRelief(int n, double d)
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("morvel_planarbench_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".grd"))
                                     .string();
        planartest::WriteSurferGrid(n + 1, n + 1, 0, 0, d, Height, path);
        Grid.LoadGrid(path, 0, 0, 0, 0, 0);
        std::error_code ec;
        std::filesystem::remove(path, ec);
        X = n / 2 * d + 0.37 * d;
        Y = n / 2 * d + 0.61 * d;
        H = Grid.Interpolate(X, Y, TGridImport::Bilinear, 0) + 1;
    }
    static double Height(double x, double y) { return 400 + 60 * std::sin(x / 700) * std::cos(y / 900) + 0.01 * x; }
    TGridImport Grid;
    double X, Y, H;
};

TRelief& T1Relief()
{
    static TRelief relief(80, 10);  // 800 m square, 10 m grid
    return relief;
}

TRelief& T2Relief()
{
    static TRelief relief(140, 100);  // 14 km square, 100 m grid
    return relief;
}

constexpr double T1Radius = 250, T2Outer = 5240, T2Inner = 250;
constexpr double Density = 2.67;

// The T1 model of the relief's station: points (the list allocated once, as
// a zone computation does), triangulation and closed body.
struct TT1Model {
    TT1Model() : Relief(T1Relief()), N(zones::ModelGridSteps(T1Radius, Relief.Grid.DX, Relief.Grid.DY))
    {
        zones::AllocateModelPoints(Points, zones::ModelPointCapacity(N));
    }
    bool Build()
    {
        zones::ModelPoints(Relief.Grid, Relief.X, Relief.Y, T1Radius, N, TGridImport::Bilinear, zones::T1OuterCircle,
                           Points);
        return zones::BuildTerrainModel(Points, true, false, Model, Body);
    }
    // gz through a reference: a double returned by value and handed to
    // DoNotOptimize ("+m,r") came back as garbage with g++ 12.
    void Gz(double& gz) { zones::PolyhedronGz(Body, Relief.X, Relief.Y, Relief.H, Density, gz); }
    TRelief& Relief;
    int N;
    TModelPoints Points;
    zones::TTriangulatedModel Model;
    zones::TPolyhedralBody Body;
};

void T1Model(benchmark::State& state)
{
    TT1Model t1;
    for (auto _ : state) {
        if (!t1.Build()) state.SkipWithError("no model");
        benchmark::DoNotOptimize(t1.Body.Faces.data());
    }
    state.counters["points"] = static_cast<double>(t1.Points.size());
    state.counters["faces_entries"] = t1.Body.ListLength;
}
BENCHMARK(T1Model)->Unit(benchmark::kMillisecond);

void T1BodyGz(benchmark::State& state)
{
    TT1Model t1;
    t1.Build();
    double gz = 0;
    for (auto _ : state) {
        t1.Gz(gz);
        benchmark::DoNotOptimize(gz);
    }
    state.counters["gz_mGal"] = gz;
}
BENCHMARK(T1BodyGz)->Unit(benchmark::kMillisecond);

// One T1 station with the polyhedral body, as CalcT1 computes it: model
// points, triangulation and closed body, then NTE1 and T1 at each of 1 or 2
// computation heights.
void T1Station(benchmark::State& state)
{
    TRelief& r = T1Relief();
    zones::TPlanarModels models;
    zones::AllocatePlanarModels(models, r.Grid, 0, T1Radius);
    const int heights = static_cast<int>(state.range(0));
    zones::TPlanarResult result;
    for (auto _ : state) {
        if (!zones::BuildStationModels(models, r.Grid, TGridImport::Bilinear, r.X, r.Y, 0, T1Radius,
                                       zones::T1PolyhedralModels))
            state.SkipWithError("no model");
        for (int k = 0; k < heights; ++k)
            zones::T1PolyhedralResult(models, r.X, r.Y, r.H + 10 * k, Density, 0, T1Radius, result);
        benchmark::DoNotOptimize(result);
    }
    state.counters["T1_mGal"] = result.T;
}
BENCHMARK(T1Station)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void T2Model(benchmark::State& state)
{
    TRelief& r = T2Relief();
    const int n = zones::ModelGridSteps(T2Outer, r.Grid.DX, r.Grid.DY);
    TModelPoints points;
    zones::AllocateModelPoints(points, zones::ModelPointCapacity(n));
    zones::TTriangulatedModel model;
    for (auto _ : state) {
        zones::ModelPoints(r.Grid, r.X, r.Y, T2Outer, n, TGridImport::Bilinear, zones::T2Circle, points);
        if (!zones::TriangulateModel(points, model)) state.SkipWithError("no model");
        benchmark::DoNotOptimize(model.Corners.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["triangles"] = model.TriangleCount;
}
BENCHMARK(T2Model)->Unit(benchmark::kMillisecond);

// The prism sums of one model at one height with constant density: terrain
// and cap prism over every triangle.
void T2PrismSums(benchmark::State& state)
{
    TRelief& r = T2Relief();
    const int n = zones::ModelGridSteps(T2Outer, r.Grid.DX, r.Grid.DY);
    TModelPoints points;
    zones::ModelPoints(r.Grid, r.X, r.Y, T2Outer, n, TGridImport::Bilinear, zones::T2Circle, points);
    zones::TTriangulatedModel model;
    zones::TriangulateModel(points, model);
    zones::TPrismDensitySource density;
    density.Constant = Density;
    zones::TPlanarResult sums;
    for (auto _ : state) {
        sums = zones::SumTrianglePrisms(points, model, r.X, r.Y, r.H, density, true);
        benchmark::DoNotOptimize(sums);
    }
    state.counters["prisms"] = 2.0 * model.TriangleCount;
    state.counters["NTE2_mGal"] = sums.Nte;
}
BENCHMARK(T2PrismSums)->Unit(benchmark::kMillisecond);

// One T2 station by prisms, subzone 250 - 5240 m, as CalcT2Prisms computes
// it: outer and inner model, their terrain and cap prisms at each of 1 or 2
// computation heights.
void T2Station(benchmark::State& state)
{
    TRelief& r = T2Relief();
    zones::TPlanarModels models;
    zones::AllocatePlanarModels(models, r.Grid, T2Inner, T2Outer);
    zones::TPrismDensitySource density;
    density.Constant = Density;
    const int heights = static_cast<int>(state.range(0));
    zones::TPlanarResult result;
    for (auto _ : state) {
        if (!zones::BuildStationModels(models, r.Grid, TGridImport::Bilinear, r.X, r.Y, T2Inner, T2Outer,
                                       zones::T2PrismModels))
            state.SkipWithError("no model");
        for (int k = 0; k < heights; ++k)
            result = zones::StationPrismSums(models, r.X, r.Y, r.H + 10 * k, density, true);
        benchmark::DoNotOptimize(result);
    }
    state.counters["T2_mGal"] = result.T;
}
BENCHMARK(T2Station)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// --- whole calls through the frame --------------------------------------------

// Files of this process in the temporary folder, removed when it ends.
struct TTempFiles {
    std::vector<std::string> Paths;
    std::string Path(const std::string& name)
    {
        Paths.push_back((std::filesystem::temp_directory_path() /
                         ("morvel_planarbench_" + std::to_string(::getpid()) + "_" + name))
                            .string());
        return Paths.back();
    }
    ~TTempFiles()
    {
        std::error_code ec;
        for (const std::string& p : Paths) std::filesystem::remove(p, ec);
    }
};
TTempFiles TempFiles;

// A data file of `count` user-type stations on a lattice `step` apart from
// (x0, y0), `columns` a row.
std::string Stations(const std::string& name, int count, int columns, double x0, double y0, double step)
{
    const std::string path = TempFiles.Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    char line[128];
    for (int i = 0; i < count; ++i) {
        const double x = x0 + (i % columns) * step + 0.37, y = y0 + (i / columns) * step + 0.61;
        std::snprintf(line, sizeof line, "%.3f %.3f P%d %.2f\r\n", x, y, i, TRelief::Height(x, y) + 1);
        out << line;
    }
    return path;
}

// One call with 1 or 2 computation heights a station; the time a station.
void WholeCall(benchmark::State& state, zones::TZoneComputation computation)
{
    const bool t1 = computation != zones::TZoneComputation::T2Prisms;
    static const std::string t1Grid = [] {
        const std::string p = TempFiles.Path("t1.grd");
        planartest::WriteSurferGrid(201, 201, 0, 0, 10, TRelief::Height, p);
        return p;
    }();
    static const std::string t2Grid = [] {
        const std::string p = TempFiles.Path("t2.grd");
        planartest::WriteSurferGrid(201, 201, 0, 0, 100, TRelief::Height, p);
        return p;
    }();
    constexpr int stations = 16;
    static const std::string t1Data = Stations("t1.dat", stations, 4, 800, 800, 120);
    static const std::string t2Data = Stations("t2.dat", stations, 4, 8000, 8000, 1200);
    zones::TZoneArguments args{t1 ? t1Data : t2Data, zones::UserType, t1 ? t1Grid : t2Grid,
                               zones::UserGridListIndex, 0, 0};
    zones::TRunSettings settings;
    settings.Inner = t1 ? 0 : T2Inner;
    settings.Outer = t1 ? T1Radius : T2Outer;
    settings.ConstDensity = Density;
    settings.Increment = state.range(0) == 2 ? 10 : 0;
    settings.CalcMethodT1 = computation == zones::TZoneComputation::T1Prisms ? 0 : 1;
    zones::TProgressFields fields;
    for (auto _ : state) {
        const bool done = t1 ? zones::RunZoneT1(args, settings, fields, zones::TProgressHooks())
                             : zones::RunT2Prisms(args, settings, fields, zones::TProgressHooks());
        if (!done) {
            state.SkipWithError("the call failed");
            return;
        }
    }
    TempFiles.Paths.push_back(fields.OutFileName);
    // Seconds a station (shown with its SI prefix, "m" for milliseconds).
    state.counters["s_per_station"] = benchmark::Counter(static_cast<double>(state.iterations() * stations),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
using C = zones::TZoneComputation;
BENCHMARK_CAPTURE(WholeCall, T1_polyhedral, C::T1Polyhedral)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeCall, T1_prisms, C::T1Prisms)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeCall, T2_prisms, C::T2Prisms)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
