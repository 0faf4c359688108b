// Cost of constructing a TCoordinate (it fills 101,262 correction values)
// and of one conversion along each of the 110 chains.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "coordinates/Geolat.h"

namespace {

constexpr unsigned FirstCode = 1;
constexpr unsigned LastCode = 11;
constexpr unsigned Etrs89 = 11;

void BM_Construct(benchmark::State& state)
{
    for (auto _ : state) {
        auto coord = std::make_unique<TCoordinate>();
        benchmark::DoNotOptimize(coord.get());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Construct)->Unit(benchmark::kMicrosecond);

// A few places around Slovakia (ETRS89 longitude, latitude), each converted
// into the source type once before timing; the timed loop cycles through them.
struct TPlace {
    double Lon, Lat;
};
constexpr TPlace Places[] = {{17.1, 48.15}, {19.0, 48.5}, {21.25, 48.7}, {22.3, 49.1}};
constexpr int PlaceCount = sizeof(Places) / sizeof(Places[0]);

void BM_Transform(benchmark::State& state, unsigned from, unsigned to)
{
    TCoordinate coord;
    double x[PlaceCount], y[PlaceCount];
    for (int k = 0; k < PlaceCount; ++k) {
        x[k] = Places[k].Lon;
        y[k] = Places[k].Lat;
        if (from != Etrs89) {
            coord.Transform(x[k], y[k], x[k], y[k], Etrs89, from);
        }
    }
    int k = 0;
    for (auto _ : state) {
        double outX = 0, outY = 0;
        coord.Transform(x[k], y[k], outX, outY, from, to);
        benchmark::DoNotOptimize(outX);
        benchmark::DoNotOptimize(outY);
        k = (k + 1) % PlaceCount;
    }
}

const bool Registered = [] {
    for (unsigned from = FirstCode; from <= LastCode; ++from) {
        for (unsigned to = FirstCode; to <= LastCode; ++to) {
            if (from != to) {
                const std::string name =
                    "BM_Transform/" + std::to_string(from) + "->" + std::to_string(to);
                benchmark::RegisterBenchmark(name.c_str(), BM_Transform, from, to)
                    ->Unit(benchmark::kNanosecond);
            }
        }
    }
    return true;
}();

}  // namespace
