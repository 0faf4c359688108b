// The planar zones' kernel and model: the polyhedron kernel on one triangular
// prism (near it and 100 km away; the two builds and the literal steps), the
// model of one T1 station (R = 250 m on a 10 m grid: points, triangulation,
// closed body) and of one T2 station (R = 5240 m on a 100 m grid), the body's
// attraction, and one station's work at one computation height: T1 by the
// polyhedral body, T2 by terrain and cap prisms over the outer and the inner
// model.
#include "grids/Gridimport.h"
#include "tests/zones/PolyhedronReference.h"
#include "tests/zones/SurferGridFile.h"
#include "zones/PlanarModel.h"
#include "zones/PolyhedronLinearBuilds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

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

// One T1 station with the polyhedral body at one computation height: model
// points, triangulation, body, gz.
void T1Station(benchmark::State& state)
{
    TT1Model t1;
    double gz = 0;
    for (auto _ : state) {
        t1.Build();
        t1.Gz(gz);
        benchmark::DoNotOptimize(gz);
    }
}
BENCHMARK(T1Station)->Unit(benchmark::kMillisecond);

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
void SumPrisms(const TModelPoints& points, const zones::TTriangulatedModel& model, double x, double y, double h,
               double& terrain, double& cap)
{
    terrain = 0;
    cap = 0;
    zones::TTrianglePrism prism;
    for (int t = 0; t < model.TriangleCount; ++t) {
        double gt = 0, gc = 0;
        zones::BuildTrianglePrism(points, model, t, true, h, prism);
        zones::PolyhedronGz(prism, x, y, h, Density, gt);
        zones::BuildTrianglePrism(points, model, t, false, h, prism);
        zones::PolyhedronGz(prism, x, y, h, Density, gc);
        cap += gc - gt;
        terrain += gt;
    }
}

void T2PrismSums(benchmark::State& state)
{
    TRelief& r = T2Relief();
    const int n = zones::ModelGridSteps(T2Outer, r.Grid.DX, r.Grid.DY);
    TModelPoints points;
    zones::ModelPoints(r.Grid, r.X, r.Y, T2Outer, n, TGridImport::Bilinear, zones::T2Circle, points);
    zones::TTriangulatedModel model;
    zones::TriangulateModel(points, model);
    double terrain = 0, cap = 0;
    for (auto _ : state) {
        SumPrisms(points, model, r.X, r.Y, r.H, terrain, cap);
        benchmark::DoNotOptimize(cap);
    }
    state.counters["prisms"] = 2.0 * model.TriangleCount;
    state.counters["NTE2_mGal"] = terrain;
}
BENCHMARK(T2PrismSums)->Unit(benchmark::kMillisecond);

// One T2 station by prisms at one computation height, subzone 250 - 5240 m:
// outer and inner model, their terrain and cap prisms.
void T2Station(benchmark::State& state)
{
    TRelief& r = T2Relief();
    const int n = zones::ModelGridSteps(T2Outer, r.Grid.DX, r.Grid.DY);
    TModelPoints outer, inner;
    zones::AllocateModelPoints(outer, zones::ModelPointCapacity(n));
    zones::AllocateModelPoints(inner, zones::ModelPointCapacity(n));
    zones::TTriangulatedModel outerModel, innerModel;
    for (auto _ : state) {
        zones::ModelPoints(r.Grid, r.X, r.Y, T2Outer, n, TGridImport::Bilinear, zones::T2Circle, outer);
        zones::TriangulateModel(outer, outerModel);
        zones::ModelPoints(r.Grid, r.X, r.Y, T2Inner, n, TGridImport::Bilinear, zones::T2Circle, inner);
        zones::TriangulateModel(inner, innerModel);
        double terrain, cap, innerTerrain, innerCap;
        SumPrisms(outer, outerModel, r.X, r.Y, r.H, terrain, cap);
        SumPrisms(inner, innerModel, r.X, r.Y, r.H, innerTerrain, innerCap);
        benchmark::DoNotOptimize(terrain - innerTerrain);
        benchmark::DoNotOptimize(cap - innerCap);
    }
}
BENCHMARK(T2Station)->Unit(benchmark::kMillisecond);

}  // namespace
