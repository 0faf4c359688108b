/*
 * Computes the twelve integrals of a polyhedron at a point by running one kernel template with a
 * choice of vector math, then combines them with a linear density into mGal. The dispatcher asks
 * on each call whether AVX2 can be used and passes its arguments unchanged to the AVX2 or the
 * two-lane baseline build. The integrals depend on geometry alone, so one set can be scaled for
 * several densities. No state is kept here between calls.
 */
#include "zones/PolyhedronLinear.h"

#include "zones/PolyhedronLinearBuilds.h"
#include "zones/PolyhedronLinearKernel.h"
#include "zones/ZoneConstants.h"

#if defined(__x86_64__) && defined(__GLIBC__)
// The _ZGVbN2v_ functions below belong to glibc's x86-64 vector math library, hence both
// conditions. Elsewhere the macro stays undefined, which #if reads as 0.
#define MORVEL_POLYHEDRON_VECTOR_MATH 1
#include "zones/BatchMath.h"
#endif

namespace zones {
namespace {

#if MORVEL_POLYHEDRON_VECTOR_MATH
// Every x86-64 processor has SSE2: two edges a vector, glibc's two-lane
// logarithm and arctangent.
struct TSse2Math {
    static constexpr int Lanes = 2;
    using V = double __attribute__((vector_size(16)));
    using Mask = std::int64_t __attribute__((vector_size(16)));
    // The casts reinterpret the same 16 bytes as another vector type; no value is converted.
    static V Sqrt(V a) { return (V)_mm_sqrt_pd((__m128d)a); }
    static V Log(V a) { return (V)_ZGVbN2v_log((__m128d)a); }
    static V Atan(V a) { return (V)_ZGVbN2v_atan((__m128d)a); }
};
using TBaseMath = TSse2Math;
#else
// Elsewhere the same arrangement with the standard library's functions.
struct TPortableMath {
    static constexpr int Lanes = 2;
    using V = double __attribute__((vector_size(16)));
    using Mask = std::int64_t __attribute__((vector_size(16)));
    static V Sqrt(V a) { return V{std::sqrt(a[0]), std::sqrt(a[1])}; }
    static V Log(V a) { return V{std::log(a[0]), std::log(a[1])}; }
    static V Atan(V a) { return V{std::atan(a[0]), std::atan(a[1])}; }
};
using TBaseMath = TPortableMath;
#endif

}  // namespace

bool PolyhedronGravityLinearDensityBaseline(const int* faces, const double* vertices, int vertexCount,
                                            int listLength, double x, double y, double z,
                                            double integrals[LinearDensityIntegralCount])
{
    return TPolyhedronKernel<TBaseMath>::Run(faces, vertices, vertexCount, listLength, x, y, z, integrals);
}

bool PolyhedronAvx2Available()
{
#if MORVEL_POLYHEDRON_VECTOR_MATH
    return HasAvx2();
#else
    return false;
#endif
}

#if !MORVEL_POLYHEDRON_VECTOR_MATH
// Keeps the dispatcher's call linkable without vector math; PolyhedronAvx2Available is false
// there, so the dispatcher never takes this path.
bool PolyhedronGravityLinearDensityAvx2(const int* faces, const double* vertices, int vertexCount, int listLength,
                                        double x, double y, double z, double integrals[LinearDensityIntegralCount])
{
    return PolyhedronGravityLinearDensityBaseline(faces, vertices, vertexCount, listLength, x, y, z, integrals);
}
#endif

bool PolyhedronGravityLinearDensity(const int* faces, const double* vertices, int vertexCount, int listLength,
                                    double x, double y, double z, double integrals[LinearDensityIntegralCount])
{
    if (PolyhedronAvx2Available())
        return PolyhedronGravityLinearDensityAvx2(faces, vertices, vertexCount, listLength, x, y, z, integrals);
    return PolyhedronGravityLinearDensityBaseline(faces, vertices, vertexCount, listLength, x, y, z, integrals);
}

void LinearDensityToMgal(const double integrals[LinearDensityIntegralCount], double rho0, double ax, double ay,
                         double az, double& gx, double& gy, double& gz)
{
    // G [m^3 kg^-1 s^-2] times 1000 turns a density in g.cm-3 into kg m^-3;
    // 100000 turns m s^-2 into mGal.
    constexpr double f = GravitationalConstant * 1000;
    constexpr double ToMgal = 100000;
    // A rho0 of 2.67 g/cm3 gives u = 2670 G; the gradient terms take the same factor, being per
    // metre.
    const double u = f * rho0, v = f * ax, w = f * ay, t = f * az;
    double g[3];
    for (int i = 0; i < 3; ++i) {
        // Row i of the J block: for i = 2 it starts at entry 9 and ends at 11, the last.
        const double* j = integrals + 3 + 3 * i;
        g[i] = (u * integrals[i] + v * j[0] + w * j[1] + t * j[2]) * ToMgal;
    }
    // Written only after the loop has read every integral, so the outputs may overlap the input
    // array.
    gx = g[0];
    gy = g[1];
    gz = g[2];
}

}  // namespace zones
