// Zones T31 and T32 by triangular prisms: the computation point, uniform
// terrain against the closed form of a spherical ring, terrain at the
// computation height, the template method on smooth terrain and on terrain
// with nodes at sea level, and whole calls through the frame with their
// cancel questions and result file.
#include "grids/Gridimport.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/Quadrature.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/PrismSphere.h"
#include "zones/TemplateSphere.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace zones;

namespace {

using C = TZoneComputation;
constexpr double PI = 3.141592653589793;
constexpr double R = 6371001.0;
constexpr double Rho = 2.67;
constexpr double Arc30 = 30.0 / 3600;
constexpr std::size_t PrismHeaderLines = 15;  // no segment line for the prisms

// The closed-form double primitive over the radius r' of the masses and the
// angular distance psi of the vertical attraction kernel
// (r - r' cos psi) r'^2 sin psi / l^3 at radius r on the station's axis.
double F(double psi, double rp, double r)
{
    const double c = std::cos(psi);
    const double m = r * r - 2 * r * rp * c + rp * rp;
    const double l = m > 0 ? std::sqrt(m) : 0;
    const double p = rp * rp / (3 * r * r) + rp * c / (3 * r) + c * c - 2.0 / 3;
    const double q = r * (c * c * c - c);
    const double g = 2 * l + 2 * (rp - r * c);
    return p * l + q * (g > 0 ? std::log(g) : 0);
}

// The downward attraction [mGal] at radius r on the axis of the ring of a
// spherical shell of density rho between the radii r1 < r2 and the angular
// radii psi1 < psi2: 2 pi G rho times the double integral of the kernel.
double Ring(double psi1, double psi2, double r1, double r2, double r, double rho = Rho)
{
    const double integral = (F(psi2, r2, r) - F(psi1, r2, r)) - (F(psi2, r1, r) - F(psi1, r1, r));
    return 2 * PI * 6.673e-11 * rho * 1000 * 1e5 * integral;
}

// The chords that bound the clipped pieces stand for the circles' arcs. A
// chord of length L across a circle of radius rho on the sphere cuts off a
// segment of area about L^3 / (12 rho); the chords along the circle add up
// to its length 2 pi rho, so the area between the polygon and the circle is
// about pi L^2 / 6, L at most a cell's diagonal. Inside the outer circle it
// is missing, inside the inner one it is added: the estimate weighs each by
// the attraction per area of the layer (r1 to r2) at its circle.
double ChordError(double psi1, double psi2, double r1, double r2, double r, double lat0, double cell)
{
    const double dy = cell * PI / 180 * R, dx = dy * std::cos(lat0 * PI / 180);
    const double diagonalSq = dx * dx + dy * dy;
    auto perArea = [&](double psi) {
        const double dpsi = 1e-5;
        const double area = 2 * PI * R * R * (std::cos(psi) - std::cos(psi + dpsi));
        return std::fabs(Ring(psi, psi + dpsi, r1, r2, r)) / area;
    };
    return PI * diagonalSq / 6 * (perArea(psi1) + perArea(psi2));
}

// Smooth synthetic terrain over ETRS89 degrees, 100 .. 1300 m.
double Smooth(double lon, double lat)
{
    return 700 + 400 * std::sin(9 * lon) * std::cos(7 * lat) + 200 * std::cos(13 * lon - 5 * lat);
}

// One call on a longitude/latitude grid of 30 seconds around 19 E, 48.5 N,
// wide enough for a zone of up to 40 km.
struct TPrismCall {
    zonetest::TTempDir Dir;
    std::string Grid = Dir.Path("terrain.grd");
    std::string Data = Dir.Path("stations.dat");
    TZoneArguments Args;
    TRunSettings Settings;
    TProgressFields Fields;
    zonetest::TWindowProbe Window;

