// The frame of the zone computations, run without a window and with zone
// parts that stand in for the kernels: header lines, rows and heights, the
// station's conversion, height and density, progress, cancelling, the exits
// of every failure, floating-point errors and messages shown once a call.
#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "platform/Dialogs.h"
#include "platform/FloatingPoint.h"
#include "platform/Messages.h"
#include "platform/SysUtils.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/RunComputation.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/ZoneFrame.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace zones;
using zonetest::Field;
using zonetest::Fields;

namespace {

using C = TZoneComputation;
using zonetest::AllComputations;

// Elevation on the plane fixtures: a tilted plane, which bilinear
// interpolation reproduces.
double PlaneHeight(double x, double y) { return 300 + 0.01 * x + 0.02 * y; }

// One call of the frame on small fixtures: user-type stations near (1000,
// 2000) on a plane grid from 0 to 3000 m, or ETRS89 stations near 19 E,
// 48.5 N on a grid from 18.5 to 19.6 E and 48 to 49.1 N.
struct TFrameRun {
    zonetest::TTempDir Dir;
    std::string DataFile = Dir.Path("stations.dat");
    std::string PlaneGrid = Dir.Path("plane.grd");
    std::string SphereGrid = Dir.Path("sphere.grd");
    TZoneArguments Args;
    TRunSettings Settings;
    TProgressFields Fields;
    zonetest::TWindowProbe Window;
    std::vector<TZoneStation> Seen;  // stations handed to the zone part
    std::function<bool(const TZoneCall&)> Prepare;
    std::function<TStationEnd(const TZoneCall&, const TZoneStation&, TZoneRows&)> Compute;

    TFrameRun()
    {
        zonetest::WriteGrid(PlaneGrid, 61, 61, 0, 0, 50, PlaneHeight);
        zonetest::WriteGrid(SphereGrid, 111, 111, 18.5, 48.0, 0.01, [](double x, double y) { return 100 * x + y; });
        Settings.Inner = 0;
        Settings.Outer = 250;
        Settings.ConstDensity = 2.67;
        Settings.DataCoordText = "User X-easting, Y-northing";
        Settings.GridCoordText = "User X-easting, Y-northing";
        Settings.FormatText = "Surfer 6 binary";
        Settings.InterpText = "Bilinear interpolation";
        Args.DataFile = DataFile;
        Args.DataCoord = UserType;
        Args.GridCoord = UserGridListIndex;
        Args.Segment = 50;
        Stations("1000 2000 A 500\n1050 2050 B 510\n1100 2100 C 520\n");
        Compute = [](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
            for (double h : s.Heights)
                if (!rows.Row(h, 1.25, 2.5)) return TStationEnd::EndCall;
            return TStationEnd::Done;
        };
    }

    void Stations(const std::string& text) { zonetest::WriteText(DataFile, text); }

    // Points the call at the sphere fixture with ETRS89 stations.
    void OnSphere()
    {
        Args.DataCoord = Etrs89Type;
        Settings.DataCoordText = "ETRS89 (lon, lat)";
        Settings.Outer = 5000;
        Stations("19.0 48.5 A 500\n19.05 48.55 B 510\n19.1 48.6 C 520\n");
    }

    bool Run(C computation)
    {
        const TZoneRules& rules = ZoneRules(computation);
        Args.GridFile = rules.Sphere ? SphereGrid : PlaneGrid;
        return RunWith(rules);
    }

    bool RunWith(const TZoneRules& rules)
    {
        TZonePart part;
        part.Prepare = Prepare;
        part.ComputeStation = [this](const TZoneCall& call, const TZoneStation& s, TZoneRows& rows) {
            Seen.push_back(s);
            return Compute(call, s, rows);
        };
        return RunZoneFrame(rules, Args, Settings, Fields, Window.Hooks(), part);
    }

    std::string ResultPath(C computation) const
    {
        return ResultFileName(DataFile, ZoneRules(computation).ZoneTag, Settings.Inner, Settings.Outer);
    }
    std::size_t HeaderSize(C computation) const { return ZoneRules(computation).SegmentFormat ? 16 : 15; }
    std::vector<std::string> Rows(C computation) const
    {
        return zonetest::Rows(ResultPath(computation), HeaderSize(computation));
    }
};

// Records "messages" among the window's events for each call of "process
// pending messages".
class TMessagesInto {
public:
    explicit TMessagesInto(zonetest::TWindowProbe& probe)
        : Previous(platform::SetProcessMessagesHandler([&probe] { probe.Events.push_back("messages"); }))
    {
    }
    ~TMessagesInto() { platform::SetProcessMessagesHandler(std::move(Previous)); }

private:
    platform::ProcessMessagesHandler Previous;
};

}  // namespace

TEST(ZoneFrame, HeaderOfEveryComputation)
{
    struct Case {
        C Computation;
        const char* GridName;    // appended to the grid path
        const char* GridCoord;   // the grid coordinate line
        const char* Segment;     // the segment line, or none
        const char* Method;
    };
    const char* const planeCoord = "Grid coordinate.......: User X-easting, Y-northing";
    const char* const wgs = "Grid coordinate.......: WGS84";
    const char* const tpl = "Calculation method....: Template method";
    const char* const prisms = "Calculation method....: Triangular prisms method";
    const Case cases[] = {
        {C::T1Prisms, ".grd", planeCoord, nullptr, prisms},
        {C::T1Polyhedral, ".grd", planeCoord, nullptr, "Calculation method....: Polyhedral body"},
        {C::T2Template, ".grd", planeCoord, "Segment size [m]......: 50.000000", tpl},
        {C::T2Prisms, ".grd", planeCoord, nullptr, prisms},
        {C::T31Template, "", wgs, "Segment size [sec]....: 50.000000", tpl},
        {C::T31Prisms, "", wgs, nullptr, prisms},
        {C::T32Template, "", wgs, "Segment size [sec]....: 50.000000", tpl},
        {C::T32Prisms, "", wgs, nullptr, prisms},
    };
    for (const Case& c : cases) {
        TFrameRun run;
        const TZoneRules& rules = ZoneRules(c.Computation);
        if (rules.Sphere) run.OnSphere();
        // A grid path without any '.': T1 and T2 append ".grd", T31 and T32
        // use it as it is.
        const std::string dir = run.Dir.Path("");
        if (dir.find('.') != std::string::npos) GTEST_SKIP() << "the temporary folder's path holds a '.'";
        const std::string grid = run.Dir.Path("elevation");
        std::filesystem::rename(rules.Sphere ? run.SphereGrid : run.PlaneGrid, grid + c.GridName);
        run.Args.GridFile = grid;
        run.Settings.UseInterpolatedHeight = true;
        ASSERT_TRUE(run.RunWith(rules)) << rules.ZoneTag;
        std::vector<std::string> expected = {
            std::string(77, '-'),
            "Data name.............: " + run.DataFile,
            "Data coordinate.......: " + run.Settings.DataCoordText,
            "Use const density.....: 2.670000 [g.cm-3]",
            "Increment [m].........: 0.000000",
            "Use interpolate height: YES",
            "Grid name.............: " + grid + c.GridName,
            c.GridCoord,
            "Grid type.............: Surfer 6 binary",
            "Interpolation method..: Bilinear interpolation",
            "Inner distance [m]....: 0.000000",
            rules.Sphere ? "Outer distance [m]....: 5000.000000" : "Outer distance [m]....: 250.000000",
        };
        if (c.Segment != nullptr) expected.push_back(c.Segment);
        expected.push_back(c.Method);
        expected.push_back(std::string(77, '-'));
        expected.push_back(ColumnLine(rules.ResultName, rules.TailName, false));
        std::vector<std::string> lines = zonetest::ReadLines(run.ResultPath(c.Computation));
        lines.resize(std::min(lines.size(), expected.size()));
        EXPECT_EQ(lines, expected) << rules.ZoneTag;
    }
}

