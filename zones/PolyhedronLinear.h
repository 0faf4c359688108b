// Gravity of a polyhedron with plane polygonal faces at a point, for a
// density that varies linearly in space, rho(r) = rho0 + a . r, in closed
// form: twelve integrals that depend on the geometry only, and their
// combination with rho0 and the gradient a in mGal. Pure functions: the plane
// zones' polyhedral body and triangular prisms (T1, T2) are computed with them.
//
// Body: vertices are three doubles x, y, z [m] each; the face list holds, face
// after face, the face's vertex count k (at least 3) and its k 0-based vertex
// numbers in order around the face. With every face listed counterclockwise
// as seen from outside, the result is the attraction in the convention
// g = G integral rho(r) (P - r) / |P - r|^3 dV: z is positive for a body below
// P, x negative for a body on the side of larger x. A face listed the other
// way round adds its part with the opposite sign.
//
// The edge terms are kept finite by PolyhedronEps (zones/ZoneConstants.h)
// when the point lies in a face's plane or on an edge: it enters |h| + eps,
// and replaces a zero squared length of a normal or of an edge.
#pragma once

#include "zones/ZoneConstants.h"

#include <array>

namespace zones {

// I0, I1, I2 (the homogeneous part, x, y, z), then J00 ... J22 (entry
// 3 + 3i + j holds Jij): component i of G rho at P is rho0 Ii + sum_j aj Jij.
inline constexpr int LinearDensityIntegralCount = 12;

// The vertical triangular prism over a triangle A, B, C: vertices 0, 1, 2 are
// the top over A, B, C, vertices 3, 4, 5 the bottom; top and bottom face out
// of the body, the three sides into it (they are vertical, so they add nothing
// to the vertical attraction of a prism of constant density).
inline constexpr int TrianglePrismVertexCount = 6;
inline constexpr std::array<int, 23> TrianglePrismFaces = {
    3, 0, 1, 2,     // top
    3, 3, 5, 4,     // bottom
    4, 0, 1, 4, 3,  // side A-B
    4, 1, 2, 5, 4,  // side B-C
    4, 2, 0, 3, 5,  // side C-A
};
inline constexpr int TrianglePrismFaceListLength = static_cast<int>(TrianglePrismFaces.size());

// The twelve integrals of the body (faces: listLength ints; vertices:
// vertexCount x, y, z triples) at the point (x, y, z). True when every face
// was summed (also for listLength <= 0: all zero). False for a malformed list
// (a vertex count below 3 or past the end of the list, a vertex number outside
// 0 .. vertexCount - 1); the integrals then hold the sums of the faces before
// the bad one.
bool PolyhedronGravityLinearDensity(const int* faces, const double* vertices, int vertexCount, int listLength,
                                    double x, double y, double z, double integrals[LinearDensityIntegralCount]);

// gx, gy, gz [mGal] from the integrals, the density rho0 [g.cm-3] and its
// gradient (ax, ay, az) [g.cm-3 per m].
void LinearDensityToMgal(const double integrals[LinearDensityIntegralCount], double rho0, double ax, double ay,
                         double az, double& gx, double& gy, double& gz);

}  // namespace zones