    TPrismCall(const std::function<double(double, double)>& terrain, const std::string& stations)
    {
        zonetest::WriteGrid(Grid, 181, 121, 18.25, 48.0, Arc30, terrain);
        zonetest::WriteText(Data, stations);
        Args = {Data, Etrs89Type, Grid, 0, 0, 0};  // bilinear
        Settings.Inner = 5240;
        Settings.Outer = 28800;
        Settings.ConstDensity = Rho;
        Settings.DataCoordText = "ETRS89 (lon, lat)";
        Settings.FormatText = "Surfer 6 binary";
        Settings.InterpText = "Bilinear interpolation";
    }
    bool Run(C zone = C::T31Prisms) { return RunSphericalPrisms(zone, Args, Settings, Fields, Window.Hooks()); }
    std::vector<std::string> Rows() const { return zonetest::Rows(Fields.OutFileName, PrismHeaderLines); }
};

const char* const TwoStations = "19.0 48.5 A 400\r\n19.05 48.45 B 400\r\n";

}  // namespace

TEST(PrismSphere, ComputationPointOnTheStationsRadius)
{
    TPrismSettings s;
    SetComputationPoint(s, 90, 17.3, 250);
    EXPECT_EQ(s.U[0], 0.0);
    EXPECT_EQ(s.U[1], 0.0);
    EXPECT_EQ(s.U[2], 1.0);
    EXPECT_EQ(s.P[2], R + 250);
    EXPECT_EQ(s.Hc, 250);
    SetComputationPoint(s, 0, 0, 0);
    EXPECT_NEAR(s.U[0], -1, 1e-15);
    EXPECT_NEAR(s.U[1], 0, 1e-15);
    EXPECT_NEAR(s.U[2], 0, 1e-15);
    // The point lies at R + h from the centre, on the sphere for h = 0.
    for (double h : {0.0, 812.5}) {
        SetComputationPoint(s, 48.7, 19.2, h);
        EXPECT_NEAR(std::hypot(s.P[0], s.P[1], s.P[2]), R + h, 1e-8);
        EXPECT_NEAR(s.P[2], (R + h) * std::sin(48.7 * PI / 180), 1e-8);
    }
}

// A plateau of 500 m over the whole ring: NTE is the ring of the shell from
// the sphere to 500 m, T the empty shell between the plateau and a point
// above it, both within the chords' error; at the plateau's height T is 0.
TEST(PrismSphere, UniformTerrainGivesTheSphericalRingThroughTheWholeComputation)
{
    const double h = 500;
    TPrismCall call([h](double, double) { return h; }, "19.0 48.5 A 500\r\n");
    call.Settings.Increment = 300;  // rows at 500 and 800 m
    ASSERT_TRUE(call.Run());
    const std::vector<std::string> rows = call.Rows();
    ASSERT_EQ(rows.size(), 2u);
    const double psi1 = 5240 / R, psi2 = 28800 / R;
    for (const std::string& row : rows) {
        const double hc = zonetest::Field(row, 4);
        const double nte = Ring(psi1, psi2, R, R + h, R + hc);
        const double t = hc == h ? 0 : Ring(psi1, psi2, R + h, R + hc, R + hc);
        const double nteError = ChordError(psi1, psi2, R, R + h, R + hc, 48.5, Arc30);
        // The estimate is below one per cent of the value, and the row lies
        // within it (and within the row's four decimals).
        EXPECT_LT(nteError, 0.01 * nte);
        EXPECT_NEAR(zonetest::Field(row, 6), nte, nteError + 5e-5) << hc;
        EXPECT_NEAR(zonetest::Field(row, 7), t, ChordError(psi1, psi2, R + h, R + hc, R + hc, 48.5, Arc30) + 5e-5)
            << hc;
    }
    EXPECT_EQ(zonetest::Field(rows[0], 4), 500);
    EXPECT_EQ(zonetest::Field(rows[1], 4), 800);
}