TEST(ZoneFrame, GrdIsAppendedOnlyToAGridPathWithoutAnyPoint)
{
    // A '.' in a folder's name is a '.' of the path: the file name without
    // an extension is used as it is.
    for (C computation : {C::T1Prisms, C::T2Template, C::T2Prisms}) {
        TFrameRun run;
        const std::string folder = run.Dir.Path("survey.2024");
        std::filesystem::create_directory(folder);
        const std::string grid = folder + "/elevation";
        std::filesystem::copy_file(run.PlaneGrid, grid);
        run.Args.GridFile = grid;
        ASSERT_TRUE(run.RunWith(ZoneRules(computation))) << ZoneRules(computation).ZoneTag;
        EXPECT_EQ(zonetest::ReadLines(run.ResultPath(computation)).at(6), "Grid name.............: " + grid);
    }
}

TEST(ZoneFrame, HeaderFollowsTheDensityTypeAndTheHeightSettings)
{
    TFrameRun run;
    zonetest::TGridInMemory density(61, 61, 0, 0, 50, PlaneHeight);
    run.Settings.UseDensityGrid = true;
    run.Settings.DensityGrid = &density.Grid;
    run.Settings.DensityGridType = UserType;
    run.Settings.ConstDensityType = false;
    run.Settings.DensityGridText = "/data/density grid.grd";
    run.Settings.Increment = 2.5;
    run.Settings.UseInterpolatedHeight = false;
    ASSERT_TRUE(run.Run(C::T2Template));
    const std::vector<std::string> lines = zonetest::ReadLines(run.ResultPath(C::T2Template));
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[3], "Use density grid......: /data/density grid.grd");
    EXPECT_EQ(lines[4], "Increment [m].........: 2.500000");
    EXPECT_EQ(lines[5], "Use interpolate height: NO");
    EXPECT_EQ(lines[15], ColumnLine("NTE2", "T2", true));
    // The density line follows the zone's density list and the column line
    // the run's density grid, each on its own: a list without "Const density"
    // chosen and no density grid.
    TFrameRun none;
    none.Settings.ConstDensityType = false;
    none.Settings.DensityGridText = "unused.grd";
    ASSERT_TRUE(none.Run(C::T2Template));
    const std::vector<std::string> noneLines = zonetest::ReadLines(none.ResultPath(C::T2Template));
    ASSERT_GE(noneLines.size(), 16u);
    EXPECT_EQ(noneLines[3], "Use density grid......: unused.grd");
    EXPECT_EQ(noneLines[15].substr(82), "           T2");
}

TEST(ZoneFrame, EveryStationGetsARowPerComputationHeight)
{
    struct Case {
        const char* Name;
        bool IncrementOnly;
        double Increment;
        int PointsAround;
        std::vector<double> Offsets;  // from the station's base height
    };
    const Case cases[] = {
        {"box checked", true, 5, 0, {5}},
        {"increment 0", false, 0, 0, {0}},
        {"k = 2, increment 5", false, 5, 2, {-10, -5, 0, 5, 10}},
        {"k = 0, increment 5", false, 5, 0, {0, 5}},
        {"k < 0: no height", false, 5, -1, {}},
    };
    for (const Case& c : cases) {
        TFrameRun run;
        run.Settings.IncrementOnly = c.IncrementOnly;
        run.Settings.Increment = c.Increment;
        run.Settings.PointsAround = c.PointsAround;
        ASSERT_TRUE(run.Run(C::T2Template)) << c.Name;
        const std::vector<std::string> rows = run.Rows(C::T2Template);
        ASSERT_EQ(rows.size(), 3 * c.Offsets.size()) << c.Name;
        const double base[] = {500, 510, 520};
        for (std::size_t s = 0; s < 3; ++s)
            for (std::size_t i = 0; i < c.Offsets.size(); ++i) {
                const std::string& row = rows[s * c.Offsets.size() + i];
                EXPECT_EQ(Field(row, 3), base[s]) << c.Name;             // H as read
                EXPECT_EQ(Field(row, 4), base[s] + c.Offsets[i]) << c.Name;  // Hc
            }
        EXPECT_EQ(run.Window.Position, 3) << c.Name;  // stations are counted without rows too
    }
}

