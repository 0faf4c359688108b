// Zone T1 by both methods and zone T2 by triangular prisms through the frame:
// the result files on flat terrain, the stations whose model cannot be
// triangulated, the cancel questions of each computation, a height whose
// body cannot be computed, and point lists that cannot be allocated.
#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/PlanarClosedForms.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/DataFile.h"
#include "zones/PlanarStation.h"
#include "zones/T2Prisms.h"
#include "zones/ZoneT1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace zones;
using planartest::CirclePolygon;
using planartest::Cylinder;
using planartest::PolygonPrism;
using planartest::RingPrism;
using zonetest::Field;
using zonetest::Fields;

namespace {

using C = TZoneComputation;

// T1 by its two methods and T2 by prisms; the header has 15 lines.
constexpr std::size_t HeaderSize = 15;
const C PlanarComputations[] = {C::T1Polyhedral, C::T1Prisms, C::T2Prisms};

bool IsT1(C c) { return c != C::T2Prisms; }

// One call on flat terrain at 400 m: a 10 m grid from 9000 to 11000 m for T1
// and a 100 m grid from 0 to 20 km for T2, user coordinates, stations around
// (10000, 10000) standing on nodes.
struct TPlanarRun {
    zonetest::TTempDir Dir;
    std::string DataFile = Dir.Path("stations.dat");
    std::string T1Grid = Dir.Path("t1.grd");
    std::string T2Grid = Dir.Path("t2.grd");
    TZoneArguments Args;
    TRunSettings Settings;
    TProgressFields Fields;
    zonetest::TWindowProbe Window;

    TPlanarRun()
    {
        zonetest::WriteGrid(T1Grid, 201, 201, 9000, 9000, 10, [](double, double) { return 400; });
        zonetest::WriteGrid(T2Grid, 201, 201, 0, 0, 100, [](double, double) { return 400; });
        zonetest::WriteText(DataFile, "10000 10000 A 400\r\n10200 9900 B 400\r\n9800 10100 C 400\r\n");
        Args.DataFile = DataFile;
        Args.DataCoord = UserType;
        Args.GridCoord = UserGridListIndex;
        Settings.ConstDensity = 2.67;
        Settings.Increment = 70;  // rows at 400 and 470 m
    }

    // The zone's distances of the default subzones with an inner model.
    void Zone(C c)
    {
        Settings.Inner = IsT1(c) ? 100 : 250;
        Settings.Outer = IsT1(c) ? 250 : 5240;
        Settings.CalcMethodT1 = c == C::T1Prisms ? 0 : 1;
        Args.GridFile = IsT1(c) ? T1Grid : T2Grid;
    }

    bool Run(C c)
    {
        Zone(c);
        return c == C::T2Prisms ? RunT2Prisms(Args, Settings, Fields, Window.Hooks())
                                : RunZoneT1(Args, Settings, Fields, Window.Hooks());
    }

    std::vector<std::string> Rows() const { return zonetest::Rows(Fields.OutFileName, HeaderSize); }
};

const char* Name(C c) { return c == C::T1Polyhedral ? "T1 polyhedral" : c == C::T1Prisms ? "T1 prisms" : "T2 prisms"; }

}  // namespace