// Subzones narrower than a cell's diagonal, as a user types them, through
// the whole computation: a layer of 500 m, the station at 800 m on a grid
// node, rings of 160 and 200 m (T31) and of 600 m (T32). Each row's NTE is
// the closed form of its shell segment (tests/zones/shell_segment_reference.py)
// within the straight chords' error, which for the station on a node reaches
// 1.7 % of the 160 m ring (SphericalPrismsTest predicts it cell by cell), and
// the two subzones' rows add up to the row of the ring they make up, within
// the rows' four decimals.
TEST(PrismSphere, NarrowSubzonesMatchTheShellSegmentAndAddUp)
{
    struct TSubzone {
        C Zone;
        double Inner, Outer, Exact;
    };
    const TSubzone subzones[] = {
        {C::T31Prisms, 5240, 5400, 0.17143266359266991},
        {C::T31Prisms, 5400, 5600, 0.20081507323444427},
        {C::T31Prisms, 5240, 5600, 0.37224773682711418},
        {C::T32Prisms, 28800, 29400, 0.024431042662878519},
    };
    double nte[std::size(subzones)] = {};
    for (std::size_t k = 0; k < std::size(subzones); ++k) {
        const TSubzone& z = subzones[k];
        TPrismCall call([](double, double) { return 500; }, "19.3 48.7 S 800\r\n");
        ASSERT_TRUE(RunSphericalPrisms(z.Zone, call.Args, call.Settings, z.Inner, z.Outer, call.Fields,
                                       call.Window.Hooks()));
        const std::vector<std::string> rows = call.Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(zonetest::Field(rows[0], 4), 800);
        nte[k] = zonetest::Field(rows[0], 6);
        EXPECT_NEAR(nte[k], z.Exact, 0.02 * z.Exact + 5e-5) << z.Inner << " - " << z.Outer;
        // T: the empty shell segment between the layer and the station's height.
        const double t = Ring(z.Inner / R, z.Outer / R, R + 500, R + 800, R + 800);
        EXPECT_NEAR(zonetest::Field(rows[0], 7), t, 0.02 * t + 5e-5) << z.Inner << " - " << z.Outer;
    }
    EXPECT_NEAR(nte[0] + nte[1], nte[2], 1.5e-4);
}

// Terrain everywhere at the computation height: the cap prisms are the
// terrain prisms, so T = cap - topo vanishes within rounding: the two sums of
// thousands of prisms each carry a rounding error of a few units in 1e-16 of
// their running value per term.
TEST(PrismSphere, TerrainAtTheComputationHeightGivesNoCorrection)
{
    zonetest::TGridInMemory level(181, 121, 18.25, 48.0, Arc30, [](double, double) { return 640; });
    TPrismSettings s;
    s.Grid = &level.Grid;
    s.PsiIn = 5240 / R;
    s.PsiOut = 28800 / R;
    s.Density = Rho;
    TPrismWorkspace w;
    double nte = 0, t = 1;
    ASSERT_TRUE(SphericalPrismSums(s, w, 48.5, 19.0, 640, nte, t));
    EXPECT_GT(nte, 1);
    EXPECT_NEAR(t, 0, 1e-12 * nte);
    // Computed again after another height, from buffers reset in between.
    double other, otherT;
    ASSERT_TRUE(SphericalPrismSums(s, w, 48.5, 19.0, 900, other, otherT));
    double again, againT;
    ASSERT_TRUE(SphericalPrismSums(s, w, 48.5, 19.0, 640, again, againT));
    EXPECT_EQ(again, nte);
    EXPECT_EQ(againT, t);
}

