// Text/number conversions: every station line of a data file goes through
// StrToFloat three times, every subzone bound of a result name through FloatToStr.
#include "platform/SysUtils.h"

#include <benchmark/benchmark.h>

static void BM_StrToFloat(benchmark::State& state)
{
    const char* texts[] = {"-421345.125", "1234567.5", "812.25", "17.0751234"};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(platform::StrToFloat(texts[i++ & 3]));
}
BENCHMARK(BM_StrToFloat);

static void BM_FloatToStr(benchmark::State& state)
{
    const double values[] = {166730.0, 0.025, 5240.5, 1.0 / 3.0};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(platform::FloatToStr(values[i++ & 3]));
}
BENCHMARK(BM_FloatToStr);
