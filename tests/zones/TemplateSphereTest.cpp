// Zones T31 and T32 by the template method on the sphere: the ring table
// and its limit, the direct problem on the sphere, the ring term against the
// shell theorem and an integral of its kernel, and the sums over flat
// terrain, alone and through the frame.
#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "platform/FloatingPoint.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/Quadrature.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/TemplateSphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <numeric>

using namespace zones;

namespace {

using C = TZoneComputation;
constexpr double G = 0.006673;
constexpr double PI = 3.141592653589793;
constexpr double R = 6371001.0;
constexpr double Deg = PI / 180;

// ∫∫ (r − r'·cos psi)·r'²·sin psi / l³ over r' in [r1, r2] and psi in
// [psi1, psi2], l² = r² + r'² − 2 r r' cos psi: the kernel of the vertical
// attraction at the radius r on the axis, integrated numerically.
double KernelIntegral(double psi1, double psi2, double r1, double r2, double r)
{
    const zonetest::TGaussLegendre gauss(16);
    return gauss.Integrate(
        [&](double rp) {
            return gauss.Integrate(
                [&](double psi) {
                    const double c = std::cos(psi);
                    const double l = std::sqrt(r * r + rp * rp - 2 * r * rp * c);
                    return (r - rp * c) * rp * rp * std::sin(psi) / (l * l * l);
                },
                psi1, psi2, 64);
        },
        r1, r2, 4);
}

// The double difference of F over a ring and a shell.
double RingShell(double psi1, double psi2, double r1, double r2, double r)
{
    return (SphericalRingTerm(psi2, r2, r) - SphericalRingTerm(psi1, r2, r)) -
           (SphericalRingTerm(psi2, r1, r) - SphericalRingTerm(psi1, r1, r));
}

// A longitude/latitude grid of 2 x 2 degrees around 19 E, 48.5 N.
struct TSphereGrid : zonetest::TGridInMemory {
    explicit TSphereGrid(const std::function<double(double, double)>& f) : TGridInMemory(101, 101, 18.0, 47.5, 0.02, f)
    {
    }
    TTemplateLookup Lookup(double rho = 2.67) { return TGridInMemory::Lookup(Etrs89Type, rho); }
};

// Rises eastwards and, past a ridge, also northwards and faster eastwards.
double Ridged(double lon, double lat)
{
    return 300 + 500 * std::max(0.0, lon - 19.1) + 350 * std::max(0.0, lat - 48.4) + 100 * (lon - 16.0);
}

// One call of CalcT3 on a longitude/latitude grid from 16 E 45.5 N to 22 E
// 51.5 N and a data file.
struct TSphereCall : zonetest::TTemplateCall {
    TSphereCall(const std::function<double(double, double)>& terrain, const std::string& stations, double segment)
        : TTemplateCall({301, 301, 16.0, 45.5, 0.02}, terrain, stations, Etrs89Type, 0, segment)
    {
    }
    // Flat terrain at `height`.
    TSphereCall(double height, const std::string& stations, double segment)
        : TSphereCall([height](double, double) { return height; }, stations, segment)
    {
    }
    bool Run(TZoneComputation zone) { return RunTemplateSphere(zone, Args, Settings, Fields, Window.Hooks()); }
};

}  // namespace

