// Zone T2 by the template method: the template's rings and sectors, the
// attraction of one annular-sector column against an integral of its kernel,
// and the sums over flat terrain against the closed forms of a cylindrical
// ring, alone and through the frame.
#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "platform/FloatingPoint.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/Quadrature.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/TemplatePlane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <numeric>

using namespace zones;

namespace {

constexpr double G = 0.006673;  // density [g.cm-3] times length [m] to mGal
constexpr double PI = 3.141592653589793;

// The attraction on the axis of a flat cylindrical ring (radii a < b) at the
// height z above its base, for a ring of height t below the point (z >= t):
// 2 pi G rho [(sqrt(a² + z²) − sqrt(a² + (z − t)²)) − (sqrt(b² + z²) − sqrt(b² + (z − t)²))].
double RingCylinder(double rho, double a, double b, double z, double t)
{
    auto disc = [&](double r) { return std::sqrt(r * r + z * z) - std::sqrt(r * r + (z - t) * (z - t)); };
    return 2 * PI * G * rho * (disc(a) - disc(b));
}

// A grid of user coordinates from 0 to 20 km, around the station at (10000, 10000).
struct TPlaneGrid : zonetest::TGridInMemory {
    explicit TPlaneGrid(const std::function<double(double, double)>& f) : TGridInMemory(201, 201, 0, 0, 100, f) {}
    TTemplateLookup Lookup(double rho = 2.67) { return TGridInMemory::Lookup(UserType, rho); }
};

double Flat400(double, double) { return 400; }

// Rises towards +x and, past a ridge line, towards +y.
double Ridged(double x, double y)
{
    return 300 + 0.4 * std::max(0.0, x - 10300) + 0.2 * std::max(0.0, y - 9700) + 0.05 * x;
}

// One call of CalcT2 for the zone from 250 to 5240 m at a segment of 100 m,
// on a grid of TPlaneGrid's shape.
struct TPlaneCall : zonetest::TTemplateCall {
    TPlaneCall(const std::function<double(double, double)>& terrain, const std::string& stations)
        : TTemplateCall({201, 201, 0, 0, 100}, terrain, stations, UserType, UserGridListIndex, 100)
    {
        Settings.Inner = 250;
        Settings.Outer = 5240;
    }
    bool Run() { return RunTemplatePlane(Args, Settings, Fields, Window.Hooks()); }
};

}  // namespace

TEST(TemplatePlane, RingsAndSectorsOfTheZone)
{
    const TPlaneTemplate t = LayoutPlaneTemplate(250, 5240, 100);
    EXPECT_EQ(t.Rings, 49);
    EXPECT_DOUBLE_EQ(t.Segment, 101.83673469387755);
    EXPECT_EQ(t.Ring.front().R1, 250.0);
    EXPECT_NEAR(t.Ring.front().R2, 351.8367, 1e-4);
    EXPECT_NEAR(t.Ring.back().R2, 5240, 1e-9);
    EXPECT_EQ(t.Sectors.front(), 10);
    EXPECT_EQ(t.Sectors[1], 13);
    EXPECT_EQ(t.Sectors.back(), 161);
    EXPECT_EQ(std::accumulate(t.Sectors.begin(), t.Sectors.end(), 0), 4200);
    EXPECT_EQ(t.Angles.SectorCount(), 4200u);

    const TPlaneTemplate inner = LayoutPlaneTemplate(0, 250, 100);
    EXPECT_EQ(inner.Rings, 2);
    EXPECT_EQ(inner.Segment, 125.0);
    EXPECT_EQ(inner.Sectors, (std::vector<int>{3, 6}));
    EXPECT_EQ(inner.Ring[0].R1, 0.0);
    EXPECT_EQ(inner.Ring[0].Rm, 62.5);

    // A zone narrower than one segment: one ring of its whole width.
    const TPlaneTemplate narrow = LayoutPlaneTemplate(250, 260, 30);
    EXPECT_EQ(narrow.Rings, 1);
    EXPECT_EQ(narrow.Segment, 10.0);
    EXPECT_EQ(narrow.Ring[0].R2, 260.0);
    EXPECT_EQ(narrow.Sectors, (std::vector<int>{81}));  // floor(pi · 260 / 10)

    // A ring whose sector count would exceed an int keeps the largest one.
    const TPlaneTemplate far = LayoutPlaneTemplate(1e12, 1e12 + 100, 100);
    EXPECT_EQ(far.Sectors, (std::vector<int>{INT_MAX}));
}