// The rows of every station and height against the prisms over the models'
// polygons (NTE from height 0, T from the computation height), to the
// rows' four decimals. With a density grid of 2.0 the corrections are those
// of the constant 2.0 and the last column is the station's density: the
// prisms take the grid's value, the polyhedral body the station's.
TEST(PlanarFrame, ResultFilesOfBothT1MethodsAndOfT2ByPrismsOnFlatTerrain)
{
    for (C c : PlanarComputations)
        for (bool densityGrid : {false, true}) {
            const std::string what = std::string(Name(c)) + (densityGrid ? " density grid" : " constant");
            TPlanarRun run;
            zonetest::TGridInMemory density(41, 41, 0, 0, 500, [](double, double) { return 2.0; });
            if (densityGrid) {
                run.Settings.UseDensityGrid = true;
                run.Settings.DensityGrid = &density.Grid;
                run.Settings.DensityGridType = UserType;
                run.Settings.ConstDensityType = false;
            }
            testsupport::DialogScript script;
            ASSERT_TRUE(run.Run(c)) << what;
            EXPECT_TRUE(script.Messages().empty()) << what;
            EXPECT_FALSE(run.Window.Showing);
            EXPECT_EQ(run.Window.Position, 3);

            const std::vector<std::string> lines = zonetest::ReadLines(run.Fields.OutFileName);
            ASSERT_EQ(lines.size(), HeaderSize + 6) << what;
            EXPECT_EQ(lines[12], c == C::T1Polyhedral ? "Calculation method....: Polyhedral body"
                                                      : "Calculation method....: Triangular prisms method");
            EXPECT_EQ(lines[14], std::string("           X            Y      Point          H         Hc       H-Hi ") +
                                     (IsT1(c) ? "        NTE1" : "        NTE2") +
                                     (densityGrid ? "           Di" : (IsT1(c) ? "           T1" : "           T2")))
                << what;
            EXPECT_EQ(run.Fields.OutFileName, run.Dir.Path(IsT1(c) ? "stations_ntc1_100_250.dat"
                                                                   : "stations_ntc2_250_5240.dat"));

            const double rho = densityGrid ? 2.0 : 2.67, inner = run.Settings.Inner, outer = run.Settings.Outer;
            const auto outerPolygon = IsT1(c) ? CirclePolygon(outer, 0.499, 0.00001) : CirclePolygon(outer, 0.5, 0);
            const auto innerPolygon = CirclePolygon(inner, IsT1(c) ? 0.499 : 0.5, 0);
            auto ring = [&](double z, double top) { return RingPrism(outerPolygon, innerPolygon, rho, z, top); };
            const std::vector<std::string> rows(lines.begin() + HeaderSize, lines.end());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const double h = i % 2 == 0 ? 400 : 470;
                EXPECT_EQ(Fields(rows[i]).at(2), std::string(1, static_cast<char>('A' + i / 2))) << what;
                EXPECT_EQ(Field(rows[i], 4), h) << what;
                const double nte = ring(h, 400);
                EXPECT_NEAR(Field(rows[i], 6), nte, 6e-5) << what << " " << i;
                if (densityGrid) {
                    EXPECT_EQ(Fields(rows[i]).at(7), "2.000") << what;
                } else if (c == C::T1Polyhedral) {
                    const double cylinders = Cylinder(rho, outer, h, h) - Cylinder(rho, inner, h, h);
                    EXPECT_NEAR(Field(rows[i], 7), cylinders - nte, 6e-5) << what << " " << i;
                } else {
                    EXPECT_NEAR(Field(rows[i], 7), ring(h, h) - nte, 6e-5) << what << " " << i;
                }
            }
        }
}

namespace {

// A station so far east (x = 2^70 − 2^60 m) that its zone circle, 250 m or
// 5240 m wide, collapses onto one line in double precision: x + R cos a is x
// for every a (a step of x is 2^17 m). Its model points are collinear, so
// DTRIS2 cannot triangulate them. The grid reaches it with five columns
// 2^69 m apart.
struct TFarStation : TPlanarRun {
    std::string FarGrid = Dir.Path("far.grd");
    TFarStation()
    {
        const double step = std::ldexp(1.0, 69);
        gridtest::SurferGrid(5, 201, -step, -9000, step, 100, [](int, int) { return 400.0f; }).Bytes().Write(FarGrid);
        zonetest::WriteText(DataFile, "1000 1000 A 400\r\n1179438699212804456448 1000 FAR 400\r\n1000 900 C 400\r\n");
        Settings.Increment = 0;  // one row a station
    }
};

}  // namespace

TEST(PlanarFrame, AStationWhoseModelCannotBeTriangulatedIsSkipped)
{
    for (C c : PlanarComputations) {
        TFarStation run;
        run.Zone(c);
        run.Args.GridFile = run.FarGrid;
        testsupport::DialogScript script;
        const bool done = c == C::T2Prisms ? RunT2Prisms(run.Args, run.Settings, run.Fields, run.Window.Hooks())
                                           : RunZoneT1(run.Args, run.Settings, run.Fields, run.Window.Hooks());
        EXPECT_TRUE(done) << Name(c);
        EXPECT_EQ(script.Messages(), std::vector<std::string>{"\nDTRIS2 - Fatal error!\n"}) << Name(c);
        const std::vector<std::string> rows = run.Rows();
        ASSERT_EQ(rows.size(), 2u) << Name(c);
        EXPECT_EQ(Fields(rows[0]).at(2), "A");
        EXPECT_EQ(Fields(rows[1]).at(2), "C");
        // No progress step and no messages let through for the skipped
        // station; C's step counts it among the stations read.
        const auto& events = run.Window.Events;
        const auto max = std::find(events.begin(), events.end(), "max 3");
        EXPECT_EQ(std::vector<std::string>(max, events.end()),
                  (std::vector<std::string>{"max 3", "position 0", "position 1", "position 3", "close"}))
            << Name(c);
        // Shown, bar, A (its row for the polyhedral body, its end), C likewise.
        EXPECT_EQ(script.ProcessMessagesCalls(), c == C::T1Polyhedral ? 6 : 4) << Name(c);
    }
}