TEST(ZoneFrame, StationHeightComesFromTheGridOrTheFileAndZeroBecomesTinyInT1AndT2Template)
{
    for (C computation : AllComputations) {
        TFrameRun run;
        const TZoneRules& rules = ZoneRules(computation);
        if (rules.Sphere) run.OnSphere();
        run.Stations(rules.Sphere ? "19.0 48.5 A 0\n19.05 48.55 B 510\n" : "1000 2000 A 0\n1050 2050 B 510\n");
        ASSERT_TRUE(run.Run(computation));
        ASSERT_EQ(run.Seen.size(), 2u);
        // T1 (both methods) and T2 by the template method only.
        const bool tinyRule =
            computation == C::T1Prisms || computation == C::T1Polyhedral || computation == C::T2Template;
        const double tiny = tinyRule ? 0.0001 : 0;
        EXPECT_EQ(run.Seen[0].Hc, tiny) << rules.ZoneTag;
        EXPECT_EQ(run.Seen[1].Hc, 510) << rules.ZoneTag;
        const double hi = rules.Sphere ? 100 * 19.0 + 48.5 : PlaneHeight(1000, 2000);
        EXPECT_NEAR(run.Seen[0].Hi, hi, 1e-3) << rules.ZoneTag;
        const std::vector<std::string> rows = run.Rows(computation);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_NEAR(Field(rows[0], 5), 0 - hi, 1e-3) << rules.ZoneTag;  // H - Hi
    }
    TFrameRun run;
    run.Settings.UseInterpolatedHeight = true;
    ASSERT_TRUE(run.Run(C::T2Template));
    EXPECT_EQ(run.Seen[1].Hc, run.Seen[1].Hi);
    EXPECT_NEAR(run.Seen[1].Hi, PlaneHeight(1050, 2050), 1e-3);
    // The rule is on the base height: an interpolated height of 0 becomes
    // 0.0001 whatever the file says.
    for (C computation : {C::T2Template, C::T2Prisms}) {
        TFrameRun sea;
        zonetest::WriteGrid(sea.PlaneGrid, 61, 61, 0, 0, 50, [](double, double) { return 0; });
        sea.Settings.UseInterpolatedHeight = true;
        ASSERT_TRUE(sea.Run(computation));
        ASSERT_EQ(sea.Seen.size(), 3u);
        EXPECT_EQ(sea.Seen[0].Hc, computation == C::T2Template ? 0.0001 : 0.0) << ZoneRules(computation).ZoneTag;
    }
}

TEST(ZoneFrame, RowsOfProjectedAndLongitudeLatitudeDataUnderPointAndComma)
{
    struct Case {
        C Computation;
        int DataCoord;
        char Separator;
        const char* Data;
        const char* Row;
    };
    const Case cases[] = {
        // User data: projected rows on the plane, longitude/latitude rows on the sphere.
        {C::T2Template, UserType, '.', "1000.5 2000 P.1 500",
         "    1000.500     2000.000        P.1    500.000    500.000    149.995       1.2500       2.5000"},
        {C::T2Template, UserType, ',', "1000,5 2000 P.1 500",
         "    1000,500     2000,000        P,1    500,000    500,000    149,995       1,2500       2,5000"},
        // A UTF-8 name takes its characters' width, not its bytes'.
        {C::T2Template, UserType, '.', "1000.5 2000 Ko\xC5\xA1ice 500",
         "    1000.500     2000.000     Ko\xC5\xA1ice    500.000    500.000    149.995       1.2500       2.5000"},
        {C::T2Template, UserType, ',', "1000,5 2000 \xC5\xBDiar.n.H. 500",
         "    1000,500     2000,000  \xC5\xBDiar,n,H,    500,000    500,000    149,995       1,2500       2,5000"},
        {C::T31Template, UserType, '.', "19.0 48.5 P1 500",
         " 19.00000000  48.50000000         P1    500.000    500.000  -1448.500       1.2500       2.5000"},
        {C::T32Template, Etrs89Type, ',', "19,0 48,5 P1 500",
         " 19,00000000  48,50000000         P1    500,000    500,000  -1448,500       1,2500       2,5000"},
    };
    for (const Case& c : cases) {
        zonetest::TDecimalSeparator separator(c.Separator);
        TFrameRun run;
        if (ZoneRules(c.Computation).Sphere) run.OnSphere();
        run.Args.DataCoord = c.DataCoord;
        run.Stations(c.Data);
        ASSERT_TRUE(run.Run(c.Computation));
        const std::vector<std::string> rows = run.Rows(c.Computation);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.Row);
        // The header keeps its points.
        EXPECT_EQ(zonetest::ReadLines(run.ResultPath(c.Computation))[3], "Use const density.....: 2.670000 [g.cm-3]");
    }
}

TEST(ZoneFrame, LinesThatAreNoStationsArePassedOverSilently)
{
    TFrameRun run;
    // Numbers beyond the doubles are no numbers: their lines are passed over
    // in the scan and in the station loop, whatever flags their conversion
    // raised.
    run.Stations("X Y NAME H\r\n\r\n1000 2000 A 500\r\nonly three items\r\n1e400 2000 X 500\r\n1050 2050 B\r\n"
                 "1100;2100;C;520;extra\r\n1100 2100 Y -1e999\r\n");
    ASSERT_TRUE(run.Run(C::T2Template));
    ASSERT_EQ(run.Seen.size(), 2u);
    EXPECT_EQ(run.Seen[0].Name, "A");
    EXPECT_EQ(run.Seen[1].Name, "C");
    EXPECT_EQ(run.Window.Max, 2);
    EXPECT_EQ(run.Fields.Extent.Count, 2);
    EXPECT_EQ(run.Rows(C::T2Template).size(), 2u);
}

TEST(ZoneFrame, LongPointNamesAndGridPathsAreUsedWhole)
{
    TFrameRun run;
    // A grid path far beyond 263 characters, in nested folders.
    std::string folder = run.Dir.Path("");
    for (int i = 0; i < 3; ++i) folder += std::string(120, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directories(folder);
    const std::string grid = folder + "elevation.grd";
    std::filesystem::copy_file(run.PlaneGrid, grid);
    run.Args.GridFile = grid;
    const std::string name(150, 'N');
    run.Stations("1000 2000 " + name + " 500\n");
    ASSERT_TRUE(run.RunWith(ZoneRules(C::T2Template)));
    const std::vector<std::string> lines = zonetest::ReadLines(run.ResultPath(C::T2Template));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[6], "Grid name.............: " + grid);
    EXPECT_EQ(Fields(lines[16]).at(2), name);
}

TEST(ZoneFrame, NumbersWiderThanTheirFormatsAreWrittenWholeInTheCaptionAndTheHeader)
{
    const auto printed = [](const char* format, double a, double b = 0) {
        std::vector<char> buffer(1000);
        std::snprintf(buffer.data(), buffer.size(), format, a, b);
        return std::string(buffer.data());
    };
    // A segment far wider than the zone: one ring of the zone's width.
    TFrameRun run;
    run.Args.Segment = 1e150;
    ASSERT_TRUE(run.Run(C::T2Template));
    const std::vector<std::string> lines = zonetest::ReadLines(run.ResultPath(C::T2Template));
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[12], printed("Segment size [m]......: %lf", 1e150));
    EXPECT_GT(lines[12].size(), 170u);
    // An outer distance beyond the grid: the caption is set whole before the
    // grid window is refused.
    TFrameRun far;
    far.Settings.Outer = 1e150;
    testsupport::DialogScript script;
    EXPECT_FALSE(far.Run(C::T2Template));
    EXPECT_EQ(far.Window.Caption, printed("T2 (%8.2lf - %8.2lf m)", 0, 1e150));
    EXPECT_EQ(script.Messages().size(), 1u);
}