TEST(TemplatePlane, TheLayoutLeavesTheFloatingPointFlagsToTheFrame)
{
    // A flag that earlier, unrelated work left raised: the layout is laid
    // out as ever and the flag is still there for its owner.
    volatile double zero = 0;
    volatile double infinite = 1 / zero;
    (void)infinite;
    TPlaneTemplate t;
    ASSERT_NO_THROW(t = LayoutPlaneTemplate(250, 5240, 100));
    EXPECT_EQ(t.Rings, 49);
    EXPECT_EQ(t.Angles.SectorCount(), 4200u);
    EXPECT_TRUE(platform::FloatingPointErrorRaised());
    platform::ClearFloatingPointErrors();

    // A fault of the layout's own, a zero segment: no ring, and its flag is
    // left raised.
    EXPECT_EQ(LayoutPlaneTemplate(250, 5240, 0).Rings, 0);
    EXPECT_TRUE(platform::FloatingPointErrorRaised());
    platform::ClearFloatingPointErrors();

    // Through the frame every such fault ends the call with its error before
    // any result file exists. A segment so small that the ring count
    // overflows, and a segment that is no number, as well; an infinite zone
    // over a finite segment gives an infinite ring count with no flag
    // raised: the frame refuses its distance, so no row of 0 is written.
    struct Case {
        double Inner, Segment;
        const char* Message;
    };
    const Case cases[] = {
        {250, 0, "Floating point division by zero"},
        {250, 1e-320, "Floating point overflow"},
        {250, NAN, "Invalid floating point operation"},
        {-INFINITY, 100, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        TPlaneCall call(Flat400, "10000 10000 A 400\r\n");
        call.Settings.Inner = c.Inner;
        call.Args.Segment = c.Segment;
        try {
            call.Run();
            ADD_FAILURE() << "no exception: " << c.Segment;
        } catch (const platform::EMathError& e) {
            EXPECT_EQ(e.Message(), c.Message) << c.Segment;
        }
        EXPECT_FALSE(call.Window.Showing) << c.Segment;
        EXPECT_TRUE(call.Fields.OutFileName.empty()) << c.Segment;
        EXPECT_FALSE(std::filesystem::exists(call.Dir.Path("stations_ntc2_250_5240.dat"))) << c.Segment;
    }
}

TEST(TemplatePlane, AnnularSectorColumnAgainstTheIntegralOfItsKernel)
{
    // The vertical attraction at the origin of the masses between radii r1
    // and r2, over an angle dTheta and from the origin's level down to depth
    // d: G rho dTheta ∫∫ z r / (r² + z²)^(3/2) dz dr.
    const zonetest::TGaussLegendre gauss(20);
    struct Case {
        double Rho, DTheta, R1, R2, D;
    };
    const Case cases[] = {{2.67, 0.628, 250, 351.84, 150},  {1.0, 0.0390, 5138, 5240, 900},
                          {2.2, 0.4833, 351.84, 453.7, 2.5}, {2.67, 1.0, 100, 200, -80}};
    for (const Case& c : cases) {
        const double depth = std::fabs(c.D);
        const double integral = gauss.Integrate(
            [&](double r) {
                return gauss.Integrate([&](double z) { return z * r / std::pow(r * r + z * z, 1.5); }, 0, depth);
            },
            c.R1, c.R2);
        const double expected = G * c.Rho * c.DTheta * integral;
        EXPECT_NEAR(AnnularSectorAttraction(c.Rho, c.DTheta, c.R1, c.R2, c.D), expected, 1e-12 * std::fabs(expected))
            << c.R1 << " " << c.D;
    }
    // From the axis (r1 = 0) over the whole circle: the cylinder of radius b
    // and height t seen from the centre of its top, 2 pi G rho (t + b − √(b² + t²)).
    const double b = 250, t = 120;
    EXPECT_NEAR(AnnularSectorAttraction(2.67, 2 * PI, 0, b, t), 2 * PI * G * 2.67 * (t + b - std::sqrt(b * b + t * t)),
                1e-13);
    EXPECT_EQ(AnnularSectorAttraction(2.67, 1, 100, 200, 0), 0.0);
}

TEST(TemplatePlane, FlatTerrainAtTheStationsHeightGivesNoCorrectionAndTheRingCylinder)
{
    TPlaneGrid flat(Flat400);
    const TPlaneTemplate t = LayoutPlaneTemplate(250, 5240, 100);
    const TTemplateSums at = PlaneTemplateSums(t, flat.Lookup(), 10000, 10000, 400);
    EXPECT_NEAR(at.T, 0, 1e-12);
    // The plateau seen from its top: the ring cylinder of height 400.
    EXPECT_NEAR(at.Nte, RingCylinder(2.67, 250, 5240, 400, 400), 1e-11);
    // From 100 m above it: NTE2 the ring cylinder below, T2 the empty ring
    // of 100 m between the terrain and the point.
    const TTemplateSums above = PlaneTemplateSums(t, flat.Lookup(), 10000, 10000, 500);
    EXPECT_NEAR(above.Nte, RingCylinder(2.67, 250, 5240, 500, 400), 1e-11);
    EXPECT_NEAR(above.T, RingCylinder(2.67, 250, 5240, 100, 100), 1e-11);
    EXPECT_GT(above.T, 0);
    // From below the plateau's top the masses above pull up.
    const TTemplateSums below = PlaneTemplateSums(t, flat.Lookup(), 10000, 10000, 300);
    EXPECT_NEAR(below.Nte, RingCylinder(2.67, 250, 5240, 300, 300) - RingCylinder(2.67, 250, 5240, 100, 100), 1e-11);
    EXPECT_NEAR(below.T, RingCylinder(2.67, 250, 5240, 100, 100), 1e-11);
}

TEST(TemplatePlane, SumsOverARidgedTerrainAgainstTheReferenceSums)
{
    // A terrain that rises towards +x and, past a ridge line, towards +y:
    // no symmetry of the template hides a wrong sector angle, radius, count
    // or axis. The expected sums are those of tests/zones/template_reference.py.
    TPlaneGrid ridged(Ridged);
    const TPlaneTemplate t = LayoutPlaneTemplate(250, 5240, 100);
    struct Case {
        double H, Nte, T;
    };
    const Case cases[] = {{800, 43.1199717546584, 15.9248556470369}, {1300, 76.2975759480913, 26.1303543170325}};
    for (const Case& c : cases) {
        const TTemplateSums s = PlaneTemplateSums(t, ridged.Lookup(2.67), 10000, 10000, c.H);
        EXPECT_NEAR(s.Nte, c.Nte, 1e-10 * c.Nte) << c.H;
        EXPECT_NEAR(s.T, c.T, 1e-10 * c.T) << c.H;
    }
    // Through the frame, from a station off the diagonal at its height as read.
    TPlaneCall call(Ridged, "10200 9900 A 800\r\n");
    ASSERT_TRUE(call.Run());
    const std::vector<std::string> rows = call.ResultRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(zonetest::Fields(rows[0]).at(6), "40.3643");
    EXPECT_EQ(zonetest::Fields(rows[0]).at(7), "18.6806");
}

TEST(TemplatePlane, HeightZeroAndTerrainBelowZero)
{
    TPlaneGrid flat([](double, double) { return -50; });
    const TPlaneTemplate t = LayoutPlaneTemplate(250, 5240, 100);
    // A computation height of exactly 0 skips the sums, over terrain above
    // it as well.
    TPlaneGrid high(Flat400);
    for (TPlaneGrid* terrain : {&flat, &high}) {
        const TTemplateSums zero = PlaneTemplateSums(t, terrain->Lookup(), 10000, 10000, 0);
        EXPECT_EQ(zero.Nte, 0.0);
        EXPECT_EQ(zero.T, 0.0);
    }
    // Terrain below 0 counts as 0: nothing in NTE2, the whole column to h in T2.
    const TTemplateSums s = PlaneTemplateSums(t, flat.Lookup(), 10000, 10000, 200);
    EXPECT_EQ(s.Nte, 0.0);
    EXPECT_NEAR(s.T, RingCylinder(2.67, 250, 5240, 200, 200), 1e-11);
}

TEST(TemplatePlane, ComputationHeightsBelowZeroAreSummedLikeThoseAbove)
{
    // Only a height of exactly 0 skips the sums; a station below sea level,
    // or the lower points around a low station, see the masses above them.
    // C(d): the flat ring slab of thickness d with a face at the point's
    // level, above it or below it alike.
    const auto slab = [](double d) { return RingCylinder(2.67, 250, 5240, d, d); };
    const TPlaneTemplate t = LayoutPlaneTemplate(250, 5240, 100);
    // Terrain at 0, or below 0 (counted as 0), and the point 150 m below it:
    // no terrain between 0 and the surface, T2 the slab between the point
    // and the surface.
    TPlaneGrid sea([](double, double) { return 0; });
    TPlaneGrid lake([](double, double) { return -50; });
    for (TPlaneGrid* terrain : {&sea, &lake}) {
        const TTemplateSums s = PlaneTemplateSums(t, terrain->Lookup(), 10000, 10000, -150);
        EXPECT_EQ(s.Nte, 0.0);
        EXPECT_NEAR(s.T, slab(150), 1e-11);
        EXPECT_GT(s.T, 0.01);
    }
    // A plateau of 400 m seen from 100 m below 0: all of it above the point
    // pulls up, NTE2 = C(100) - C(500); T2 the 500 m between the point and
    // the surface.
    TPlaneGrid plateau(Flat400);
    const TTemplateSums below = PlaneTemplateSums(t, plateau.Lookup(), 10000, 10000, -100);
    EXPECT_NEAR(below.Nte, slab(100) - slab(500), 1e-11);
    EXPECT_NEAR(below.T, slab(500), 1e-11);
    EXPECT_LT(below.Nte, -0.1);

    // Through the frame: a station at -20 m on a floor of 200 m, with one
    // point 100 m around it: rows at -120, -20 and 80 m, NTE2 = C(|h|) -
    // C(|h - 200|) and T2 = C(|h - 200|).
    TPlaneCall call([](double, double) { return 200; }, "10000 10000 A -20\r\n");
    call.Settings.Increment = 100;
    call.Settings.PointsAround = 1;
    ASSERT_TRUE(call.Run());
    const std::vector<std::string> rows = call.ResultRows();
    ASSERT_EQ(rows.size(), 3u);
    const double heights[] = {-120, -20, 80};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double h = heights[i];
        EXPECT_EQ(zonetest::Field(rows[i], 4), h);
        EXPECT_NEAR(zonetest::Field(rows[i], 6), slab(std::fabs(h)) - slab(std::fabs(h - 200)), 1e-4) << h;
        EXPECT_NEAR(zonetest::Field(rows[i], 7), slab(std::fabs(h - 200)), 1e-4) << h;
    }
}