// The polyhedral body asks after every height (messages are let through
// after each row); the prism methods only at the end of a station. Pending
// messages, counted from 1: the shown window, the set bar, then for the
// polyhedral body A's two rows (3, 4) and A's end (5), for the prisms A's end
// (3) and B's end (4).
TEST(PlanarFrame, TheCancelQuestionOfEachComputation)
{
    struct Case {
        C Computation;
        int ClickAt;
        bool Yes;
        std::size_t Rows;
    };
    const Case cases[] = {
        {C::T1Polyhedral, 3, true, 1},  {C::T1Polyhedral, 4, true, 2}, {C::T1Polyhedral, 5, true, 2},
        {C::T1Polyhedral, 3, false, 6}, {C::T1Prisms, 3, true, 2},     {C::T1Prisms, 4, true, 4},
        {C::T1Prisms, 3, false, 6},     {C::T2Prisms, 3, true, 2},     {C::T2Prisms, 3, false, 6},
    };
    for (const Case& c : cases) {
        TPlanarRun run;
        testsupport::DialogScript script;
        script.OnProcessMessages(c.ClickAt, [&run] { run.Fields.CancelRequested = 1; });
        script.AnswerConfirm(c.Yes);
        EXPECT_TRUE(run.Run(c.Computation));
        EXPECT_EQ(script.Confirmations(), std::vector<std::string>{"Cancel calculation?"})
            << Name(c.Computation) << " " << c.ClickAt;
        EXPECT_EQ(run.Rows().size(), c.Rows) << Name(c.Computation) << " " << c.ClickAt;
        EXPECT_FALSE(run.Window.Showing);
    }
}

namespace {

// The rows of one station written by T1PolyhedralRows into a result file of
// its own.
struct TStationRows {
    zonetest::TTempDir Dir;
    std::string Path = Dir.Path("rows.dat");
    TRunSettings Settings;
    TProgressFields Fields;
    TZoneStation Station;
    TPlanarModels Models;
    zonetest::TGridInMemory Grid{81, 81, 0, 0, 10, [](double, double) { return 400; }};

    TStationRows()
    {
        Settings.Inner = 100;
        Settings.Outer = 250;
        Station.Name = "P";
        Station.X = Station.Tx = 400;
        Station.Y = Station.Ty = 400;
        Station.H = Station.Hi = Station.Hc = 400;
        Station.Density = 2.67;
        Station.Heights = {400, 470};
        EXPECT_TRUE(AllocatePlanarModels(Models, Grid.Grid, 100, 250));
        EXPECT_TRUE(BuildStationModels(Models, Grid.Grid, TGridImport::Bilinear, 400, 400, 100, 250,
                                       T1PolyhedralModels));
    }

    TStationEnd Write()
    {
        TResultFile file;
        EXPECT_TRUE(file.Create(Path));
        TZoneRows rows(ZoneRules(C::T1Polyhedral), Settings, Fields, file, Grid.Grid, Station, false, '.');
        return T1PolyhedralRows(Models, 100, 250, Station, rows);
    }
};

}  // namespace

