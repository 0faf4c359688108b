// The AVX2 build of the polyhedron kernel (zones/PolyhedronLinearKernel.h).
// Call it only on a processor that has AVX2; PolyhedronGravityLinearDensity
// chooses it by itself.
#pragma once

#include "zones/PolyhedronLinear.h"

namespace zones {

bool PolyhedronGravityLinearDensityAvx2(const int* faces, const double* vertices, int vertexCount, int listLength,
                                        double x, double y, double z, double integrals[LinearDensityIntegralCount]);

}  // namespace zones