TEST(ZoneFrame, SjtskDataInEitherFormGiveTheSameStationInScanAndLoop)
{
    // A JTSK03 grid around S-JTSK Y 520 km, X 1210 km (in the negative form).
    for (C computation : {C::T1Prisms, C::T2Template, C::T2Prisms}) {
        TFrameRun run;
        const std::string grid = run.Dir.Path("jtsk.grd");
        // A tilted plane: the station's height is read at the converted station.
        zonetest::WriteGrid(grid, 41, 41, -522000, -1212000, 100,
                            [](double x, double y) { return 400 + 0.01 * (x + 522000) + 0.02 * (y + 1212000); });
        run.Args.DataCoord = Sjtsk03Type;
        run.Args.GridCoord = Sjtsk03Type;
        run.Args.GridFile = grid;
        TExtent extents[2];
        TZoneStation stations[2];
        const char* const forms[] = {"1210000.5 520000.25 A 300\n", "-520000.25 -1210000.5 A 300\n"};
        for (int f = 0; f < 2; ++f) {
            run.Seen.clear();
            run.Stations(forms[f]);
            ASSERT_TRUE(run.RunWith(ZoneRules(computation)));
            ASSERT_EQ(run.Seen.size(), 1u);
            extents[f] = run.Fields.Extent;
            stations[f] = run.Seen[0];
        }
        EXPECT_EQ(extents[0].XMin, -520000.25);
        EXPECT_EQ(extents[0].YMax, -1210000.5);
        EXPECT_EQ(extents[1].XMin, extents[0].XMin);
        EXPECT_EQ(extents[1].YMin, extents[0].YMin);
        EXPECT_EQ(stations[0].Tx, -520000.25);
        EXPECT_EQ(stations[0].Ty, -1210000.5);
        EXPECT_EQ(stations[1].Tx, stations[0].Tx);
        EXPECT_EQ(stations[1].Ty, stations[0].Ty);
        EXPECT_EQ(stations[0].X, 1210000.5);  // the row keeps the values as read
        for (const TZoneStation& station : stations) EXPECT_NEAR(station.Hi, 400 + 19.9975 + 39.99, 1e-6);
    }
}

TEST(ZoneFrame, StationDensityFromTheDensityGridByItsCoordinateRules)
{
    // A density grid in the user type (as the stations): read at the station.
    {
        TFrameRun run;
        zonetest::TGridInMemory density(61, 61, 0, 0, 50, [](double x, double y) { return 2 + x / 10000 + y / 100000; });
        run.Settings.UseDensityGrid = true;
        run.Settings.DensityGrid = &density.Grid;
        run.Settings.DensityGridType = UserType;
        ASSERT_TRUE(run.Run(C::T2Template));
        ASSERT_EQ(run.Seen.size(), 3u);
        EXPECT_NEAR(run.Seen[0].Density, 2 + 0.1 + 0.02, 1e-6);
        const std::vector<std::string> rows = run.Rows(C::T2Template);
        EXPECT_EQ(Fields(rows[0]).at(7), "2.120");  // the last column is the station's density
    }
    // T31 with an ETRS89 density grid: looked up at the station's longitude
    // and latitude.
    {
        TFrameRun run;
        run.OnSphere();
        zonetest::TGridInMemory density(111, 111, 18.5, 48.0, 0.01, [](double x, double y) { return x / 10 + y / 100; });
        run.Settings.UseDensityGrid = true;
        run.Settings.DensityGrid = &density.Grid;
        run.Settings.DensityGridType = Etrs89Type;
        ASSERT_TRUE(run.Run(C::T31Template));
        ASSERT_EQ(run.Seen.size(), 3u);
        EXPECT_NEAR(run.Seen[2].Density, 1.91 + 0.486, 1e-5);
        // UTM 34 stations: looked up at their ETRS89 longitude and latitude
        // (about 19.0 E, 48.5 N), not at the values as read.
        run.Seen.clear();
        run.Args.DataCoord = 7;
        run.Stations("352300 5373000 A 500\n");
        ASSERT_TRUE(run.Run(C::T31Template));
        ASSERT_EQ(run.Seen.size(), 1u);
        const TZoneStation& utm = run.Seen[0];
        EXPECT_NEAR(utm.Tx, 19.0, 0.05);
        EXPECT_NEAR(utm.Ty, 48.5, 0.05);
        EXPECT_NEAR(utm.Density, utm.Tx / 10 + utm.Ty / 100, 1e-5);
    }
    // T31 with an S-JTSK03 density grid: the station's longitude and
    // latitude are converted. The grid holds 2.2 within 50 km of the
    // stations and 50 on its border nodes, so that a station looked up
    // unconverted (far outside) would take another density.
    {
        TFrameRun run;
        run.OnSphere();
        TCoordinate engine;
        double sx, sy;
        engine.Transform(19.05, 48.55, sx, sy, Etrs89Type + 1, Sjtsk03Type + 1);
        const double x0 = std::round(sx / 1000) * 1000 - 60000, y0 = std::round(sy / 1000) * 1000 - 60000;
        zonetest::TGridInMemory density(25, 25, x0, y0, 5000, [&](double x, double y) {
            const bool border = x < x0 + 2500 || x > x0 + 117500 || y < y0 + 2500 || y > y0 + 117500;
            return border ? 50.0 : 2.2;
        });
        run.Settings.UseDensityGrid = true;
        run.Settings.DensityGrid = &density.Grid;
        run.Settings.DensityGridType = Sjtsk03Type;
        ASSERT_TRUE(run.Run(C::T31Template));
        ASSERT_EQ(run.Seen.size(), 3u);
        for (const TZoneStation& station : run.Seen) EXPECT_NEAR(station.Density, 2.2, 1e-6);
    }
    // S-JTSK03 stations written positive with X first, on an S-JTSK03 grid:
    // the density grid is looked up at the converted station, in its own
    // type. An S-JTSK03 density grid takes the station as it is; an ETRS89
    // one takes it converted from the grid's type into longitude and latitude
    // (its border nodes hold 50, so that a station looked up unconverted, far
    // outside, would take another density).
    TCoordinate engine;
    double lon, lat;
    engine.Transform(-520000.25, -1210000.5, lon, lat, Sjtsk03Type + 1, Etrs89Type + 1);
    ASSERT_GT(lon, 16.1);
    ASSERT_LT(lon, 21.9);
    const auto stationDensity = [](zonetest::TGridInMemory& density, int densityType) {
        TFrameRun run;
        const std::string grid = run.Dir.Path("jtsk.grd");
        zonetest::WriteGrid(grid, 41, 41, -522000, -1212000, 100, [](double, double) { return 400; });
        run.Args.DataCoord = Sjtsk03Type;
        run.Args.GridCoord = Sjtsk03Type;
        run.Args.GridFile = grid;
        run.Stations("1210000.5 520000.25 A 300\n");
        run.Settings.UseDensityGrid = true;
        run.Settings.DensityGrid = &density.Grid;
        run.Settings.DensityGridType = densityType;
        EXPECT_TRUE(run.RunWith(ZoneRules(C::T2Template)));
        EXPECT_EQ(run.Seen.size(), 1u);
        return run.Seen.empty() ? 0.0 : run.Seen[0].Density;
    };
    zonetest::TGridInMemory jtskDensity(41, 41, -522000, -1212000, 100,
                                    [](double x, double) { return 2 + 0.0001 * (x + 522000); });
    EXPECT_NEAR(stationDensity(jtskDensity, Sjtsk03Type), 2 + 0.0001 * 1999.75, 1e-6);
    zonetest::TGridInMemory etrsDensity(61, 51, 16.0, 46.0, 0.1, [](double x, double y) {
        const bool border = x < 16.05 || x > 21.95 || y < 46.05 || y > 50.95;
        return border ? 50.0 : 2 + 0.1 * (x - 16);
    });
    EXPECT_NEAR(stationDensity(etrsDensity, Etrs89Type), 2 + 0.1 * (lon - 16), 1e-6);
    // Constant density.
    TFrameRun run;
    ASSERT_TRUE(run.Run(C::T2Template));
    EXPECT_EQ(run.Seen[0].Density, 2.67);
}