namespace {

// The same stations and terrain by the template method (a segment of
// `segment` seconds) and by the prisms: NTE and T of every row.
struct TBothMethods {
    std::vector<std::string> Template, Prisms;
};

TBothMethods BothMethods(const std::function<double(double, double)>& terrain, double segment,
                         const std::function<void(TRunSettings&)>& adjust = {})
{
    TPrismCall call(terrain, TwoStations);
    call.Settings.Increment = 250;
    call.Settings.UseInterpolatedHeight = true;  // rows at the terrain and 250 m above it
    if (adjust) adjust(call.Settings);
    TBothMethods both;
    call.Args.Segment = segment;
    EXPECT_TRUE(RunTemplateSphere(C::T31Template, call.Args, call.Settings, call.Fields, call.Window.Hooks()));
    both.Template = zonetest::Rows(call.Fields.OutFileName, PrismHeaderLines + 1);
    call.Args.Segment = 0;
    EXPECT_TRUE(call.Run());
    both.Prisms = call.Rows();
    return both;
}

}  // namespace

TEST(PrismSphere, AgreesWithTheTemplateMethodOnSmoothTerrain)
{
    const TBothMethods both = BothMethods(Smooth, 10);
    ASSERT_EQ(both.Template.size(), 4u);
    ASSERT_EQ(both.Prisms.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(zonetest::Field(both.Prisms[i], 4), zonetest::Field(both.Template[i], 4));
        for (std::size_t column : {6u, 7u}) {
            const double expected = zonetest::Field(both.Template[i], column);
            EXPECT_GT(std::fabs(expected), 0.1) << i << " " << column;
            EXPECT_NEAR(zonetest::Field(both.Prisms[i], column), expected, 0.01 * std::fabs(expected))
                << i << " " << column;
        }
    }
}

// Every other column of nodes at sea level: every triangle has a corner at
// height 0, and so every prism a side edge of length 0. The prisms still
// count the mass above their other corners. The terrain is the ridged one
// that the template method interpolates bilinearly between the same nodes;
// and since the ridges (about 1.1 km apart) are narrow against the distances
// of the ring, they attract as a layer from 0 to 800 m whose density falls
// linearly to 0 at the top, in which every height z is filled in the share
// (800 - z) / 800 of the area: the mean over the top t in 0 .. 800 m of the
// rings of the shell from the sphere up to t.
TEST(PrismSphere, NodesAtSeaLevelKeepTheMassOfTheOtherCorners)
{
    auto ridges = [](double lon, double) {
        const long column = std::lround((lon - 18.25) / Arc30);
        return column % 2 == 0 ? 800.0 : 0.0;
    };
    const TBothMethods both = BothMethods(ridges, 3);
    ASSERT_EQ(both.Prisms.size(), 4u);
    const double psi1 = 5240 / R, psi2 = 28800 / R;
    for (std::size_t i = 0; i < 4; ++i) {
        const double nte = zonetest::Field(both.Prisms[i], 6);
        EXPECT_NEAR(nte, zonetest::Field(both.Template[i], 6), 0.01 * nte) << i;
        const double hc = zonetest::Field(both.Prisms[i], 4);
        const zonetest::TGaussLegendre gauss(8);
        const double layer =
            gauss.Integrate([&](double top) { return Ring(psi1, psi2, R, R + top, R + hc); }, 0, 800, 4) / 800;
        EXPECT_NEAR(nte, layer, 0.01 * layer) << i;
    }
}

