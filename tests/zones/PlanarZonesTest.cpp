// Zone T1 (polyhedral body, triangular prisms) and zone T2 by triangular
// prisms, one station at a time: flat terrain against the prisms over the
// models' polygons (by quadrature) and against the closed forms of flat
// cylinders and rings within the polygons' bounds; a zone against the sum of
// its subzones; density grids of one value against that constant density.
#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "tests/zones/PlanarClosedForms.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/DataFile.h"
#include "zones/PlanarStation.h"
#include "zones/ZoneT1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace zones;
using planartest::CirclePolygon;
using planartest::Cylinder;
using planartest::PolygonBounds;
using planartest::PolygonPrism;
using planartest::RingPrism;

namespace {

constexpr std::uint32_t Bilinear = TGridImport::Bilinear;
constexpr double Rho = 2.67;

enum class TMethod { Polyhedral, Prisms };
const char* Name(TMethod m) { return m == TMethod::Polyhedral ? "polyhedral body" : "prisms"; }

// One station's models for a zone from `inner` to `outer`, allocated as a
// call allocates them.
struct TStation {
    TPlanarModels Models;
    bool Build(TGridImport& grid, double x, double y, double inner, double outer, const TPlanarZoneModels& zone)
    {
        EXPECT_TRUE(AllocatePlanarModels(Models, grid, inner, outer));
        return BuildStationModels(Models, grid, Bilinear, x, y, inner, outer, zone);
    }
};

// NTE1 and T1 of one T1 subzone at (x, y, h) with constant density: the
// polyhedral body with the cylinder terms, or the terrain and cap prisms.
TPlanarResult T1(TGridImport& grid, TMethod method, double x, double y, double inner, double outer, double h,
                 double rho = Rho)
{
    TStation s;
    const bool polyhedral = method == TMethod::Polyhedral;
    EXPECT_TRUE(s.Build(grid, x, y, inner, outer, polyhedral ? T1PolyhedralModels : T1PrismModels));
    TPlanarResult r;
    if (polyhedral) {
        EXPECT_TRUE(T1PolyhedralResult(s.Models, x, y, h, rho, inner, outer, r));
    } else {
        TPrismDensitySource constant;
        constant.Constant = rho;
        r = StationPrismSums(s.Models, x, y, h, constant, true);
    }
    return r;
}

// A flat grid of user coordinates at 400 m from 0 to 12 km.
struct TFlat : zonetest::TGridInMemory {
    explicit TFlat(double spacing)
        : TGridInMemory(Nodes(spacing), Nodes(spacing), 0, 0, spacing, [](double, double) { return 400; })
    {
    }
    static int Nodes(double spacing) { return static_cast<int>(12000 / spacing) + 1; }
};

}  // namespace

