// DTRIS2 on the largest terrain models of zones T1 and T2: the lattice
// nodes of the elevation grid inside the zone circle plus 360 points on it,
// built as the zone computations build them.
#include "triangulation/Triangulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct TModel {
    double XMin, YMin, Spacing;  // grid origin and node spacing [m]
    double StationX, StationY;   // station offset from the origin [m]
    double Radius;               // zone's outer distance [m]
    double StartAngle, Offset;   // circle points: first angle [deg], shift [m]
};

// T1: 8 m grid, 250 m circle -> 3425 points. T2: 84.65 m grid, 5240 m
// circle -> 12385 points. S-JTSK-like coordinates.
const TModel T1Model = {-520000, -1240000, 8, 6000 * 8 + 6.5, 7000 * 8 + 7.5, 250, 0.499, 0.00001};
const TModel T2Model = {-520000, -1240000, 84.65, 500 * 84.65 + 42.5, 600 * 84.65 + 21.25, 5240, 0.5, 0};

std::vector<double> ModelPoints(const TModel& m)
{
    const double x = m.XMin + m.StationX, y = m.YMin + m.StationY;
    const int n = static_cast<int>(std::ceil(m.Radius / m.Spacing));
    const int i0 = static_cast<int>(std::floor((x - m.XMin) / m.Spacing));
    const int j0 = static_cast<int>(std::floor((y - m.YMin) / m.Spacing));
    std::vector<double> xy;
    for (int j = j0 - n; j < j0 + n; ++j)
        for (int i = i0 - n; i < i0 + n; ++i) {
            const double nx = m.XMin + i * m.Spacing, ny = m.YMin + j * m.Spacing;
            if (std::hypot(nx - x, ny - y) < m.Radius) {
                xy.push_back(nx);
                xy.push_back(ny);
            }
        }
    for (double a = m.StartAngle; a < 360; a += 1) {
        xy.push_back(x + m.Radius * std::cos(a * M_PI / 180) + m.Offset);
        xy.push_back(y + m.Radius * std::sin(a * M_PI / 180) + m.Offset);
    }
    return xy;
}

void TriangulateModel(benchmark::State& state, const TModel& model)
{
    std::vector<double> xy = ModelPoints(model);
    const int n = static_cast<int>(xy.size() / 2);
    std::vector<int> vert(6 * n), nabe(6 * n);
    int triNum = 0;
    for (auto _ : state) {
        int duplicates = 0;
        const int code = DTRIS2(n, xy.data(), triNum, vert.data(), nabe.data(), duplicates);
        if (code != TriangulationSuccess)
            state.SkipWithError("triangulation failed");
        benchmark::DoNotOptimize(vert.data());
        benchmark::ClobberMemory();
    }
    state.counters["points"] = n;
    state.counters["triangles"] = triNum;
}

BENCHMARK_CAPTURE(TriangulateModel, T1, T1Model)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TriangulateModel, T2, T2Model)->Unit(benchmark::kMillisecond);

}  // namespace