TEST(TemplateSphere, RingTablesOfTheZones)
{
    TSphereTemplate t31;
    ASSERT_TRUE(LayoutSphereTemplate(5240, 28800, 3, t31));
    EXPECT_EQ(t31.Rings, 254);
    EXPECT_DOUBLE_EQ(t31.Width, 23560.0 / 254);
    EXPECT_EQ(std::vector<int>(t31.Sectors.begin(), t31.Sectors.begin() + 3), (std::vector<int>{354, 361, 367}));
    EXPECT_EQ(std::vector<int>(t31.Sectors.end() - 2, t31.Sectors.end()), (std::vector<int>{1938, 1944}));
    EXPECT_EQ(std::accumulate(t31.Sectors.begin(), t31.Sectors.end(), 0), 291916);

    TSphereTemplate t32;
    ASSERT_TRUE(LayoutSphereTemplate(28800, 166730, 30, t32));
    EXPECT_EQ(t32.Rings, 148);
    EXPECT_DOUBLE_EQ(t32.Width, (166730.0 - 28800) / 148);
    EXPECT_EQ(std::vector<int>(t32.Sectors.begin(), t32.Sectors.begin() + 3), (std::vector<int>{194, 200, 206}));
    EXPECT_EQ(std::vector<int>(t32.Sectors.end() - 2, t32.Sectors.end()), (std::vector<int>{1111, 1117}));
    EXPECT_EQ(std::accumulate(t32.Sectors.begin(), t32.Sectors.end(), 0), 97010);
    EXPECT_EQ(t32.Angles.SectorCount(), 97010u);
    // Angular radii from the ring's number.
    EXPECT_EQ(t32.Ring[0].Psi1, 28800 / R);
    EXPECT_NEAR(t32.Ring.back().Psi2, 166730 / R, 1e-15);

    TSphereTemplate t;
    ASSERT_TRUE(LayoutSphereTemplate(0, 166785, 1, t));
    EXPECT_EQ(t.Rings, 5399);
    EXPECT_EQ(t.Sectors[0], 1);  // inner radius 0: floor(0) becomes 1
    EXPECT_FALSE(LayoutSphereTemplate(0, 166800, 1, t));
    EXPECT_EQ(t.Rings, 5399);  // a refusal leaves the template as it was

    // A zone narrower than a segment: one ring of its whole width.
    ASSERT_TRUE(LayoutSphereTemplate(28800, 28900, 30, t));
    EXPECT_EQ(t.Rings, 1);
    EXPECT_EQ(t.Width, 100.0);
    // A ring whose sector count would exceed an int keeps the largest one.
    ASSERT_TRUE(LayoutSphereTemplate(1e12, 1e12 + 100, 30, t));
    EXPECT_EQ(t.Sectors, (std::vector<int>{INT_MAX}));
}

TEST(TemplateSphere, SphereDirectAgainstTheSphericalDirectProblem)
{
    struct Case {
        double Lat, Lon, Sigma, Azimuth;  // degrees
    };
    const Case cases[] = {{48.5, 19.0, 0.05, 0.0},   {48.5, 19.0, 1.2, 37.0},  {48.5, 19.0, 1.5, 180.0},
                          {48.5, 19.0, 0.3, 270.0},  {-33.0, -70.0, 2.0, 123.4}, {10.0, 179.9, 1.0, 90.0},
                          {60.0, -179.5, 0.8, 300.0}};
    for (const Case& c : cases) {
        const double p1 = c.Lat * Deg, l1 = c.Lon * Deg, s = c.Sigma * Deg, a = c.Azimuth * Deg;
        double lat, lon;
        SphereDirect(p1, l1, s, a, lat, lon);
        const double sinP2 = std::sin(p1) * std::cos(s) + std::cos(p1) * std::sin(s) * std::cos(a);
        const double p2 = std::asin(sinP2);
        double l2 = (l1 + std::atan2(std::sin(a) * std::sin(s) * std::cos(p1), std::cos(s) - std::sin(p1) * sinP2)) / Deg;
        if (l2 < -180) l2 += 360;
        if (l2 > 180) l2 -= 360;
        EXPECT_NEAR(lat, p2 / Deg, 1e-11) << c.Lat << " " << c.Azimuth;
        EXPECT_NEAR(lon, l2, 1e-11) << c.Lat << " " << c.Azimuth;
        // The great-circle distance back to the start is sigma.
        const double d = std::acos(std::sin(p1) * std::sin(lat * Deg) +
                                   std::cos(p1) * std::cos(lat * Deg) * std::cos(lon * Deg - l1));
        EXPECT_NEAR(d, s, 1e-12);
    }
    // Azimuth 0 goes up the meridian; beyond 180 E the longitude comes back near -180.
    double lat, lon;
    SphereDirect(48.5 * Deg, 19 * Deg, 0.25 * Deg, 0, lat, lon);
    EXPECT_NEAR(lat, 48.75, 1e-12);
    EXPECT_NEAR(lon, 19, 1e-12);
    SphereDirect(10 * Deg, 179.9 * Deg, 1 * Deg, 90 * Deg, lat, lon);
    EXPECT_LT(lon, -178.9);
    EXPECT_GT(lon, -180);
}