// A body whose face list the kernel refuses (here made malformed on purpose:
// a real body never is): the outer body's height gets no row, but the
// cancel question still follows it; a refused inner body counts 0, its
// cylinder term too.
TEST(PlanarFrame, AHeightWhoseOuterBodyFailsGetsNoRowButTheCancelQuestion)
{
    {
        TStationRows s;
        s.Models.OuterBody.Faces[0] = 2;
        testsupport::DialogScript script;
        EXPECT_EQ(s.Write(), TStationEnd::Done);
        EXPECT_EQ(script.ProcessMessagesCalls(), 2);
        EXPECT_TRUE(zonetest::ReadLines(s.Path).empty());
    }
    {
        TStationRows s;
        s.Models.OuterBody.Faces[0] = 2;
        testsupport::DialogScript script;
        script.OnProcessMessages(1, [&s] { s.Fields.CancelRequested = 1; });
        script.AnswerConfirm(true);
        EXPECT_EQ(s.Write(), TStationEnd::EndCall);
        EXPECT_EQ(script.ProcessMessagesCalls(), 1);
    }
    {
        TStationRows s;
        s.Models.InnerBody.Faces[0] = 2;
        testsupport::DialogScript script;
        EXPECT_EQ(s.Write(), TStationEnd::Done);
        const std::vector<std::string> rows = zonetest::ReadLines(s.Path);
        ASSERT_EQ(rows.size(), 2u);
        const auto polygon = CirclePolygon(250, 0.499, 0.00001);
        for (std::size_t i = 0; i < 2; ++i) {
            const double h = s.Station.Heights[i];
            const double gz = PolygonPrism(polygon, 2.67, h, 400);
            EXPECT_NEAR(Field(rows[i], 6), gz, 6e-5);
            EXPECT_NEAR(Field(rows[i], 7), Cylinder(2.67, 250, h, h) - gz, 6e-5);
        }
    }
}

namespace {

// A station in UTM zone 33 (500000, 5400000; about 15 E, 48.75 N) on flat
// terrain at 400 m, and a density grid in ETRS89 longitude/latitude whose
// nodes take rough values between 2 and 3, read by the bicubic spline.
struct TDensityGridRun {
    static constexpr int Utm33 = 6;
    zonetest::TTempDir Dir;
    std::string DataFile = Dir.Path("utm.dat");
    std::string T1Grid = Dir.Path("t1.grd"), T2Grid = Dir.Path("t2.grd"), DensityFile = Dir.Path("density.grd");
    TGridImport Density;
    TDensityGridRun()
    {
        zonetest::WriteGrid(T1Grid, 201, 201, 499000, 5399000, 10, [](double, double) { return 400; });
        zonetest::WriteGrid(T2Grid, 201, 201, 490000, 5390000, 100, [](double, double) { return 400; });
        unsigned seed = 12345;
        auto rough = [&seed](double, double) {
            seed = seed * 1103515245u + 12345u;
            return 2.0 + (seed >> 8) / 16777216.0;
        };
        zonetest::WriteGrid(DensityFile, 201, 201, 14.8, 48.55, 0.002, rough);
        EXPECT_TRUE(Density.LoadGrid(DensityFile, 0, 0, 0, 0, 0));
        zonetest::WriteText(DataFile, "500000 5400000 A 400\r\n");
    }
    TZoneArguments Args(C c) const
    {
        return {DataFile, Utm33, c == C::T2Prisms ? T2Grid : T1Grid, Utm33, 0, 2};  // the bicubic spline
    }
    TRunSettings Settings(C c)
    {
        TRunSettings s;
        s.Inner = c == C::T2Prisms ? 250 : 50;
        s.Outer = c == C::T2Prisms ? 5240 : 250;
        s.UseDensityGrid = true;
        s.DensityGrid = &Density;
        s.DensityGridType = Etrs89Type;
        s.ConstDensityType = false;
        s.CalcMethodT1 = 0;
        return s;
    }
};

}  // namespace