TEST(ZoneFrame, TheGridWindowIsTheStationsExtentWidenedByTheOuterDistance)
{
    struct Case {
        const char* Name;
        C Computation;
        double XMin, YMin;
        int Cols, Rows;
    };
    // Plane: stations from (1000, 2000) to (1100, 2100), outer distance 250 m,
    // nodes 50 m apart from (0, 0); T1 adds a node on every side.
    // Sphere: stations 19.0 E 47.8 N and 19.1 E 49.2 N, outer distance
    // 76500 m, nodes 0.02 degrees apart from 16 E 46 N: d = 0.68798°, and e
    // taken at the latitude 49.2 + d is 1.06782°, so the window runs from
    // node 96 to 209 in longitude and from 55 to 195 in latitude.
    const Case cases[] = {
        {"T2 template", C::T2Template, 750, 1750, 13, 13},
        {"T2 prisms", C::T2Prisms, 750, 1750, 13, 13},
        {"T1 margin", C::T1Prisms, 700, 1700, 15, 15},
        {"T31 template", C::T31Template, 17.92, 47.1, 114, 141},
        {"T32 prisms", C::T32Prisms, 17.92, 47.1, 114, 141},
    };
    for (const Case& c : cases) {
        TFrameRun run;
        if (ZoneRules(c.Computation).Sphere) {
            run.OnSphere();
            zonetest::WriteGrid(run.SphereGrid, 251, 251, 16.0, 46.0, 0.02, [](double, double) { return 300; });
            run.Stations("19.0 47.8 A 500\n19.1 49.2 B 510\n");
            run.Settings.Outer = 76500;
        }
        bool prepared = false;
        run.Prepare = [&](const TZoneCall& call) {
            prepared = true;
            EXPECT_EQ(call.Grid.InMemory, 1) << c.Name;
            EXPECT_NEAR(call.Grid.XMin, c.XMin, 1e-9) << c.Name;
            EXPECT_NEAR(call.Grid.YMin, c.YMin, 1e-9) << c.Name;
            EXPECT_EQ(call.Grid.NumCols, c.Cols) << c.Name;
            EXPECT_EQ(call.Grid.NumRows, c.Rows) << c.Name;
            return true;
        };
        ASSERT_TRUE(run.Run(c.Computation)) << c.Name;
        EXPECT_TRUE(prepared) << c.Name;
    }
}

TEST(ZoneFrame, ProgressAndTheWindowsCaptionThroughTheCall)
{
    struct Case {
        C Computation;
        std::vector<std::string> Start;  // the events up to the first station
    };
    const Case cases[] = {
        {C::T1Prisms,
         {"caption T1 (         0 -        250 m)", "show", "position 0", "messages", "max 3", "position 0", "messages",
          "prepare"}},
        {C::T2Template,
         {"caption T2 (    0.00 -   250.00 m)", "show", "messages", "max 3", "position 0", "messages", "prepare"}},
        {C::T2Prisms,
         {"caption T2 (         0 -        250 m)", "show", "messages", "max 3", "position 0", "messages", "prepare"}},
        // T31 lets no messages through once its bar is set; T32 does, and
        // shows its old caption until its template is laid out.
        {C::T31Template, {"caption T31 (    0.00 -  5000.00 m)", "show", "messages", "max 3", "position 0", "prepare"}},
        {C::T32Template,
         {"show", "messages", "max 3", "position 0", "messages", "prepare", "caption T32 (    0.00 -  5000.00 m)"}},
        // The prisms on the sphere let no messages through before the scan.
        {C::T31Prisms, {"caption T31 (    0.00 -  5000.00 m)", "show", "max 3", "position 0", "messages", "prepare"}},
        {C::T32Prisms, {"caption T32 (    0.00 -  5000.00 m)", "show", "max 3", "position 0", "messages", "prepare"}},
    };
    for (const Case& c : cases) {
        TFrameRun run;
        const TZoneRules& rules = ZoneRules(c.Computation);
        if (rules.Sphere) run.OnSphere();
        TMessagesInto messages(run.Window);
        run.Prepare = [&run](const TZoneCall&) {
            run.Window.Events.push_back("prepare");
            return true;
        };
        ASSERT_TRUE(run.Run(c.Computation));
        ASSERT_GE(run.Window.Events.size(), c.Start.size());
        const std::vector<std::string> start(run.Window.Events.begin(),
                                             run.Window.Events.begin() + static_cast<std::ptrdiff_t>(c.Start.size()));
        EXPECT_EQ(start, c.Start) << rules.ZoneTag;
        EXPECT_EQ(run.Window.Events.back(), "close") << rules.ZoneTag;
        EXPECT_EQ(run.Window.Count("show"), 1);
        EXPECT_EQ(run.Window.Count("close"), 1);
        EXPECT_EQ(run.Window.Position, 3);
        EXPECT_EQ(run.Window.Count("position 3"), 1);
    }
}