TEST(TemplateSphere, RingTermObeysTheShellTheoremAndItsLimits)
{
    // F(0, r, r) = 0, and F stays finite on the axis below r.
    EXPECT_EQ(SphericalRingTerm(0, R + 300, R + 300), 0.0);
    for (double rp : {0.5 * R, R, R + 299.999999}) EXPECT_TRUE(std::isfinite(SphericalRingTerm(0, rp, R + 300)));
    // On the axis l = |r − r'|; near r' = r the rounding of r² − 2 r r' + r'²
    // (some 0.01 m² at these radii) can leave m a little below 0, where l is
    // taken as 0. F is then P·l ≈ |r − r'|, to about √0.01 m² on either side.
    for (int k = -2000; k <= 2000; ++k) {
        const double r = R + 300, rp = r + k * 1e-4;
        const double f = SphericalRingTerm(0, rp, r);
        ASSERT_TRUE(std::isfinite(f)) << k;
        EXPECT_NEAR(f, std::fabs(r - rp), 0.15) << k;
    }
    // A whole shell (psi from 0 to pi) attracts a point outside it as its
    // mass at the centre, 2 pi G rho · (2/3)(r2³ − r1³)/r², and a point inside
    // it not at all.
    struct Case {
        double R1, R2, Radius;
    };
    const Case cases[] = {{R, R + 1000, R + 1500}, {0.9 * R, R, 2 * R}, {R - 5000, R - 10, R}};
    for (const Case& c : cases) {
        const double outside = RingShell(0, PI, c.R1, c.R2, c.Radius);
        const double expected = 2.0 / 3 * (std::pow(c.R2, 3) - std::pow(c.R1, 3)) / (c.Radius * c.Radius);
        EXPECT_NEAR(outside, expected, 1e-9 * expected) << c.R1;
        EXPECT_NEAR(RingShell(0, PI, c.Radius + 10, c.Radius + 2000, c.Radius), 0, 1e-6) << c.R1;
    }
}

TEST(TemplateSphere, RingTermOverACapEqualsTheIntegralOfItsKernel)
{
    struct Case {
        double Inner, Outer;  // [m] along the sphere
        double R1, R2, Radius;
    };
    const Case cases[] = {
        {5240, 28800, R, R + 800, R + 500},
        {28800, 166730, R, R + 1500, R + 300},
        {10000, 10100, R + 200, R + 900, R + 900},  // one ring, the point level with the top
        {28800, 166730, R, R + 300, R + 300},
    };
    for (const Case& c : cases) {
        const double psi1 = c.Inner / R, psi2 = c.Outer / R;
        const double integral = KernelIntegral(psi1, psi2, c.R1, c.R2, c.Radius);
        // F is evaluated from l² = r² − 2 r r' cos psi + r'², a difference of
        // terms near 8e13 m² whose rounding (about 0.016 m²) leaves F with an
        // absolute error near 1e-6 at the smallest angles.
        EXPECT_NEAR(RingShell(psi1, psi2, c.R1, c.R2, c.Radius), integral, std::max(1e-7 * std::fabs(integral), 2e-6))
            << c.Inner;
    }
}

