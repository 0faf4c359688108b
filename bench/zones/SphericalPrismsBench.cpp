// Speed of the spherical prisms: the polyhedron kernel on one triangular
// prism near the station and 166 km away (beside the literal steps), the
// terrain and cap prisms in one call, and SumPrisms for one station of zone
// T32 on a 30-second grid window, with a constant density and with a density
// grid.
#include "bench/zones/AllocationCount.h"
#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "tests/zones/HomogeneousPolyhedronReference.h"
#include "zones/PolyhedronGravity.h"
#include "zones/SphericalPrisms.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace zones;

constexpr double StationLat = 49.0, StationLon = 19.5;
constexpr double Cell = 30.0 / 3600;

// A smooth synthetic terrain of 150 .. 1450 m [m] over ETRS89 degrees.
double Terrain(double lon, double lat)
{
    return 800 + 500 * std::sin(3.1 * lon) * std::cos(4.3 * lat) + 150 * std::sin(17 * lon + 11 * lat);
}

// One 30-second prism at distance [m] north-east of the station, with the
// computation point 300 m above the sphere at the station; cap up to it.
struct TPrismCase {
    std::vector<double> Terrain, Cap;
    double P[3];
};

TPrismCase PrismAt(double distance)
{
    const double R = SphereRadius;
    const double d = distance / R * RadToDeg / std::sqrt(2.0);
    const double lat = StationLat + d, lon = StationLon + d / std::cos(StationLat * DegToRad);
    const double corner[3][2] = {{lat, lon}, {lat + Cell, lon}, {lat + Cell, lon + Cell}};
    TPrismCase c;
    c.Terrain.resize(18);
    c.Cap.resize(18);
    for (int i = 0; i < 3; ++i) {
        double u[3];
        SphereUnitVector(corner[i][0], corner[i][1], u);
        const double h = Terrain(corner[i][1], corner[i][0]);
        for (int k = 0; k < 3; ++k) {
            c.Terrain[3 * i + k] = (R + h) * u[k];
            c.Terrain[9 + 3 * i + k] = c.Cap[9 + 3 * i + k] = R * u[k];
            c.Cap[3 * i + k] = (R + 300) * u[k];
        }
    }
    double s[3];
    SphereUnitVector(StationLat, StationLon, s);
    for (int k = 0; k < 3; ++k) c.P[k] = (R + 300) * s[k];
    return c;
}

void Kernel(benchmark::State& state, double distance)
{
    TPrismCase c = PrismAt(distance);
    double g[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.P);
        PolyhedronGravity(PrismFaceList, c.Terrain.data(), 5, PrismFaceListLength, c.P[0], c.P[1], c.P[2], g);
        benchmark::DoNotOptimize(g);
    }
}

void Literal(benchmark::State& state, double distance)
{
    TPrismCase c = PrismAt(distance);
    const std::vector<int> faces(PrismFaceList, PrismFaceList + PrismFaceListLength);
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.P);
        auto r = reference::LiteralPolyhedronGravity(faces, c.Terrain, 5, c.P[0], c.P[1], c.P[2]);
        benchmark::DoNotOptimize(r);
    }
}

void Pair(benchmark::State& state, double distance)
{
    TPrismCase c = PrismAt(distance);
    double gt[3], gc[3];
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.P);
        PrismPairGravity(c.Terrain.data(), c.Cap.data(), c.P[0], c.P[1], c.P[2], gt, gc);
        benchmark::DoNotOptimize(gt);
        benchmark::DoNotOptimize(gc);
    }
}

BENCHMARK_CAPTURE(Kernel, near_5km, 5000.0);
BENCHMARK_CAPTURE(Kernel, far_166km, 166000.0);
BENCHMARK_CAPTURE(Literal, near_5km, 5000.0);
BENCHMARK_CAPTURE(Literal, far_166km, 166000.0);
BENCHMARK_CAPTURE(Pair, near_5km, 5000.0);
BENCHMARK_CAPTURE(Pair, far_166km, 166000.0);

// The grid window that zone T32 loads for the station: the outer distance as
// d degrees of latitude and e degrees of longitude at the northern edge,
// about 360 x 566 cells of 30 seconds, held in memory.
std::unique_ptr<TGridImport> T32Window(double (*value)(double lon, double lat))
{
    const double outer = 166730;
    const double d = outer * 360 / (TwoPi * SphereRadius);
    const double e = outer * 360 / (std::cos((StationLat + d) * DegToRad) * TwoPi * SphereRadius);
    auto g = std::make_unique<TGridImport>();
    g->NumCols = static_cast<int>(std::ceil(2 * e / Cell)) + 1;
    g->NumRows = static_cast<int>(std::ceil(2 * d / Cell)) + 1;
    g->DX = g->DY = Cell;
    g->XMin = StationLon - e;
    g->YMin = StationLat - d;
    if (!g->AllocateInMemory()) return nullptr;
    for (int c = 0; c < g->NumCols; ++c)
        for (int r = 0; r < g->NumRows; ++r)
            g->Columns[c][r] = static_cast<float>(value(g->XMin + c * g->DX, g->YMin + r * g->DY));
    return g;
}

double Density(double lon, double lat) { return 2.5 + 0.2 * std::sin(5 * lon) * std::cos(7 * lat); }

void SumT32(benchmark::State& state, bool densityGrid)
{
    auto grid = T32Window(Terrain);
    auto density = T32Window(Density);
    if (!grid || !density) {
        state.SkipWithError("no memory for the grid window");
        return;
    }
    TCoordinate coordinate;
    TPrismSettings s;
    s.Grid = grid.get();
    s.PsiIn = 28800 / s.R;
    s.PsiOut = 166730 / s.R;
    s.Hc = Terrain(StationLon, StationLat);
    s.Density = 2.67;
    s.UseDensityGrid = densityGrid;
    s.DensityGrid = density.get();
    s.DensityGridCoord = 10;
    s.Coordinate = &coordinate;
    SphereUnitVector(StationLat, StationLon, s.U);
    for (int k = 0; k < 3; ++k) s.P[k] = (s.R + s.Hc) * s.U[k];
    TPrismWorkspace w;
    double topo = 0, cap = 0;
    long allocations = 0;
    for (auto _ : state) {
        const long before = benchalloc::Allocations();
        SumPrisms(s, w, topo, cap);
        allocations = benchalloc::Allocations() - before;
        benchmark::DoNotOptimize(topo);
        benchmark::DoNotOptimize(cap);
    }
    state.counters["cells"] = static_cast<double>(grid->NumCols - 1) * (grid->NumRows - 1);
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["topo_mGal"] = topo;
    state.counters["cap_mGal"] = cap;
}

BENCHMARK_CAPTURE(SumT32, constant_density, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(SumT32, density_grid, true)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