// With the T2 template's rules and one height a station, "process pending
// messages" is called after showing (1), after the bar (2), then after the
// row (3) and at the end (4) of station A, (5, 6) of B and (7, 8) of C.
TEST(ZoneFrame, CancelAfterARowAnsweredNoLeavesTheFileAsIfNothingHappened)
{
    TFrameRun plain;
    ASSERT_TRUE(plain.Run(C::T2Template));
    TFrameRun run;
    testsupport::DialogScript script;
    script.OnProcessMessages(3, [&run] { run.Fields.CancelRequested = 1; });
    script.AnswerConfirm(false);
    ASSERT_TRUE(run.Run(C::T2Template));
    EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{"Cancel calculation?"}));
    EXPECT_EQ(run.Fields.CancelRequested, 0);
    EXPECT_EQ(run.Rows(C::T2Template), plain.Rows(C::T2Template));
    EXPECT_EQ(run.Rows(C::T2Template).size(), 3u);
}

TEST(ZoneFrame, CancelAfterARowAnsweredYesKeepsTheRowsSoFar)
{
    TFrameRun run;
    testsupport::DialogScript script;
    script.OnProcessMessages(5, [&run] { run.Fields.CancelRequested = 1; });
    script.AnswerConfirm(true);
    EXPECT_TRUE(run.Run(C::T2Template));
    const std::vector<std::string> rows = run.Rows(C::T2Template);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Fields(rows[1]).at(2), "B");
    EXPECT_EQ(run.Window.Position, 1);  // station B's progress step did not come
    EXPECT_FALSE(run.Window.Showing);
}

TEST(ZoneFrame, CancelFirstSeenAtTheEndOfAStationEndsOrAsksByTheRules)
{
    // T2 and T31 by the template method end without a question.
    for (C computation : {C::T2Template, C::T31Template, C::T32Template}) {
        TFrameRun run;
        if (ZoneRules(computation).Sphere) run.OnSphere();
        testsupport::DialogScript script;
        // T31 lets no messages through after its bar: its station A ends at call 3.
        const int stationEnd = computation == C::T31Template ? 3 : 4;
        script.OnProcessMessages(stationEnd, [&run] { run.Fields.CancelRequested = 1; });
        EXPECT_TRUE(run.Run(computation));
        EXPECT_TRUE(script.Confirmations().empty());
        EXPECT_EQ(run.Rows(computation).size(), 1u) << ZoneRules(computation).ZoneTag;
        EXPECT_FALSE(run.Window.Showing);
    }
    // T2 by prisms asks (no messages after its rows: station A ends at call 3).
    for (bool yes : {true, false}) {
        TFrameRun run;
        testsupport::DialogScript script;
        script.OnProcessMessages(3, [&run] { run.Fields.CancelRequested = 1; });
        script.AnswerConfirm(yes);
        EXPECT_TRUE(run.Run(C::T2Prisms));
        EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{"Cancel calculation?"}));
        EXPECT_EQ(run.Rows(C::T2Prisms).size(), yes ? 1u : 3u);
    }
}

TEST(ZoneFrame, ClosingTheProgramDuringARunEndsTheCallWithoutAQuestion)
{
    // After a row, at the end of a station, and at an inner cancel point,
    // where a confirmed cancel ends the call with false.
    struct Case {
        C Computation;
        int Call;
        bool Result;
        std::size_t Rows;
    };
    const Case cases[] = {{C::T2Template, 3, true, 1}, {C::T2Prisms, 3, true, 1}, {C::T31Prisms, 3, false, 0}};
    for (const Case& c : cases) {
        TFrameRun run;
        if (ZoneRules(c.Computation).Sphere) run.OnSphere();
        if (c.Computation == C::T31Prisms) {
            // Two "cells" before every row, each a cancel point.
            run.Compute = [](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
                for (double h : s.Heights) {
                    for (int cell = 0; cell < 2; ++cell)
                        if (!rows.CancelPoint()) return TStationEnd::FailCall;
                    if (!rows.Row(h, 1, 2)) return TStationEnd::EndCall;
                }
                return TStationEnd::Done;
            };
        }
        // A flag left from an earlier call is cleared when the call starts.
        run.Fields.AbortRequested = 1;
        run.Fields.CancelRequested = 1;
        testsupport::DialogScript script;
        script.OnProcessMessages(c.Call, [&run] { run.Fields.AbortRequested = 1; });
        EXPECT_EQ(run.Run(c.Computation), c.Result) << ZoneRules(c.Computation).ZoneTag;
        EXPECT_TRUE(script.Confirmations().empty());
        EXPECT_EQ(run.Rows(c.Computation).size(), c.Rows) << ZoneRules(c.Computation).ZoneTag;
        EXPECT_FALSE(run.Window.Showing);
    }
}

TEST(ZoneFrame, ConfirmedCancelAtAnInnerCancelPointEndsTheCallWithFalse)
{
    for (bool yes : {true, false}) {
        TFrameRun run;
        run.OnSphere();
        run.Compute = [](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
            for (double h : s.Heights) {
                if (!rows.CancelPoint()) return TStationEnd::FailCall;
                if (!rows.Row(h, 1, 2)) return TStationEnd::EndCall;
            }
            return TStationEnd::Done;
        };
        testsupport::DialogScript script;
        // Calls: after the bar (1), station A's cell (2), row (3), end (4); B's cell (5).
        script.OnProcessMessages(5, [&run] { run.Fields.CancelRequested = 1; });
        script.AnswerConfirm(yes);
        EXPECT_EQ(run.Run(C::T32Prisms), !yes);
        EXPECT_EQ(run.Rows(C::T32Prisms).size(), yes ? 1u : 3u);
        EXPECT_FALSE(run.Window.Showing);
    }
}

TEST(ZoneFrame, SkippedStationsGetNoProgressStepOrCancelCheck)
{
    TFrameRun run;
    run.Compute = [](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
        if (s.Name == "B") return TStationEnd::Skipped;
        for (double h : s.Heights) rows.Row(h, 1, 2);
        return TStationEnd::Done;
    };
    TMessagesInto messages(run.Window);
    ASSERT_TRUE(run.Run(C::T2Prisms));
    EXPECT_EQ(run.Window.Events,
              (std::vector<std::string>{"caption T2 (         0 -        250 m)", "show", "messages", "max 3",
                                        "position 0", "messages", "position 1", "messages", "position 3", "messages",
                                        "close"}));
    EXPECT_EQ(run.Rows(C::T2Prisms).size(), 2u);
}