TEST(TemplateSphere, FlatTerrainGivesTheShellCapAndNoCorrectionAtItsHeight)
{
    TSphereGrid flat([](double, double) { return 500; });
    TSphereTemplate t;
    ASSERT_TRUE(LayoutSphereTemplate(5240, 28800, 30, t));
    const double psi1 = 5240 / R, psi2 = 28800 / R;
    // At the plateau's height: T vanishes and NTE is the cap of the shell
    // from the sphere to 500 m.
    const TTemplateSums at = SphereTemplateSums(t, flat.Lookup(), 19.0, 48.5, R + 500);
    EXPECT_NEAR(at.T, 0, 1e-9);
    const double cap = 2 * PI * G * 2.67 * KernelIntegral(psi1, psi2, R, R + 500, R + 500);
    EXPECT_NEAR(at.Nte, cap, 1e-7 * cap);
    // 200 m above: T is the empty cap between the terrain and the point.
    const TTemplateSums above = SphereTemplateSums(t, flat.Lookup(), 19.0, 48.5, R + 700);
    EXPECT_NEAR(above.Nte, 2 * PI * G * 2.67 * KernelIntegral(psi1, psi2, R, R + 500, R + 700), 1e-7 * cap);
    const double empty = 2 * PI * G * 2.67 * KernelIntegral(psi1, psi2, R + 500, R + 700, R + 700);
    EXPECT_NEAR(above.T, empty, 1e-6 * empty);
}

TEST(TemplateSphere, SumsOverARidgedTerrainAgainstTheReferenceSums)
{
    // A terrain that rises eastwards and, past a ridge, also northwards and
    // faster eastwards: no symmetry of the template hides a wrong azimuth,
    // angular radius, sector count or ring term. The expected sums are those
    // of tests/zones/template_reference.py.
    zonetest::TGridInMemory ridged(301, 301, 16.0, 45.5, 0.02, Ridged);
    struct Case {
        double Inner, Outer, Nte, T;
    };
    const Case cases[] = {{5240, 28800, 3.7972303636291, 0.0114825065428925},
                          {28800, 166730, 1.63538889141428, -0.168736454649881}};
    for (const Case& c : cases) {
        TSphereTemplate t;
        ASSERT_TRUE(LayoutSphereTemplate(c.Inner, c.Outer, 30, t));
        const TTemplateSums s = SphereTemplateSums(t, ridged.Lookup(Etrs89Type, 2.67), 19.0, 48.5, R + 650);
        EXPECT_NEAR(s.Nte, c.Nte, 1e-10 * std::fabs(c.Nte)) << c.Inner;
        // T is the small difference of two sums of NTE's size.
        EXPECT_NEAR(s.T, c.T, 1e-10 * std::fabs(c.Nte)) << c.Inner;
    }
    // Through the frame, from the station at its height as read.
    TSphereCall call(Ridged, "19.0 48.5 A 650\r\n", 30);
    call.Settings.Inner = 5240;
    call.Settings.Outer = 28800;
    ASSERT_TRUE(call.Run(C::T31Template));
    const std::vector<std::string> rows = call.ResultRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(zonetest::Fields(rows[0]).at(6), "3.7972");
    EXPECT_EQ(zonetest::Fields(rows[0]).at(7), "0.0115");
}

TEST(TemplateSphere, TerrainBelowTheSphereAddsNothing)
{
    TSphereGrid low([](double, double) { return -20; });
    TSphereTemplate t;
    ASSERT_TRUE(LayoutSphereTemplate(28800, 166730, 30, t));
    const TTemplateSums s = SphereTemplateSums(t, low.Lookup(), 19.0, 48.5, R + 300);
    EXPECT_EQ(s.Nte, 0.0);
    const double cap = 2 * PI * G * 2.67 * KernelIntegral(28800 / R, 166730 / R, R, R + 300, R + 300);
    EXPECT_NEAR(s.T, cap, 1e-6 * cap);
}

