// The batch logarithm and arc tangent in each of their variants against the
// scalar functions of the C library.
#include "zones/BatchMath.h"

#include "platform/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

using TLog1p = void (*)(const double*, double*, int);
using TAtan2 = void (*)(const double*, const double*, double*, int);

// Within 4 units in the last place, as the vector variants promise.
void ExpectNear(double got, double want, const char* what, double arg)
{
    EXPECT_LE(std::fabs(got - want), 4 * DBL_EPSILON * std::fabs(want) + DBL_MIN) << what << " " << arg;
}

void Check(TLog1p log1p, TAtan2 atan2, const char* name)
{
    // The kernels' arguments: log1p of 0 (padding and edges of no length) up
    // to very large quotients; atan2 over every quadrant, with (0, 1).
    const std::vector<double> x = {0, 1e-300, 1e-17, 3e-9, 0.005, 0.7, 1, 9.5, 1e6, 1.6e27, 1e300, 0.25};
    std::vector<double> y(x.size());
    platform::ClearFloatingPointErrors();
    log1p(x.data(), y.data(), static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i) ExpectNear(y[i], std::log1p(x[i]), name, x[i]);

    const std::vector<double> ay = {0, 1e-12, -3, 2.5, -1e-300, 7, 0, -0.1}, ax = {1, -1e-9, 4, -2, 3, 0.25, -1, -5};
    std::vector<double> out(ay.size());
    atan2(ay.data(), ax.data(), out.data(), static_cast<int>(ay.size()));
    for (std::size_t i = 0; i < ay.size(); ++i) ExpectNear(out[i], std::atan2(ay[i], ax[i]), name, ay[i]);
    EXPECT_FALSE(platform::FloatingPointErrorRaised()) << name;
}

}  // namespace

TEST(BatchMath, EveryVariantAgreesWithTheScalarFunctions)
{
    Check(zones::BatchLog1p, zones::BatchAtan2, "dispatched");
#if defined(__x86_64__)
    Check(zones::Log1pSse2, zones::Atan2Sse2, "SSE2");
    if (zones::HasAvx2()) Check(zones::Log1pAvx2, zones::Atan2Avx2, "AVX2");
#endif
}