// The station stands on a node, so every node of a model lies inside its
// circle polygon (node distances are 10 sqrt(k) m; the largest below 250 m,
// 249.8 m, is inside the inscribed circle of radius 250 cos 0.5° = 249.99 m):
// on flat terrain each body is the prism over the polygon of its circle
// points. The polyhedral method's T1 is then the cylinder term less that
// prism, the sliver between circle and polygon; the prism method's T1 sums
// cap prisms that equal their terrain prisms, and is 0.
TEST(ZoneT1, FlatTerrainAgainstThePolygonPrismsAndTheFlatCylinder)
{
    TFlat flat(10);
    const double x = 6000, y = 6000, t = 400;
    struct Case {
        double Inner, Outer, H;
    };
    const Case cases[] = {{0, 250, 400}, {100, 250, 400}, {0, 250, 470}, {35.5, 100, 430}};
    for (TMethod method : {TMethod::Polyhedral, TMethod::Prisms})
        for (const Case& c : cases) {
            const TPlanarResult r = T1(flat.Grid, method, x, y, c.Inner, c.Outer, c.H);
            const auto outerPolygon = CirclePolygon(c.Outer, 0.499, 0.00001);
            const auto innerPolygon = c.Inner > 0 ? CirclePolygon(c.Inner, 0.499, 0) : std::vector<planartest::TXY>();
            auto ring = [&](double z, double top) { return RingPrism(outerPolygon, innerPolygon, Rho, z, top); };
            const std::string what = std::string(Name(method)) + " " + std::to_string(c.Inner) + "-" +
                                     std::to_string(c.Outer) + " at " + std::to_string(c.H);
            const double nte = ring(c.H, t);
            EXPECT_NEAR(r.Nte, nte, 1e-9 * nte) << what;

            // The closed form of the flat ring cylinder, within the bounds of
            // the two polygons (the inner one enters with the opposite sign).
            const auto outerBounds = PolygonBounds(Rho, c.Outer, 360, 0.00001, c.H, t);
            const auto innerBounds =
                c.Inner > 0 ? PolygonBounds(Rho, c.Inner, 360, 0, c.H, t) : planartest::TBounds{0, 0};
            EXPECT_GE(r.Nte, outerBounds.Low - innerBounds.High) << what;
            EXPECT_LE(r.Nte, outerBounds.High - innerBounds.Low) << what;
            EXPECT_GT(r.Nte, 0) << what;

            if (method == TMethod::Polyhedral) {
                // CYL(R) − CYL(r) − NTE1, the cylinders of height |h| from the
                // centre of their tops.
                const double cylinders = Cylinder(Rho, c.Outer, c.H, c.H) - Cylinder(Rho, c.Inner, c.H, c.H);
                EXPECT_NEAR(r.T, cylinders - nte, 1e-9 * nte) << what;
            } else {
                // The cap prisms (top at h) less the terrain prisms.
                EXPECT_NEAR(r.T, ring(c.H, c.H) - nte, 1e-9 * nte) << what;
            }
            if (c.H == t) {
                if (method == TMethod::Prisms) {
                    EXPECT_NEAR(r.T, 0, 1e-12) << what;
                } else {
                    // Only the sliver between the circle and the polygon: at
                    // most the difference of the bounds (about 5e-4 mGal for
                    // R = 250 m, a relative area of (2 pi / 360)² / 6 = 5e-5).
                    EXPECT_GE(r.T, -(innerBounds.High - innerBounds.Low)) << what;
                    EXPECT_LE(r.T, outerBounds.High - outerBounds.Low) << what;
                }
            }
        }
}

// A zone's models and the sums of its subzones' models describe the same
// terrain but for the circle points at the subzone bounds (the outer circle
// of one subzone is the inner circle of the next, shifted by 1e-5 m). On a
// tilted plane whose nodes are exact floats, every model is that plane: the
// bodies of the subzones telescope to the zone's body, the cylinder terms to
// its cylinder. What remains is the shift of the bound circles by 1.4e-5 m,
// which changes the ring's attraction by less than 2 pi G rho · 1.4e-5 m ·
// (per bound) = 1.6e-6 mGal, and rounding.
TEST(ZoneT1, AZoneEqualsTheSumOfItsSubzones)
{
    auto plane = [](double x, double y) { return 300 + 0.2 * (x - 1000) - 0.1 * (y - 1000); };
    zonetest::TGridInMemory g(201, 201, 0, 0, 10, plane);
    const double x = 1003.7, y = 996.2, h = plane(x, y);
    const double bounds[] = {0, 100, 200, 250};
    for (TMethod method : {TMethod::Polyhedral, TMethod::Prisms}) {
        const TPlanarResult whole = T1(g.Grid, method, x, y, 0, 250, h);
        TPlanarResult sum;
        for (int k = 0; k < 3; ++k) {
            const TPlanarResult part = T1(g.Grid, method, x, y, bounds[k], bounds[k + 1], h);
            sum.Nte += part.Nte;
            sum.T += part.T;
        }
        EXPECT_NEAR(sum.Nte, whole.Nte, 5e-6) << Name(method);
        EXPECT_NEAR(sum.T, whole.T, 5e-6) << Name(method);
        // The tilted plane's correction, large against the tolerance.
        EXPECT_GT(whole.T, 0.05) << Name(method);
    }
}

