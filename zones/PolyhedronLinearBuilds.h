// The builds of the polyhedron kernel (zones/PolyhedronLinearKernel.h) for
// the different instruction sets. PolyhedronGravityLinearDensity chooses one
// by itself; the tests compare each of them with the literal steps.
#pragma once

#include "zones/PolyhedronLinear.h"

namespace zones {

// Two edges a vector: SSE2 with glibc's vector math on x86-64, the standard
// library's functions elsewhere. Runs on every processor.
bool PolyhedronGravityLinearDensityBaseline(const int* faces, const double* vertices, int vertexCount,
                                            int listLength, double x, double y, double z,
                                            double integrals[LinearDensityIntegralCount]);

// True when this program has the AVX2 build and the processor can run it.
bool PolyhedronAvx2Available();

// Four edges a vector with AVX2; call it only when PolyhedronAvx2Available().
bool PolyhedronGravityLinearDensityAvx2(const int* faces, const double* vertices, int vertexCount, int listLength,
                                        double x, double y, double z, double integrals[LinearDensityIntegralCount]);

}  // namespace zones
