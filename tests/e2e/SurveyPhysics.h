// What physics requires of the sample survey's results, from closed forms
// written here: the flat stations F1 to F3 on the plain at 100 m (flat for
// more than 5240 m around them) and the cone under K1.
#pragma once

#include "tests/e2e/SampleSurvey.h"
#include "tests/zones/PlanarClosedForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace e2e {

using planartest::Cylinder;
using planartest::G;
using planartest::PI;

// A result column is printed with 4 decimals: half its last digit.
inline constexpr double Rounding = 5e-5;

// The flat ring from radius a to b, height |d|, seen from the level of its
// top or bottom face: the sum of the template's annular-sector columns over
// a whole ring, 2 pi G rho ((b − a) − (sqrt(b² + d²) − sqrt(a² + d²))).
inline double FlatRing(double rho, double a, double b, double d)
{
    return 2 * PI * G * rho * ((b - a) - (std::sqrt(b * b + d * d) - std::sqrt(a * a + d * d)));
}

// T1 at the apex of a cone (radius a, height h) standing on flat ground,
// zone radius R > a. With the apex as origin and depth z downward, T1 is the
// attraction of the empty space between the apex's level and the ground:
// inside the cone's rim the space above its flank (z < h s / a), beyond it a
// layer of thickness h. A ring of radius s, depth z attracts by
// G rho z / (s² + z²)^(3/2) · 2 pi s ds dz, and over z from 0 to t:
// 2 pi G rho (1 − s / sqrt(s² + t²)) ds. With t = h s / a the integrand is
// constant, 1 − a / sqrt(a² + h²), over 0 < s < a; with t = h it integrates
// over a < s < R to (R − a) − (sqrt(R² + h²) − sqrt(a² + h²)).
inline double ConeT1(double rho, double a, double h, double R)
{
    const double flank = a * (1 - a / std::sqrt(a * a + h * h));
    const double layer = (R - a) - (std::sqrt(R * R + h * h) - std::sqrt(a * a + h * h));
    return 2 * PI * G * rho * (flank + layer);
}

// The model's T1 at K1 lies above the closed form: linear interpolation
// over the grid's triangles leaves the concave flank below the cone. By how
// much depends on the diagonal that the triangulation chooses in each
// square cell of the 10 m grid, most in the four cells at the apex: a
// quadrature of the grid's surface for every choice there
// (tests/e2e/cone_reference.py, heights in the grid's 0.1 m steps) gives
// 0.026 to 0.069 mGal at 2.67 g.cm-3 [here per g.cm-3].
inline constexpr double ConeModelLow = 0.026 / 2.67, ConeModelHigh = 0.069 / 2.67;
// What that quadrature leaves out: the 360-gon at 250 m (below 1e-4 mGal),
// the choices in the other cells beyond the four ways it tries, the row's
// rounding.
inline constexpr double ConeModelSlack = 0.002;

// Checks T1 at K1 (of density rho) against the closed form and the model's
// error.
inline void ExpectConeModel(double t1, double rho)
{
    const double closed = ConeT1(rho, ConeRadius, ConeHeight, 250);
    EXPECT_GE(t1, closed + rho * ConeModelLow - ConeModelSlack) << "closed form " << closed;
    EXPECT_LE(t1, closed + rho * ConeModelHigh + ConeModelSlack) << "closed form " << closed;
}

// Checks the rows of F1, F2 and F3 of a zone's result with constant density
// rho, or with the density grid (rho = 0: the row's Di is the station's
// density, and the zone's densities lie within DensitySlope of it). The
// terrain is flat at PlainHeight over the whole zone, so:
//   T1, polyhedral body: the closed body over the model's 360-gon (radius
//     250 m, circle points shifted by 1e-5 m) lies between the cylinders
//     inscribed in and circumscribed about it; NTE1 + T1 is the cylinder of
//     the computation height (the row's CYL term);
//   T2, template: every ring's sectors add up to the whole flat ring, NTE2 =
//     the ring of the terrain's height seen from the computation height, T2 =
//     the ring of the empty layer between them;
//   T2, prisms: the body between the two 360-gons (radii 5240 and 250 m,
//     start angle 0.5°) lies between the rings of their inscribed and
//     circumscribed circles; at the terrain's height every cap prism is its
//     terrain prism, T2 = 0.
// Rows within 50 m above the terrain keep these bounds (the attraction on
// the axis grows with the radius for computation heights z ≥ t / 2).
inline void ExpectFlatStations(const std::map<std::string, std::vector<TRow>>& rows, TZone zone, TMethod method,
                               double rho)
{
    const bool template2 = zone == T2 && method == TMethod::Template;
    for (const char* point : {"F1", "F2", "F3"}) {
        SCOPED_TRACE(std::string(ZoneName(zone)) + " " + MethodName(method) + " " + point);
        ASSERT_EQ(rows.count(point), 1u);
        for (const TRow& row : rows.at(point)) {
            const double z = row.Hc, t = PlainHeight;
            ASSERT_GE(z, t / 2);
            EXPECT_EQ(row.HHi, 0.0);
            const double density = rho != 0 ? rho : row.Last;
            const double low = rho != 0 ? rho : density - 5e-4 - DensitySlope * DefaultOuter(zone);
            const double high = rho != 0 ? rho : density + 5e-4 + DensitySlope * DefaultOuter(zone);
            const double cos360 = std::cos(PI / 360);
            if (zone == T1) {
                const double d = 1e-5 * std::sqrt(2.0);
                EXPECT_GE(row.Nte, Cylinder(low, 250 * cos360 - d, z, t) - Rounding);
                EXPECT_LE(row.Nte, Cylinder(high, 250 + d, z, t) + Rounding);
                if (rho != 0) {
                    EXPECT_NEAR(row.Nte + row.Last, Cylinder(rho, 250, z, z), 2 * Rounding);
                }
            } else if (template2) {
                EXPECT_NEAR(row.Nte, FlatRing(rho, 250, 5240, z) - FlatRing(rho, 250, 5240, z - t), 2 * Rounding);
                EXPECT_NEAR(row.Last, FlatRing(rho, 250, 5240, z - t), Rounding);
            } else {
                auto ring = [&](double r, double a, double b) {
                    return Cylinder(r, b, z, t) - Cylinder(r, a, z, t);
                };
                EXPECT_GE(row.Nte, ring(low, 250, 5240 * cos360) - Rounding);
                EXPECT_LE(row.Nte, ring(high, 250 * cos360, 5240) + Rounding);
                if (rho != 0 && z == t) {
                    EXPECT_NEAR(row.Last, 0, Rounding);
                }
            }
        }
    }
}

// K1's T1 row at the apex against the cone's closed form; by the polyhedral
// body NTE1 + T1 is the cylinder term of the apex's height.
inline void ExpectConeT1(const TRow& row, double rho)
{
    SCOPED_TRACE("K1 on the cone's apex");
    const double apex = PlainHeight + ConeHeight;
    ASSERT_EQ(row.Hc, apex);
    EXPECT_EQ(row.HHi, 0.0);
    ExpectConeModel(row.Last, rho);
    EXPECT_NEAR(row.Nte + row.Last, Cylinder(rho, 250, apex, apex), 2 * Rounding);
}

}  // namespace e2e