TEST(TemplatePlane, SectorTableAndSectorsComputedInPlaceAgreeBitForBit)
{
    TPlaneGrid rough([](double x, double y) { return 500 + 80 * std::sin(x / 700) * std::cos(y / 450); });
    const TPlaneTemplate table = LayoutPlaneTemplate(250, 5240, 100);
    const TPlaneTemplate inPlace = LayoutPlaneTemplate(250, 5240, 100, 0);
    ASSERT_EQ(inPlace.Angles.Ring(0), nullptr);
    ASSERT_NE(table.Angles.Ring(0), nullptr);
    for (double h : {420.0, 560.0}) {
        const TTemplateSums a = PlaneTemplateSums(table, rough.Lookup(), 10050, 9930, h);
        const TTemplateSums b = PlaneTemplateSums(inPlace, rough.Lookup(), 10050, 9930, h);
        EXPECT_EQ(a.Nte, b.Nte);
        EXPECT_EQ(a.T, b.T);
    }
}

TEST(TemplatePlane, SectorsTakeTheirDensityFromTheDensityGrid)
{
    // A density grid of 2.0 in the elevation grid's type gives the sums of a
    // constant density of 2.0.
    TPlaneGrid rough([](double x, double y) { return 500 + 0.01 * x - 0.005 * y; });
    TPlaneGrid density([](double, double) { return 2.0; });
    TCoordinate engine;
    const TPlaneTemplate t = LayoutPlaneTemplate(250, 5240, 100);
    for (int densityType : {UserType, 3}) {  // the user type, or the grid's own type
        TTemplateLookup look = rough.Lookup();
        look.GridType = 3;
        look.UseDensityGrid = true;
        look.DensityGrid = &density.Grid;
        look.DensityGridType = densityType;
        look.Engine = &engine;
        const TTemplateSums grid = PlaneTemplateSums(t, look, 10000, 10000, 520);
        const TTemplateSums constant = PlaneTemplateSums(t, rough.Lookup(2.0), 10000, 10000, 520);
        EXPECT_NEAR(grid.Nte, constant.Nte, 1e-12 * std::fabs(constant.Nte));
        EXPECT_NEAR(grid.T, constant.T, 1e-12 * std::fabs(constant.T));
    }
    // An ETRS89 density grid for an S-JTSK03 elevation grid: each sector's
    // point is converted. The grid holds 2.0 around Slovakia and 50 on its
    // border nodes, so that a point looked up unconverted (far outside) would
    // take another density.
    zonetest::TGridInMemory jtsk(121, 121, -526000, -1216000, 100,
                                 [](double x, double y) { return 500 + 0.01 * (x + 526000) - 0.005 * (y + 1216000); });
    zonetest::TGridInMemory etrs(13, 11, 16.0, 46.0, 0.5, [](double lon, double lat) {
        const bool border = lon < 16.25 || lon > 21.75 || lat < 46.25 || lat > 50.75;
        return border ? 50.0 : 2.0;
    });
    TTemplateLookup look = jtsk.Lookup(Sjtsk03Type, 2.67);
    look.UseDensityGrid = true;
    look.DensityGrid = &etrs.Grid;
    look.DensityGridType = Etrs89Type;
    look.Engine = &engine;
    const TTemplateSums converted = PlaneTemplateSums(t, look, -520000, -1210000, 650);
    const TTemplateSums constant = PlaneTemplateSums(t, jtsk.Lookup(Sjtsk03Type, 2.0), -520000, -1210000, 650);
    EXPECT_NEAR(converted.Nte, constant.Nte, 1e-12 * std::fabs(constant.Nte));
    EXPECT_NEAR(converted.T, constant.T, 1e-12 * std::fabs(constant.T));
}

TEST(TemplatePlane, CalcT2ThroughTheFrameWritesTheRingCylinder)
{
    TPlaneCall call(Flat400, "10000 10000 A 400\r\n9000 11000 B 400\r\n");
    call.Settings.Increment = 100;  // rows at 400 and 500 m
    ASSERT_TRUE(call.Run());
    const std::vector<std::string> rows = call.ResultRows();
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double z = i % 2 == 0 ? 400 : 500;
        EXPECT_EQ(zonetest::Field(rows[i], 4), z);
        EXPECT_NEAR(zonetest::Field(rows[i], 6), RingCylinder(2.67, 250, 5240, z, 400), 1e-4);
        EXPECT_NEAR(zonetest::Field(rows[i], 7), z == 400 ? 0 : RingCylinder(2.67, 250, 5240, 100, 100), 1e-4);
    }
    EXPECT_EQ(call.Fields.OutFileName, call.Dir.Path("stations_ntc2_250_5240.dat"));
    EXPECT_FALSE(call.Window.Showing);
}