TEST(PrismSphere, ResultFileOfBothZones)
{
    struct Case {
        C Zone;
        double Inner, Outer;
        const char* File;
        const char* Caption;
        const char* ColumnLine;
    };
    const Case cases[] = {
        {C::T31Prisms, 5240, 28800, "stations_ntc31_5240_28800.dat", "T31 ( 5240.00 - 28800.00 m)",
         "           X            Y      Point          H         Hc       H-Hi        NTE31          T31"},
        {C::T32Prisms, 28800, 40000, "stations_ntc32_28800_40000.dat", "T32 (28800.00 - 40000.00 m)",
         "           X            Y      Point          H         Hc       H-Hi        NTE32          T32"},
    };
    for (const Case& c : cases) {
        TPrismCall call([](double, double) { return 400; }, TwoStations);
        // The window's arguments stand in the run parameters' distances.
        call.Settings.Inner = 1;
        call.Settings.Outer = 2;
        call.Settings.Increment = 100;
        testsupport::DialogScript script;
        ASSERT_TRUE(RunSphericalPrisms(c.Zone, call.Args, call.Settings, c.Inner, c.Outer, call.Fields,
                                       call.Window.Hooks()));
        EXPECT_TRUE(script.Messages().empty());
        EXPECT_EQ(call.Fields.OutFileName, call.Dir.Path(c.File));
        EXPECT_EQ(call.Window.Caption, c.Caption);
        EXPECT_FALSE(call.Window.Showing);
        EXPECT_EQ(call.Window.Max, 2);
        EXPECT_EQ(call.Window.Position, 2);
        const std::vector<std::string> lines = zonetest::ReadLines(call.Fields.OutFileName);
        ASSERT_EQ(lines.size(), PrismHeaderLines + 4);
        EXPECT_EQ(lines[0], std::string(77, '-'));
        const std::vector<std::string> header(lines.begin() + 1, lines.begin() + 14);
        EXPECT_EQ(header, (std::vector<std::string>{
                              "Data name.............: " + call.Data,
                              "Data coordinate.......: ETRS89 (lon, lat)",
                              "Use const density.....: 2.670000 [g.cm-3]",
                              "Increment [m].........: 100.000000",
                              "Use interpolate height: NO",
                              "Grid name.............: " + call.Grid,
                              "Grid coordinate.......: WGS84",
                              "Grid type.............: Surfer 6 binary",
                              "Interpolation method..: Bilinear interpolation",
                              "Inner distance [m]....: " + std::string(c.Inner == 5240 ? "5240" : "28800") + ".000000",
                              "Outer distance [m]....: " + std::string(c.Outer == 28800 ? "28800" : "40000") + ".000000",
                              "Calculation method....: Triangular prisms method",
                              std::string(77, '-'),
                          }));
        EXPECT_EQ(lines[14], c.ColumnLine);
        // Two rows a station, at H and H + 100, on a plateau at H: T 0, then
        // the empty shell of 100 m.
        const double psi1 = c.Inner / R, psi2 = c.Outer / R;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string& row = lines[PrismHeaderLines + i];
            EXPECT_EQ(row.substr(0, 36), i < 2 ? " 19.00000000  48.50000000          A"
                                               : " 19.05000000  48.45000000          B");
            const double hc = i % 2 == 0 ? 400 : 500;
            EXPECT_EQ(zonetest::Field(row, 3), 400);
            EXPECT_EQ(zonetest::Field(row, 4), hc);
            EXPECT_EQ(zonetest::Field(row, 5), 0);  // H - Hi
            const double t = hc == 400 ? 0 : Ring(psi1, psi2, R + 400, R + 500, R + 500);
            EXPECT_NEAR(zonetest::Field(row, 7), t, ChordError(psi1, psi2, R + 400, R + 500, R + 500, 48.5, Arc30) + 5e-5)
                << i;
        }
    }
}

namespace {

// The calls of "process pending messages" in a call of one computation
// height a station: one after the progress bar is set, then per station one
// after each cell, one after its row and one at its end. Counted on an
// undisturbed call with the same files.
int CellsOfTheWindow(TPrismCall& call, int stations)
{
    testsupport::DialogScript script;
    EXPECT_TRUE(call.Run());
    const int calls = script.ProcessMessagesCalls();
    EXPECT_EQ((calls - 1) % stations, 0);
    return (calls - 1) / stations - 2;
}

std::string FileText(const std::string& path)
{
    std::string text;
    for (const std::string& line : zonetest::ReadLines(path)) text += line + "\n";
    return text;
}

}  // namespace