TEST(ZoneFrame, EveryFailureClosesTheWindowAndReturnsFalse)
{
    struct Case {
        const char* Name;
        C Computation;
        std::function<void(TFrameRun&)> Arrange;
        std::function<std::vector<std::string>(const TFrameRun&)> Messages;
        bool ResultPath;  // something is at the result file's path after the failure
    };
    const Case cases[] = {
        {"data file missing", C::T2Template, [](TFrameRun& r) { std::filesystem::remove(r.DataFile); },
         [](const TFrameRun& r) {
             return std::vector<std::string>{"Cannot open file \"" + r.DataFile + "\". No such file or directory"};
         },
         false},
        {"data file gone before the station loop", C::T31Template,
         [](TFrameRun& r) {
             r.Prepare = [&r](const TZoneCall&) { return std::filesystem::remove(r.DataFile); };
         },
         [](const TFrameRun& r) {
             return std::vector<std::string>{"Cannot open file \"" + r.DataFile + "\". No such file or directory"};
         },
         false},
        {"grid file missing", C::T2Template, [](TFrameRun& r) { std::filesystem::remove(r.PlaneGrid); },
         [](const TFrameRun& r) {
             // Both readers fail to open it; the repeated message shows once.
             return std::vector<std::string>{"Error by opening file " + r.PlaneGrid,
                                             "Uknown grid format - allowed format are Surfer6 binary or Geosoft DOS"};
         },
         false},
        {"grid window outside the grid file", C::T1Prisms, [](TFrameRun& r) { r.Settings.Outer = 1100; },
         [](const TFrameRun& r) { return std::vector<std::string>{"Required grid is greater then " + r.PlaneGrid}; },
         false},
        {"grid window outside on the sphere", C::T32Template, [](TFrameRun& r) { r.Settings.Outer = 60000; },
         [](const TFrameRun& r) { return std::vector<std::string>{"Required grid is greater then " + r.SphereGrid}; },
         false},
        {"preparation refused", C::T2Prisms,
         [](TFrameRun& r) {
             r.Prepare = [](const TZoneCall&) {
                 platform::ShowMessage("Not enough memory for model");
                 return false;
             };
         },
         [](const TFrameRun&) { return std::vector<std::string>{"Not enough memory for model"}; }, false},
        {"result file cannot be created", C::T2Template,
         [](TFrameRun& r) { std::filesystem::create_directory(r.ResultPath(C::T2Template)); },
         [](const TFrameRun& r) { return std::vector<std::string>{"Error by opening file " + r.ResultPath(C::T2Template)}; },
         true},
        {"result file cannot be created (prisms on the sphere)", C::T31Prisms,
         [](TFrameRun& r) { std::filesystem::create_directory(r.ResultPath(C::T31Prisms)); },
         [](const TFrameRun& r) {
             return std::vector<std::string>{"Error by opening file  " + r.ResultPath(C::T31Prisms)};
         },
         true},
        {"density grid of the user type on the sphere", C::T32Template,
         [](TFrameRun& r) {
             static TGridImport density;
             r.Settings.UseDensityGrid = true;
             r.Settings.DensityGrid = &density;
             r.Settings.DensityGridType = UserType;
         },
         [](const TFrameRun&) { return std::vector<std::string>{UserDensityGridOnSphereMessage}; }, false},
    };
    for (const Case& c : cases) {
        TFrameRun run;
        if (ZoneRules(c.Computation).Sphere) run.OnSphere();
        c.Arrange(run);
        testsupport::DialogScript script;
        EXPECT_FALSE(run.Run(c.Computation)) << c.Name;
        EXPECT_EQ(script.Messages(), c.Messages(run)) << c.Name;
        EXPECT_EQ(run.Window.Count("show"), 1) << c.Name;
        EXPECT_EQ(run.Window.Count("close"), 1) << c.Name;
        EXPECT_FALSE(run.Window.Showing) << c.Name;
        EXPECT_TRUE(run.Seen.empty()) << c.Name;
        EXPECT_EQ(std::filesystem::exists(run.ResultPath(c.Computation)), c.ResultPath) << c.Name;
    }
}

TEST(ZoneFrame, AGridWindowOutsideTheFileEndsTheCallAndASecondCallWorks)
{
    TFrameRun run;
    run.Settings.Outer = 1500;
    {
        testsupport::DialogScript script;
        EXPECT_FALSE(run.Run(C::T2Template));
        EXPECT_EQ(script.Messages(), (std::vector<std::string>{"Required grid is greater then " + run.PlaneGrid}));
    }
    run.Settings.Outer = 900;
    EXPECT_TRUE(run.Run(C::T2Template));
    EXPECT_EQ(run.Rows(C::T2Template).size(), 3u);
    EXPECT_EQ(run.Fields.OutFileName, run.ResultPath(C::T2Template));
}

TEST(ZoneFrame, ADataFileWithoutStationsEndsTheCallWithoutLoadingAGrid)
{
    TFrameRun run;
    run.Stations("X Y NAME H\r\n\r\n");
    std::filesystem::remove(run.PlaneGrid);  // would give its message if it were loaded
    run.Prepare = [](const TZoneCall&) {
        ADD_FAILURE() << "prepared without stations";
        return true;
    };
    EXPECT_TRUE(run.Run(C::T2Template));
    EXPECT_FALSE(std::filesystem::exists(run.ResultPath(C::T2Template)));
    EXPECT_EQ(run.Window.Events,
              (std::vector<std::string>{"caption T2 (    0.00 -   250.00 m)", "show", "close"}));
}

