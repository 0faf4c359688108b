// The polyhedron kernel for processors with AVX2: four edges a vector, and
// glibc's four-lane logarithm and arctangent. Built with -mavx2 only; called
// from PolyhedronLinear.cpp after the processor was asked.
#include "zones/PolyhedronLinearBuilds.h"

#include "zones/BatchMath.h"
#include "zones/PolyhedronLinearKernel.h"

namespace zones {
namespace {

struct TAvx2Math {
    static constexpr int Lanes = 4;
    using V = double __attribute__((vector_size(32)));
    using Mask = std::int64_t __attribute__((vector_size(32)));
    static V Sqrt(V a) { return (V)_mm256_sqrt_pd((__m256d)a); }
    static V Log(V a) { return (V)_ZGVdN4v_log((__m256d)a); }
    static V Atan(V a) { return (V)_ZGVdN4v_atan((__m256d)a); }
};

}  // namespace

bool PolyhedronGravityLinearDensityAvx2(const int* faces, const double* vertices, int vertexCount, int listLength,
                                        double x, double y, double z, double integrals[LinearDensityIntegralCount])
{
    return TPolyhedronKernel<TAvx2Math>::Run(faces, vertices, vertexCount, listLength, x, y, z, integrals);
}

}  // namespace zones