TEST(PrismSphere, CancelInsideTheCellLoopEndsTheRun)
{
    TPrismCall call(Smooth, TwoStations);
    const int cells = CellsOfTheWindow(call, 2);
    ASSERT_GT(cells, 1000);
    const std::string undisturbed = FileText(call.Fields.OutFileName);
    const int secondCellOfB = 1 + (cells + 2) + 2;

    // Yes: false at once, the row of station A kept, none of B.
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(secondCellOfB, [&] { call.Fields.CancelRequested = 1; });
        script.AnswerConfirm(true);
        EXPECT_FALSE(call.Run());
        EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{CancelQuestion}));
        EXPECT_EQ(script.ProcessMessagesCalls(), secondCellOfB);
        EXPECT_FALSE(call.Window.Showing);
        const std::vector<std::string> rows = call.Rows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(zonetest::Fields(rows[0]).at(2), "A");
    }
    // No: the cells go on, and the file is as if nothing had happened.
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(secondCellOfB, [&] { call.Fields.CancelRequested = 1; });
        script.OnProcessMessages(7, [&] { call.Fields.CancelRequested = 1; });
        script.AnswerConfirm(false);
        script.AnswerConfirm(false);
        EXPECT_TRUE(call.Run());
        EXPECT_EQ(script.Confirmations().size(), 2u);
        EXPECT_EQ(call.Fields.CancelRequested, 0);
        EXPECT_EQ(FileText(call.Fields.OutFileName), undisturbed);
    }
    // The program closing inside the cells: false without a question.
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(5, [&] { call.Fields.AbortRequested = 1; });
        EXPECT_FALSE(call.Run());
        EXPECT_TRUE(script.Confirmations().empty());
        EXPECT_EQ(script.ProcessMessagesCalls(), 5);
        EXPECT_TRUE(call.Rows().empty());
        EXPECT_FALSE(call.Window.Showing);
    }
}

TEST(PrismSphere, CancelAfterARowOrAtTheEndOfAStationEndsOnlyTheCall)
{
    TPrismCall call(Smooth, TwoStations);
    const int cells = CellsOfTheWindow(call, 2);
    const int afterRowOfA = 1 + cells + 1;
    // After a row: the question, and Yes ends the call with true.
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(afterRowOfA, [&] { call.Fields.CancelRequested = 1; });
        script.AnswerConfirm(true);
        EXPECT_TRUE(call.Run());
        EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{CancelQuestion}));
        EXPECT_EQ(call.Rows().size(), 1u);
        EXPECT_FALSE(call.Window.Showing);
    }
    // At the end of a station: no question, true.
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(afterRowOfA + 1, [&] { call.Fields.CancelRequested = 1; });
        EXPECT_TRUE(call.Run());
        EXPECT_TRUE(script.Confirmations().empty());
        EXPECT_EQ(call.Rows().size(), 1u);
    }
}