TEST(TemplateSphere, SectorTableAndSectorsComputedInPlaceAgreeBitForBit)
{
    TSphereGrid rough([](double x, double y) { return 400 + 300 * std::sin(7 * x) * std::cos(5 * y); });
    TSphereTemplate table, inPlace;
    ASSERT_TRUE(LayoutSphereTemplate(28800, 166730, 30, table));
    ASSERT_TRUE(LayoutSphereTemplate(28800, 166730, 30, inPlace, 0));
    ASSERT_EQ(inPlace.Angles.Ring(0), nullptr);
    const TTemplateSums a = SphereTemplateSums(table, rough.Lookup(), 19.05, 48.45, R + 650);
    const TTemplateSums b = SphereTemplateSums(inPlace, rough.Lookup(), 19.05, 48.45, R + 650);
    EXPECT_EQ(a.Nte, b.Nte);
    EXPECT_EQ(a.T, b.T);
}

TEST(TemplateSphere, SectorsTakeTheirDensityFromTheDensityGrid)
{
    // An ETRS89 density grid of 2.0: looked up without conversion.
    TSphereGrid rough([](double x, double y) { return 400 + 300 * std::sin(7 * x) * std::cos(5 * y); });
    TSphereGrid density([](double, double) { return 2.0; });
    TSphereTemplate t;
    ASSERT_TRUE(LayoutSphereTemplate(5240, 28800, 30, t));
    TCoordinate engine;  // not used while the density grid is of the sectors' type
    TTemplateLookup look = rough.Lookup();
    look.UseDensityGrid = true;
    look.DensityGrid = &density.Grid;
    look.DensityGridType = Etrs89Type;
    look.Engine = &engine;
    const TTemplateSums grid = SphereTemplateSums(t, look, 19.0, 48.5, R + 450);
    const TTemplateSums constant = SphereTemplateSums(t, rough.Lookup(2.0), 19.0, 48.5, R + 450);
    EXPECT_NEAR(grid.Nte, constant.Nte, 1e-12 * std::fabs(constant.Nte));
    EXPECT_EQ(grid.T, 0.0);  // T is summed with constant density only

    // An S-JTSK03 density grid: each sector centre is converted, the pair
    // used in the order the conversion gives it. The grid holds 2.0 within
    // 50 km of the station and 50 on its border nodes, so that a centre
    // looked up unconverted (far outside) would take another density.
    double sx, sy;
    engine.Transform(19.0, 48.5, sx, sy, Etrs89Type + 1, Sjtsk03Type + 1);
    const double x0 = std::round(sx / 1000) * 1000 - 60000, y0 = std::round(sy / 1000) * 1000 - 60000;
    zonetest::TGridInMemory jtsk(25, 25, x0, y0, 5000, [&](double x, double y) {
        const bool border = x < x0 + 2500 || x > x0 + 117500 || y < y0 + 2500 || y > y0 + 117500;
        return border ? 50.0 : 2.0;
    });
    look.DensityGrid = &jtsk.Grid;
    look.DensityGridType = Sjtsk03Type;
    look.Engine = &engine;
    const TTemplateSums converted = SphereTemplateSums(t, look, 19.0, 48.5, R + 450);
    EXPECT_NEAR(converted.Nte, constant.Nte, 1e-12 * std::fabs(constant.Nte));
}

TEST(TemplateSphere, TooManyRingsAreRefusedWithTheZonesMessage)
{
    for (C zone : {C::T31Template, C::T32Template}) {
        TSphereCall call(300, "19.0 48.5 A 300\n", 1);
        call.Settings.Inner = 0;
        call.Settings.Outer = 166800;
        testsupport::DialogScript script;
        EXPECT_FALSE(call.Run(zone));
        EXPECT_EQ(script.Messages(), (std::vector<std::string>{zone == C::T31Template
                                                                   ? "Error - Grid cell size must be greater then 1''"
                                                                   : "Grid cell size must be greater then 1''"}));
        EXPECT_FALSE(call.Window.Showing);
        EXPECT_FALSE(std::filesystem::exists(ResultFileName(call.Data, ZoneRules(zone).ZoneTag, 0, 166800)));
    }
}

