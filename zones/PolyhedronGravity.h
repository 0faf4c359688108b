// Attraction of a homogeneous polyhedron at a point, in closed form, and its
// scaling to mGal. The kernel of the spherical prisms of zones T31 and T32.
//
// A body is a vertex list (x, y, z of vertex 0, then of vertex 1, ... [m])
// and a face list of ints: per face its vertex count k followed by k vertex
// numbers, the faces one after another. Each face contributes its unit normal
// n (right-handed about its vertex order) times the integral of 1/|Q - P|
// over the face. With every normal pointing into the body the sum is the
// integral over the body of (Q - P)/|Q - P|^3: the attraction per unit of
// gravitational constant and density, pointing from P towards the mass; with
// the normals pointing out, its negative.
#pragma once

#include "zones/ZoneConstants.h"

namespace zones {

// The face list of a triangular prism with top vertices 0, 1, 2 and bottom
// vertices 3, 4, 5 under them: top, bottom, then the three sides, each face
// turning the same way about the prism as the top. With the top clockwise
// seen from above (outside) every normal points into the prism.
inline constexpr int PrismFaceListLength = 23;
inline constexpr int PrismFaceList[PrismFaceListLength] = {3, 0, 1, 2, 3, 3, 5, 4, 4, 2, 1, 4,
                                                           5, 4, 1, 0, 3, 4, 4, 0, 2, 5, 3};

// The attraction of the body (faces[0 .. length-1], vertex numbers 0 ..
// maxVertex) at P = (px, py, pz) into result. A length of 0 or less is the
// empty body: true with (0, 0, 0). False for a malformed face list: a face of
// fewer than 3 vertices, a vertex count running past the list, a vertex
// number outside 0 .. maxVertex; result is then (0, 0, 0) and of no use.
// An edge of length 0 and a face of zero area add nothing, so a prism with
// coinciding top and bottom vertices gives the attraction of the body it is.
// Nothing is allocated for lists of up to 64 entries. eps [m] stands in for
// |h| where P lies in a face's plane and bounds the distances of the
// logarithm terms away from 0.
bool PolyhedronGravity(const int* faces, const double* vertices, int maxVertex, int length, double px, double py,
                       double pz, double result[3], double eps = PolyhedronEps);

// The attractions at P of a terrain prism and of the cap prism over the same
// bottom, both with PrismFaceList: terrain[0 .. 17] and cap[0 .. 17] are
// their six vertices, of which the bottom ones (3, 4, 5) are the same. The
// results equal two calls of PolyhedronGravity within rounding; the shared
// bottom face is computed once. Bottoms that differ are taken apart.
void PrismPairGravity(const double* terrain, const double* cap, double px, double py, double pz,
                      double terrainResult[3], double capResult[3], double eps = PolyhedronEps);

// The kernel's vector in mGal for a density [g.cm-3]: times G * density *
// 1000 (kg m^-3) and times -100000 (m s^-2 to mGal), so the direction is
// reversed: a body below P gives a positive downward component.
void ScaleToMgal(const double vector[3], double density, double& gx, double& gy, double& gz,
                 double G = GravitationalConstant);

}  // namespace zones