// With a density grid every prism takes the grid's density at its top's
// centre, as every template sector takes it at its centre: the two methods
// agree, far from the sums with the station's density everywhere; the last
// column is the station's density, and no T is computed.
TEST(PrismSphere, WithADensityGridEveryPrismTakesItsOwnDensity)
{
    zonetest::TTempDir dir;
    const std::string path = dir.Path("density.grd");
    auto rho = [](double lon, double lat) { return 2.4 + 0.5 * std::sin(25 * lon) * std::cos(20 * lat); };
    zonetest::WriteGrid(path, 181, 121, 18.25, 48.0, Arc30, rho);
    TGridImport density;
    ASSERT_TRUE(density.LoadGrid(path, 0, 0, 0, 0, 0));
    const TBothMethods grid = BothMethods(Smooth, 10, [&](TRunSettings& s) {
        s.UseDensityGrid = true;
        s.DensityGrid = &density;
        s.DensityGridType = Etrs89Type;
        s.ConstDensityType = false;
        s.DensityGridText = path;
    });
    ASSERT_EQ(grid.Prisms.size(), 4u);
    const std::vector<std::string> constant = BothMethods(Smooth, 10).Prisms;  // density 2.67
    ASSERT_EQ(constant.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::vector<std::string> row = zonetest::Fields(grid.Prisms[i]);
        const double stationDensity = rho(std::stod(row[0]), std::stod(row[1]));
        EXPECT_NEAR(std::stod(row[7]), stationDensity, 1e-3) << i;
        const double nte = std::stod(row[6]);
        EXPECT_NEAR(nte, zonetest::Field(grid.Template[i], 6), 0.01 * nte) << i;
        // The same terrain with the station's density for every prism.
        const double uniform = zonetest::Field(constant[i], 6) * stationDensity / Rho;
        EXPECT_GT(std::fabs(nte - uniform), 0.03 * nte) << i;
    }
    std::vector<std::string> lines;
    {
        TPrismCall call(Smooth, TwoStations);
        call.Settings.UseDensityGrid = true;
        call.Settings.DensityGrid = &density;
        call.Settings.DensityGridType = Etrs89Type;
        call.Settings.ConstDensityType = false;
        call.Settings.DensityGridText = path;
        ASSERT_TRUE(call.Run());
        lines = zonetest::ReadLines(call.Fields.OutFileName);
    }
    EXPECT_EQ(lines[3], "Use density grid......: " + path);
    EXPECT_EQ(lines[14].substr(82), "           Di");
}

// Each failure shows its message once and ends the call with false, the
// window closed.
TEST(PrismSphere, FailuresEndTheCallWithFalse)
{
    // A density grid of the user type, which no conversion reaches from
    // ETRS89: refused before the scan.
    {
        TPrismCall call([](double, double) { return 400; }, TwoStations);
        TGridImport density;
        call.Settings.UseDensityGrid = true;
        call.Settings.DensityGrid = &density;
        call.Settings.DensityGridType = UserType;
        testsupport::DialogScript script;
        EXPECT_FALSE(call.Run());
        EXPECT_EQ(script.Messages(), (std::vector<std::string>{UserDensityGridOnSphereMessage}));
        EXPECT_FALSE(call.Window.Showing);
        EXPECT_EQ(call.Window.Count("show"), 1);
    }
    // A result file that cannot be created: two blanks before its path.
    {
        TPrismCall call([](double, double) { return 400; }, TwoStations);
        const std::string result = ResultFileName(call.Data, "_ntc31_", 5240, 28800);
        std::filesystem::create_directory(result);
        testsupport::DialogScript script;
        EXPECT_FALSE(call.Run());
        EXPECT_EQ(script.Messages(), (std::vector<std::string>{"Error by opening file  " + result}));
        EXPECT_FALSE(call.Window.Showing);
    }
    // An elevation grid that does not exist: the loader's message.
    {
        TPrismCall call([](double, double) { return 400; }, TwoStations);
        call.Args.GridFile = call.Dir.Path("missing.grd");
        testsupport::DialogScript script;
        EXPECT_FALSE(call.Run());
        ASSERT_FALSE(script.Messages().empty());
        EXPECT_EQ(script.Messages().front(), "Error by opening file " + call.Args.GridFile);
        EXPECT_FALSE(call.Window.Showing);
    }
}

// The window system may leave floating-point flags raised when it handles
// messages between two cells: they do not count against the row.
TEST(PrismSphere, FlagsRaisedByTheWindowSystemDoNotCount)
{
    TPrismCall call(Smooth, TwoStations);
    testsupport::DialogScript script;
    for (int n : {2, 3, 500}) script.OnProcessMessages(n, [] { std::feraiseexcept(FE_INVALID | FE_DIVBYZERO); });
    EXPECT_TRUE(call.Run());
    EXPECT_TRUE(script.Exceptions().empty());
    EXPECT_EQ(call.Rows().size(), 2u);
}
