// Independent values for the planar zones on flat terrain: the attraction on
// its axis of a flat vertical cylinder, and of a flat vertical prism over a
// polygon around the axis (the polygon of a model's 360 circle points), by
// quadrature over the polygon's angle; and the bounds that the cylinders
// inscribed in and circumscribed about such a polygon put on its attraction.
#pragma once

#include "tests/zones/Quadrature.h"

#include <cmath>
#include <vector>

namespace planartest {

constexpr double G = 0.006673;  // density [g.cm-3] times length [m] to mGal
constexpr double PI = 3.141592653589793;

// A vertical line of masses at horizontal distance s from the axis, from
// height 0 to t, attracts the point (0, 0, z) downward by
// G rho ds [1 / sqrt(s² + (z − t)²) − 1 / sqrt(s² + z²)] per unit cross
// section. Integrated over s ds from 0 to r:
//   F(r) = (sqrt(r² + (z − t)²) − |z − t|) − (sqrt(r² + z²) − |z|),
// so a sector of angle dθ and radius r attracts by G rho F(r) dθ.
inline double RadialColumn(double r, double z, double t)
{
    return (std::sqrt(r * r + (z - t) * (z - t)) - std::fabs(z - t)) - (std::sqrt(r * r + z * z) - std::fabs(z));
}

// The cylinder of radius r from height 0 to t seen from (0, 0, z) on its
// axis: 2 pi G rho F(r). From the centre of its top (z = t):
// 2 pi G rho (t + r − sqrt(r² + t²)).
inline double Cylinder(double rho, double r, double z, double t) { return 2 * PI * G * rho * RadialColumn(r, z, t); }

struct TXY {
    double X, Y;
};

// The polygon of a model's circle points around its station: angles a0,
// a0 + 1, ... below 360 degrees, radius R, shifted by d in x and in y;
// relative to the station.
inline std::vector<TXY> CirclePolygon(double R, double a0, double d)
{
    std::vector<TXY> p;
    for (double a = a0; a < 360; a += 1) p.push_back({R * std::cos(a * PI / 180) + d, R * std::sin(a * PI / 180) + d});
    return p;
}

// The prism from height 0 to t over a polygon (counterclockwise, star-shaped
// around the origin) seen from (0, 0, z): G rho ∫ F(r(θ)) dθ, r(θ) the
// distance from the origin to the polygon's edge in the direction θ; each
// edge is one smooth piece, integrated by Gauss-Legendre over its angle.
inline double PolygonPrism(const std::vector<TXY>& polygon, double rho, double z, double t)
{
    static const zonetest::TGaussLegendre gauss(10);
    double sum = 0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const TXY a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double across = a.X * dy - a.Y * dx;  // a × (b − a)
        double t0 = std::atan2(a.Y, a.X), t1 = std::atan2(b.Y, b.X);
        if (t1 < t0) t1 += 2 * PI;
        // The ray r (cos θ, sin θ) meets the edge's line where r = (a × D) / (u × D).
        sum += gauss.Integrate(
            [&](double theta) {
                const double r = across / (std::cos(theta) * dy - std::sin(theta) * dx);
                return RadialColumn(r, z, t);
            },
            t0, t1, 1);
    }
    return G * rho * sum;
}

// The prism over the ring between two such polygons; an empty inner polygon
// takes nothing away.
inline double RingPrism(const std::vector<TXY>& outer, const std::vector<TXY>& inner, double rho, double z, double t)
{
    return PolygonPrism(outer, rho, z, t) - PolygonPrism(inner, rho, z, t);
}

// Bounds of the attraction of such a prism, for a polygon of n corners on
// the circle of radius R about a point shifted by d in x and y from the axis:
// it holds the disc of radius R cos(pi / n) − d sqrt 2 and lies within the
// disc of radius R + d sqrt 2, and the attraction on the axis grows with the
// radius (F' ≥ 0 for 0 ≤ t ≤ 2z).
struct TBounds {
    double Low, High;
};
inline TBounds PolygonBounds(double rho, double R, int n, double d, double z, double t)
{
    const double shift = d * std::sqrt(2.0);
    return {Cylinder(rho, R * std::cos(PI / n) - shift, z, t), Cylinder(rho, R + shift, z, t)};
}

}  // namespace planartest