TEST(TemplateSphere, TheLayoutLeavesTheFloatingPointFlagsToTheFrame)
{
    // A flag that earlier, unrelated work left raised: the layout is laid
    // out as ever and the flag is still there for its owner.
    volatile double zero = 0;
    volatile double nan = zero / zero;
    (void)nan;
    TSphereTemplate t;
    bool laidOut = false;
    ASSERT_NO_THROW(laidOut = LayoutSphereTemplate(28800, 166730, 30, t));
    EXPECT_TRUE(laidOut);
    EXPECT_EQ(t.Rings, 148);
    EXPECT_EQ(t.Angles.SectorCount(), 97010u);
    EXPECT_TRUE(platform::FloatingPointErrorRaised());
    platform::ClearFloatingPointErrors();

    // A fault of the layout's own, a zero segment: no ring rather than the
    // refusal of too many, and its flag is left raised.
    ASSERT_TRUE(LayoutSphereTemplate(5240, 28800, 0, t));
    EXPECT_EQ(t.Rings, 0);
    EXPECT_TRUE(platform::FloatingPointErrorRaised());
    platform::ClearFloatingPointErrors();

    // Through the frame, as on the plane: a zero segment, one that
    // overflows the ring count, one that is no number and an infinite zone
    // (no flag, refused by the frame) each end the call with their error
    // before any result file exists, and without the zone's own message.
    const struct {
        double Inner, Segment;
        const char* Message;
    } cases[] = {
        {5240, 0, "Floating point division by zero"},
        {5240, 1e-310, "Floating point overflow"},
        {5240, NAN, "Invalid floating point operation"},
        {-INFINITY, 30, "Invalid floating point operation"},
    };
    for (C zone : {C::T31Template, C::T32Template}) {
        for (const auto& c : cases) {
            TSphereCall call(300, "19.0 48.5 A 300\n", c.Segment);
            call.Settings.Inner = c.Inner;
            call.Settings.Outer = 28800;
            testsupport::DialogScript script;
            try {
                call.Run(zone);
                ADD_FAILURE() << "no exception: " << c.Segment;
            } catch (const platform::EMathError& e) {
                EXPECT_EQ(e.Message(), c.Message) << c.Segment;
            }
            EXPECT_TRUE(script.Messages().empty()) << c.Segment;
            EXPECT_FALSE(call.Window.Showing) << c.Segment;
            EXPECT_TRUE(call.Fields.OutFileName.empty()) << c.Segment;
            EXPECT_FALSE(std::filesystem::exists(ResultFileName(call.Data, ZoneRules(zone).ZoneTag, 5240, 28800)))
                << c.Segment;
        }
    }
}

TEST(TemplateSphere, CalcT3ThroughTheFrameWritesTheShellCap)
{
    TSphereCall call(500, "19.0 48.5 A 500\r\n19.2 48.6 B 500\r\n", 30);
    call.Settings.Inner = 5240;
    call.Settings.Outer = 28800;
    call.Settings.Increment = 200;  // rows at 500 and 700 m
    ASSERT_TRUE(call.Run(C::T31Template));
    const std::vector<std::string> rows = call.ResultRows();
    ASSERT_EQ(rows.size(), 4u);
    const double psi1 = 5240 / R, psi2 = 28800 / R;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double z = i % 2 == 0 ? 500 : 700;
        EXPECT_EQ(zonetest::Field(rows[i], 4), z);
        const double nte = 2 * PI * G * 2.67 * KernelIntegral(psi1, psi2, R, R + 500, R + z);
        const double t = z == 500 ? 0 : 2 * PI * G * 2.67 * KernelIntegral(psi1, psi2, R + 500, R + z, R + z);
        EXPECT_NEAR(zonetest::Field(rows[i], 6), nte, 1e-4);
        EXPECT_NEAR(zonetest::Field(rows[i], 7), t, 1e-4);
    }
    EXPECT_EQ(call.Fields.OutFileName, call.Dir.Path("stations_ntc31_5240_28800.dat"));
}