// The prisms take the density grid's value at their triangles' centroids; a
// grid of one value gives the corrections of that constant density. T1: the
// prism method with the density grid against the polyhedral body with the
// constant (the same triangles as prisms or as one body, within rounding);
// T2: the prism sums with the density grid against those with the constant.
TEST(PlanarZones, ADensityGridOfOneValueGivesTheCorrectionsOfThatDensity)
{
    auto relief = [](double x, double y) { return 500 + 60 * std::sin(x / 300) * std::cos(y / 500) + 0.05 * x; };
    zonetest::TGridInMemory g(241, 241, 0, 0, 50, relief);
    zonetest::TGridInMemory density(25, 25, 0, 0, 500, [](double, double) { return 2.0; });
    TCoordinate engine;
    const double x = 6012.5, y = 5987.5;
    for (int densityType : {UserType, 3}) {  // the user type, or the elevation grid's own type
        TPrismDensitySource grid;
        grid.Grid = &density.Grid;
        grid.DensityCoord = densityType;
        grid.GridCoord = 3;
        grid.Method = Bilinear;
        grid.Engine = &engine;
        grid.Rule = T1PrismDensity;
        TStation prisms;
        ASSERT_TRUE(prisms.Build(g.Grid, x, y, 50, 250, T1PrismModels));
        const double h = relief(x, y) + 20;
        const TPlanarResult fromGrid = StationPrismSums(prisms.Models, x, y, h, grid, false);
        const TPlanarResult body = T1(g.Grid, TMethod::Polyhedral, x, y, 50, 250, h, 2.0);
        EXPECT_NEAR(fromGrid.Nte, body.Nte, 1e-10 * std::fabs(body.Nte)) << densityType;

        grid.Rule = T2PrismDensity;
        TStation t2;
        ASSERT_TRUE(t2.Build(g.Grid, x, y, 250, 5240, T2PrismModels));
        TPrismDensitySource constant;
        constant.Constant = 2.0;
        const TPlanarResult gridT2 = StationPrismSums(t2.Models, x, y, h, grid, false);
        const TPlanarResult constantT2 = StationPrismSums(t2.Models, x, y, h, constant, true);
        EXPECT_NEAR(gridT2.Nte, constantT2.Nte, 1e-12 * std::fabs(constantT2.Nte)) << densityType;
        EXPECT_EQ(gridT2.T, 0.0) << "no cap prisms with the density grid";
    }
}

// Zone T2 on flat terrain: the prisms over the ring between the two circle
// polygons (start angle 0.5°, no shift), and the closed form of the flat
// cylindrical ring within the polygons' bounds. From the terrain's height the
// cap prisms equal the terrain prisms and T2 is 0; from above, T2 is the
// empty ring between the terrain and the computation height.
TEST(T2Prisms, FlatTerrainAgainstThePolygonRingAndTheFlatCylindricalRing)
{
    TFlat flat(100);
    const double x = 6000, y = 6000, t = 400;
    TStation s;
    ASSERT_TRUE(s.Build(flat.Grid, x, y, 250, 5240, T2PrismModels));
    TPrismDensitySource constant;
    constant.Constant = Rho;
    const auto outer = CirclePolygon(5240, 0.5, 0), inner = CirclePolygon(250, 0.5, 0);
    auto ring = [&](double z, double top) { return RingPrism(outer, inner, Rho, z, top); };
    for (double h : {400.0, 520.0}) {
        const TPlanarResult r = StationPrismSums(s.Models, x, y, h, constant, true);
        const double nte = ring(h, t);
        EXPECT_NEAR(r.Nte, nte, 1e-9 * nte) << h;
        const auto ob = PolygonBounds(Rho, 5240, 360, 0, h, t), ib = PolygonBounds(Rho, 250, 360, 0, h, t);
        EXPECT_GE(r.Nte, ob.Low - ib.High) << h;
        EXPECT_LE(r.Nte, ob.High - ib.Low) << h;
        if (h == t) {
            EXPECT_NEAR(r.T, 0, 1e-12);
        } else {
            // The empty ring from the terrain up to h seen from its top.
            EXPECT_NEAR(r.T, ring(h, h) - nte, 1e-9 * nte);
            const double d = h - t;
            const auto eo = PolygonBounds(Rho, 5240, 360, 0, d, d), ei = PolygonBounds(Rho, 250, 360, 0, d, d);
            EXPECT_GE(r.T, eo.Low - ei.High);
            EXPECT_LE(r.T, eo.High - ei.Low);
            EXPECT_GT(r.T, 0);
        }
    }
    // Without an inner distance nothing is subtracted.
    TStation disc;
    ASSERT_TRUE(disc.Build(flat.Grid, x, y, 0, 5240, T2PrismModels));
    EXPECT_FALSE(disc.Models.HasInner);
    EXPECT_NEAR(StationPrismSums(disc.Models, x, y, t, constant, true).Nte, PolygonPrism(outer, Rho, t, t),
                1e-9 * PolygonPrism(outer, Rho, t, t));
}
