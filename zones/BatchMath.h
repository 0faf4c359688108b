// log(1 + x) and the two-argument arc tangent of whole arrays, four values at
// a time with the vector variants of the C library's math (glibc's libmvec)
// on processors with AVX2, two at a time with its SSE2 variants otherwise.
// The results agree with the scalar functions within their rounding (libmvec
// keeps to 4 ulp).
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

// The vector variants by their vector-ABI names: "b" the SSE2 variant (two
// lanes, present on every x86-64), "d" the AVX2 variant (four lanes).
extern "C" {
__m128d _ZGVbN2v_log1p(__m128d);
__m128d _ZGVbN2vv_atan2(__m128d, __m128d);
__m256d _ZGVdN4v_log1p(__m256d);
__m256d _ZGVdN4vv_atan2(__m256d, __m256d);
}
#endif

namespace zones {

// Arrays handed to the batch functions hold a multiple of this many values;
// callers pad the tail with harmless arguments (0 for the logarithm, (0, 1)
// for the arc tangent), which raise no floating-point flag.
inline constexpr int BatchWidth = 4;

// True when the processor runs the AVX2 variants.
bool HasAvx2();

// y[i] = log(1 + x[i]) for i < n; n is a multiple of BatchWidth.
void BatchLog1p(const double* x, double* y, int n);

// out[i] = atan2(y[i], x[i]) for i < n; n is a multiple of BatchWidth.
void BatchAtan2(const double* y, const double* x, double* out, int n);

#if defined(__x86_64__)
// The two variants the batch functions choose between, for their tests; the
// AVX2 ones only where HasAvx2().
void Log1pAvx2(const double* x, double* y, int n);
void Atan2Avx2(const double* y, const double* x, double* out, int n);
void Log1pSse2(const double* x, double* y, int n);
void Atan2Sse2(const double* y, const double* x, double* out, int n);
#endif

}  // namespace zones