// The prisms of T1 read a longitude/latitude density grid in arc seconds,
// those of T2 as plane values; both convert each centroid from the
// elevation grid's type and read it with the call's interpolation method.
// The rows' NTE against the station's prism sums with the density taken by
// each zone's rule (the rules' results differ by far more than the rows'
// decimals).
TEST(PlanarFrame, ThePrismsOfEachZoneReadTheDensityGridByTheZonesRule)
{
    for (C c : {C::T1Prisms, C::T2Prisms}) {
        TDensityGridRun run;
        const TZoneArguments args = run.Args(c);
        const TRunSettings settings = run.Settings(c);
        TProgressFields fields;
        testsupport::DialogScript script;
        ASSERT_TRUE(c == C::T2Prisms ? RunT2Prisms(args, settings, fields, TProgressHooks())
                                     : RunZoneT1(args, settings, fields, TProgressHooks()));
        const std::vector<std::string> rows = zonetest::Rows(fields.OutFileName, HeaderSize);
        ASSERT_EQ(rows.size(), 1u) << Name(c);

        TGridImport grid;
        ASSERT_TRUE(grid.LoadGrid(args.GridFile, 0, 0, 0, 0, 0));
        TPlanarModels models;
        ASSERT_TRUE(AllocatePlanarModels(models, grid, settings.Inner, settings.Outer));
        ASSERT_TRUE(BuildStationModels(models, grid, TGridImport::BicubicSpline, 500000, 5400000, settings.Inner,
                                       settings.Outer, c == C::T2Prisms ? T2PrismModels : T1PrismModels));
        TCoordinate engine;
        TPrismDensitySource source;
        source.Grid = &run.Density;
        source.DensityCoord = Etrs89Type;
        source.GridCoord = TDensityGridRun::Utm33;
        source.Method = TGridImport::BicubicSpline;
        source.Engine = &engine;
        double nte[2];
        for (int k = 0; k < 2; ++k) {
            source.Rule = k == 0 ? T1PrismDensity : T2PrismDensity;
            nte[k] = StationPrismSums(models, 500000, 5400000, 400, source, false).Nte;
        }
        ASSERT_GT(std::fabs(nte[0] - nte[1]), 1e-3) << Name(c);
        EXPECT_NEAR(Field(rows[0], 6), nte[c == C::T2Prisms ? 1 : 0], 6e-5) << Name(c);
    }
}

namespace {

// A Geosoft grid of 6 rows 1000 m apart from y -1000 of 2.1e9 nodes 1 µm
// apart, a sparse file of 25 GB of zeros: far too large for memory, it stays on
// disk and loads. A zone of 1000 m then needs n = 1e9 grid steps, and point
// lists of (n + 1)(4n + 4) + 721 = 4e18 points, which no allocation gives.
// False where the folder does not keep a file's holes unallocated.
bool WriteHugeGrid(const std::string& path)
{
    gridtest::TGeosoftGrid g;
    g.NE = 2100000000;
    g.NV = 6;
    g.DE = 1e-6;
    g.DV = 1000;
    g.Y0 = -1000;
    g.Bytes().Write(path);
    const off_t size = 512 + off_t{2} * g.NE * g.NV;
    struct stat st {};
    return ::truncate(path.c_str(), size) == 0 && ::stat(path.c_str(), &st) == 0 && st.st_size == size &&
           st.st_blocks * 512 < (off_t{1} << 24);
}

}  // namespace

TEST(PlanarFrame, PointListsThatCannotBeAllocated)
{
    for (double inner : {0.0, 250.0}) {
        TPlanarRun run;
        if (!WriteHugeGrid(run.T2Grid)) GTEST_SKIP() << "no sparse files here";
        run.Zone(C::T2Prisms);
        run.Settings.Inner = inner;
        run.Settings.Outer = 1000;
        zonetest::WriteText(run.DataFile, "1050 1050 A 400\r\n");
        testsupport::DialogScript script;
        EXPECT_FALSE(RunT2Prisms(run.Args, run.Settings, run.Fields, run.Window.Hooks()));
        EXPECT_EQ(script.Messages(), std::vector<std::string>{"Not enough memory for model"});
        EXPECT_FALSE(run.Window.Showing);
        EXPECT_FALSE(zonetest::FileExists(run.Dir.Path("stations_ntc2_" + std::to_string(static_cast<int>(inner)) +
                                                       "_1000.dat")));
    }
    // T1 has no message of its own for it: the platform's out-of-memory
    // error leaves the call, the window closed, and ends the run.
    TPlanarRun run;
    if (!WriteHugeGrid(run.T1Grid)) GTEST_SKIP() << "no sparse files here";
    run.Zone(C::T1Polyhedral);
    run.Settings.Inner = 0;
    run.Settings.Outer = 1000;
    zonetest::WriteText(run.DataFile, "1050 1050 A 400\r\n");
    testsupport::DialogScript script;
    EXPECT_THROW(RunZoneT1(run.Args, run.Settings, run.Fields, run.Window.Hooks()), std::bad_alloc);
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_FALSE(run.Window.Showing);
    EXPECT_FALSE(zonetest::FileExists(run.Dir.Path("stations_ntc1_0_1000.dat")));
}