TEST(ZoneFrame, FloatingPointErrorsEndTheCallWithTheirMessageAndKeepTheRowsSoFar)
{
    struct Case {
        const char* Message;
        std::function<double()> Result;  // station B's result
    };
    const Case cases[] = {
        {"Invalid floating point operation", [] { return std::numeric_limits<double>::quiet_NaN(); }},
        {"Invalid floating point operation",
         [] {
             volatile double zero = 0;
             return zero / zero;
         }},
        {"Floating point division by zero",
         [] {
             volatile double zero = 0;
             volatile double infinite = 1 / zero;
             return 1 / infinite + 1;  // a raised flag with a finite result
         }},
        {"Floating point overflow",
         [] {
             volatile double big = 1e300;
             return big * big;
         }},
    };
    for (const Case& c : cases) {
        TFrameRun run;
        run.Compute = [&c](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
            rows.Row(s.Heights[0], s.Name == "B" ? c.Result() : 1.0, 2);
            return TStationEnd::Done;
        };
        try {
            run.Run(C::T2Template);
            ADD_FAILURE() << "no exception: " << c.Message;
        } catch (const platform::EMathError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_FALSE(run.Window.Showing) << c.Message;
        const std::vector<std::string> rows = run.Rows(C::T2Template);
        ASSERT_EQ(rows.size(), 1u) << c.Message;
        EXPECT_EQ(Fields(rows[0]).at(2), "A");
    }
}

TEST(ZoneFrame, ADistanceThatIsNoFiniteNumberEndsTheCallBeforeAnythingIsDone)
{
    // An infinite inner distance leaves the grid window finite, and over a
    // finite segment it gives an infinite ring count with no flag raised.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double Inner, Outer;
    };
    const Case cases[] = {{-inf, 250}, {0, inf}, {nan, 250}, {0, nan}};
    for (C computation : AllComputations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(computation)) + ": " + std::to_string(c.Inner) + " - " +
                         std::to_string(c.Outer));
            TFrameRun run;
            if (ZoneRules(computation).Sphere) run.OnSphere();
            run.Settings.Inner = c.Inner;
            run.Settings.Outer = c.Outer;
            run.Prepare = [](const TZoneCall&) {
                ADD_FAILURE() << "prepared";
                return true;
            };
            testsupport::DialogScript script;
            try {
                run.Run(computation);
                ADD_FAILURE() << "no exception";
            } catch (const platform::EMathError& e) {
                EXPECT_EQ(e.Message(), "Invalid floating point operation");
            }
            EXPECT_TRUE(script.Messages().empty());
            EXPECT_TRUE(run.Window.Events.empty());
            EXPECT_TRUE(run.Seen.empty());
            // No result file beside the data file and the two grids.
            const auto files = std::filesystem::directory_iterator(std::filesystem::path(run.DataFile).parent_path());
            EXPECT_EQ(std::distance(std::filesystem::begin(files), std::filesystem::end(files)), 3);
        }
    }
}

TEST(ZoneFrame, FlagsRaisedForAStationWithoutRowsDoNotEndTheCallAtTheNext)
{
    // The flags are tested before each row and belong to the station that
    // writes it: a station skipped after an invalid operation (T1's model
    // that cannot be built) leaves nothing that ends the call at the next.
    TFrameRun run;
    run.Compute = [](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
        if (s.Name == "B") {
            volatile double zero = 0;
            volatile double nan = zero / zero;
            (void)nan;
            return TStationEnd::Skipped;
        }
        return rows.Row(s.Heights[0], 1, 2) ? TStationEnd::Done : TStationEnd::EndCall;
    };
    EXPECT_TRUE(run.Run(C::T1Prisms));
    const std::vector<std::string> rows = run.Rows(C::T1Prisms);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Fields(rows[1]).at(2), "C");
    // Nor do flags left before the call by the caller's own work.
    TFrameRun after;
    after.OnSphere();
    volatile double zero = 0;
    volatile double infinite = 1 / zero;
    (void)infinite;
    EXPECT_TRUE(after.Run(C::T31Prisms));
    EXPECT_EQ(after.Rows(C::T31Prisms).size(), 3u);
}

TEST(ZoneFrame, FlagsRaisedByTheWindowSystemDoNotCountAndTheComputationsStay)
{
    // Pending messages and a message box that raise flags of their own, and
    // one that clears every flag.
    const auto raiseInvalid = [] {
        volatile double zero = 0;
        volatile double nan = zero / zero;
        (void)nan;
    };
    {
        TFrameRun run;
        run.Compute = [](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
            platform::ShowMessage("a routine's message");
            return rows.Row(s.Heights[0], 1, 2) ? TStationEnd::Done : TStationEnd::EndCall;
        };
        platform::ProcessMessagesHandler messages = platform::SetProcessMessagesHandler(raiseInvalid);
        platform::MessageHandler box = platform::SetMessageHandler([&](const std::string&) { raiseInvalid(); });
        const bool done = run.Run(C::T2Template);
        platform::SetProcessMessagesHandler(std::move(messages));
        platform::SetMessageHandler(std::move(box));
        EXPECT_TRUE(done);
        EXPECT_EQ(run.Rows(C::T2Template).size(), 3u);
    }
    TFrameRun run;
    run.OnSphere();
    run.Compute = [&](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
        if (s.Name == "B") raiseInvalid();
        if (!rows.CancelPoint()) return TStationEnd::FailCall;
        rows.Row(s.Heights[0], 1, 2);
        return TStationEnd::Done;
    };
    platform::ProcessMessagesHandler messages = platform::SetProcessMessagesHandler([] { std::feclearexcept(FE_ALL_EXCEPT); });
    EXPECT_THROW(run.Run(C::T31Prisms), platform::EInvalidOp);
    platform::SetProcessMessagesHandler(std::move(messages));
    EXPECT_EQ(run.Rows(C::T31Prisms).size(), 1u);
}

TEST(ZoneFrame, AMessageOfAPerPointRoutineShowsOncePerCall)
{
    TFrameRun run;
    run.Compute = [](const TZoneCall&, const TZoneStation& s, TZoneRows& rows) {
        for (int sector = 0; sector < 10; ++sector) platform::ShowMessage("Bad xa input to routine splint");
        platform::ShowMessage("Bad input in routine Bicubic Interpolation");
        rows.Row(s.Heights[0], 1, 2);
        return TStationEnd::Done;
    };
    for (int call = 0; call < 2; ++call) {
        testsupport::DialogScript script;
        ASSERT_TRUE(run.Run(C::T2Template));
        EXPECT_EQ(script.Messages(), (std::vector<std::string>{"Bad xa input to routine splint",
                                                               "Bad input in routine Bicubic Interpolation"}));
    }
    // Outside a call every message shows.
    testsupport::DialogScript script;
    platform::ShowMessage("x");
    platform::ShowMessage("x");
    EXPECT_EQ(script.Messages().size(), 2u);
}

TEST(ZoneFrame, MessageOnceScopesNest)
{
    testsupport::DialogScript script;
    {
        platform::TMessageOnceScope outer;
        platform::ShowMessage("a");
        {
            platform::TMessageOnceScope inner;
            platform::ShowMessage("a");  // a new scope shows it again
            platform::ShowMessage("a");
        }
        platform::ShowMessage("a");  // the outer scope has shown it
        platform::ShowMessage("b");
    }
    EXPECT_EQ(script.Messages(), (std::vector<std::string>{"a", "a", "b"}));
}
