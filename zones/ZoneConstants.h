// Physical and numeric constants shared by the zone computations.
#pragma once

namespace zones {

inline constexpr double Pi = 3.141592653589793;
inline constexpr double TwoPi = 6.283185307179586;
inline constexpr double HalfPi = Pi / 2;
inline constexpr double DegToRad = Pi / 180;
inline constexpr double RadToDeg = 180 / Pi;

// Gravitational constant [m^3 kg^-1 s^-2], as the polyhedron kernels use it.
inline constexpr double GravitationalConstant = 6.673e-11;
// The same constant in the unit system of the template methods and the
// cylinder term: density [g.cm-3] times length [m] gives attraction [mGal].
inline constexpr double GPrime = 0.006673;

// The eps [m] of both polyhedron kernels (homogeneous and linear density):
// it stands in for the distance |h| of the point from a face's plane, or is
// added to it, and bounds the squared lengths and the distances of their edge
// terms away from 0, so that a point in a face's plane or on an edge gives
// finite terms.
inline constexpr double PolyhedronEps = 1e-8;

// Radius of the sphere that zones T31 and T32 take for the Earth [m].
inline constexpr double SphereRadius = 6371001.0;

}  // namespace zones
