// The vector math of the zone kernels: the vector variants of the C
// library's math (glibc's libmvec) that the polyhedron kernels call, whether
// the processor runs their AVX2 variants, and log(1 + x) and the
// two-argument arc tangent of whole arrays, four values at a time on
// processors with AVX2, two at a time with the SSE2 variants otherwise. The
// results agree with the scalar functions within their rounding (libmvec
// keeps to 4 ulp).
//
// No inline function here: the planar kernel's AVX2 unit, built for another
// instruction set than the rest of the program, includes this header too, and
// the linker would keep either unit's copy of such a function for both.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

// The vector variants by their vector-ABI names: "b" the SSE2 variant (two
// lanes, present on every x86-64), "d" the AVX2 variant (four lanes), which
// only code built for AVX2 may call.
extern "C" {
__m128d _ZGVbN2v_log(__m128d);
__m128d _ZGVbN2v_atan(__m128d);
__m128d _ZGVbN2v_log1p(__m128d);
__m128d _ZGVbN2vv_atan2(__m128d, __m128d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_log(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_atan(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_log1p(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4vv_atan2(__m256d, __m256d);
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
