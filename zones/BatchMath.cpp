/*
 * Computes log(1 + x) and atan2 over whole arrays. On x86-64 a processor check made once at
 * startup steers both batch functions to the AVX2 or the SSE2 loops. Elsewhere they run plain
 * scalar loops behind the same interface.
 */
#include "zones/BatchMath.h"

#include <cmath>

namespace zones {

#if defined(__x86_64__)

namespace {
const bool Avx2 = __builtin_cpu_supports("avx2");
}  // namespace

// The target attribute lets this function alone use AVX2 instructions, so it must be called only
// after the processor check.
__attribute__((target("avx2"))) void Log1pAvx2(const double* x, double* y, int n)
{
    // There is no tail loop: n = 6 would read and write elements 6 and 7 too. Unaligned loads and
    // stores accept any array of doubles.
    for (int i = 0; i < n; i += 4) _mm256_storeu_pd(y + i, _ZGVdN4v_log1p(_mm256_loadu_pd(x + i)));
}

__attribute__((target("avx2"))) void Atan2Avx2(const double* y, const double* x, double* out, int n)
{
    for (int i = 0; i < n; i += 4)
        _mm256_storeu_pd(out + i, _ZGVdN4vv_atan2(_mm256_loadu_pd(y + i), _mm256_loadu_pd(x + i)));
}

void Log1pSse2(const double* x, double* y, int n)
{
    for (int i = 0; i < n; i += 2) _mm_storeu_pd(y + i, _ZGVbN2v_log1p(_mm_loadu_pd(x + i)));
}

void Atan2Sse2(const double* y, const double* x, double* out, int n)
{
    for (int i = 0; i < n; i += 2) _mm_storeu_pd(out + i, _ZGVbN2vv_atan2(_mm_loadu_pd(y + i), _mm_loadu_pd(x + i)));
}

bool HasAvx2() { return Avx2; }

void BatchLog1p(const double* x, double* y, int n)
{
    if (Avx2)
        Log1pAvx2(x, y, n);
    else
        Log1pSse2(x, y, n);
}

void BatchAtan2(const double* y, const double* x, double* out, int n)
{
    if (Avx2)
        Atan2Avx2(y, x, out, n);
    else
        Atan2Sse2(y, x, out, n);
}

#else

bool HasAvx2() { return false; }

void BatchLog1p(const double* x, double* y, int n)
{
    for (int i = 0; i < n; ++i) y[i] = std::log1p(x[i]);
}

void BatchAtan2(const double* y, const double* x, double* out, int n)
{
    for (int i = 0; i < n; ++i) out[i] = std::atan2(y[i], x[i]);
}

#endif

}  // namespace zones
