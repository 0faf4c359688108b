// The template computations from their windows: the main window's controls
// set as a user would, the run parameters set as the run control sets them,
// the computation called on its progress window, the result file read back.
#include "app/Wmain.h"
#include "grids/Gridimport.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ProgramWindows.h"
#include "tests/zones/ZoneFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace platform;

namespace {

const auto* const kStartUp = testsupport::AddProgramWindows();

constexpr double G = 0.006673;
constexpr double PI = 3.141592653589793;

// A flat cylindrical ring (radii a < b, height t) seen from its top's level.
double RingCylinder(double rho, double a, double b, double t)
{
    return 2 * PI * G * rho * ((b - a) - (std::sqrt(b * b + t * t) - std::sqrt(a * a + t * t)));
}

// Files of one test: stations in user coordinates around (10000, 10000) on a
// flat plane grid at 400 m, ETRS89 stations around 19 E, 48.5 N on a flat
// longitude/latitude grid at 400 m.
struct TFiles {
    zonetest::TTempDir Dir;
    std::string PlaneData = Dir.Path("plane.dat");
    std::string SphereData = Dir.Path("sphere.dat");
    std::string PlaneGrid = Dir.Path("plane.grd");
    std::string SphereGrid = Dir.Path("sphere.grd");
    TFiles()
    {
        zonetest::WriteText(PlaneData, "10000 10000 A 400\r\n10500 9500 B 400\r\n9800 10100 C 400\r\n");
        zonetest::WriteText(SphereData, "19.0 48.5 A 400\r\n19.1 48.6 B 400\r\n");
        zonetest::WriteGrid(PlaneGrid, 201, 201, 0, 0, 100, [](double, double) { return 400; });
        zonetest::WriteGrid(SphereGrid, 301, 301, 16.0, 45.5, 0.02, [](double, double) { return 400; });
    }
};

// The main window as a user leaves it for a T2, T31 or T32 run with constant
// density: data file and type, elevation grids, format and interpolation
// lists, increments and segments.
void SetControls(const TFiles& f, int dataCoord)
{
    Form1->dataPath->SetText(dataCoord == 10 ? f.SphereData : f.PlaneData);
    Form1->CMB_dataCoord->SetItemIndex(dataCoord);
    Form1->txt_dens->SetText("2.67");
    Form1->gridT0->SetText(f.PlaneGrid);
    Form1->CMB_gridCoord->SetItemIndex(8);
    Form1->CMB_FormatT2->SetItemIndex(1);
    Form1->cmb_inter2->SetItemIndex(1);
    Form1->rg_dens2->SetItemIndex(1);
    Form1->chb_inter2->SetChecked(false);
    Form1->txt_increment2->SetText("100");
    Form1->txt_k2->SetText("0");
    Form1->chb_increment2->SetChecked(false);
    Form1->seg->SetText("100");
    for (TEdit* grid : {Form1->gridT3, Form1->gridT3o}) grid->SetText(f.SphereGrid);
    for (TEdit* segment : {Form1->txt_segt3i, Form1->txt_segt3o}) segment->SetText("30");
    for (TRadioGroup* density : {Form1->rg_dens3i, Form1->rg_dens3o}) density->SetItemIndex(1);
    Form1->txt_increment3i->SetText("0");
    Form1->txt_increment3o->SetText("50");
    for (TEdit* points : {Form1->txt_k3i, Form1->txt_k3o}) points->SetText("0");
    Form1->chb_increment3o->SetChecked(true);  // T32: one row at H + increment (50)
    Form1->txt_dist1->SetText("250");
    Form1->txt_dist2->SetText("5240");
    Form1->txt_dist3->SetText("28800");
    Form1->txt_dist4->SetText("166730");
}

// The run parameters of a zone as the run control copies them before its
// calls: the distances, the density type, the height box, the increments.
void SetRunParameters(TRadioGroup* density, TCheckBox* interpolated, TEdit* increment, TEdit* points)
{
    Form1->Dist0 = StrToFloat(Form1->txt_dist0->Text());
    Form1->Dist1 = StrToFloat(Form1->txt_dist1->Text());
    Form1->Dist2 = StrToFloat(Form1->txt_dist2->Text());
    Form1->Dist3 = StrToFloat(Form1->txt_dist3->Text());
    Form1->Dist4 = StrToFloat(Form1->txt_dist4->Text());
    Form1->UseDensityGrid = density->ItemIndex() == 0 ? 1 : 0;
    if (Form1->UseDensityGrid == 0) Form1->ConstDensity = StrToFloat(Form1->txt_dens->Text());
    Form1->UseInterpolatedHeight = interpolated->Checked() ? 1 : 0;
    Form1->Increment = StrToFloat(increment->Text());
    Form1->PointsAround = StrToInt(points->Text());
}

bool RunT2()
{
    SetRunParameters(Form1->rg_dens2, Form1->chb_inter2, Form1->txt_increment2, Form1->txt_k2);
    Form1->SegmentSize = StrToFloat(Form1->seg->Text());
    return Form2->CalcT2(Form1->dataPath->Text(), Form1->CMB_dataCoord->ItemIndex(), Form1->gridT0->Text(),
                         Form1->CMB_gridCoord->ItemIndex(), Form1->SegmentSize, Form1->cmb_inter2->ItemIndex());
}

bool RunT31()
{
    SetRunParameters(Form1->rg_dens3i, Form1->chb_inter3i, Form1->txt_increment3i, Form1->txt_k3i);
    Form1->SegmentSize = StrToFloat(Form1->txt_segt3i->Text());
    return Form3->CalcT3(Form1->dataPath->Text(), Form1->CMB_dataCoord->ItemIndex(), Form1->gridT3->Text(),
                         Form1->SegmentSize, Form1->cmb_inter3i->ItemIndex());
}

bool RunT32()
{
    SetRunParameters(Form1->rg_dens3o, Form1->chb_inter3o, Form1->txt_increment3o, Form1->txt_k3o);
    Form1->SegmentSize = StrToFloat(Form1->txt_segt3o->Text());
    return Form4->CalcT3(Form1->dataPath->Text(), Form1->CMB_dataCoord->ItemIndex(), Form1->gridT3o->Text(),
                         Form1->SegmentSize, Form1->cmb_inter3o->ItemIndex());
}

}  // namespace

TEST(ZoneWindows, CalcT2WritesTheResultFileThatTheControlsDescribe)
{
    TFiles files;
    SetControls(files, 11);
    bool shownWhileComputing = false;
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(3, [&] {
            shownWhileComputing = Form2->Showing() && Form2->ProgressBar1->Max() == 3 &&
                                  Form2->Caption() == "T2 (  250.00 -  5240.00 m)";
        });
        ASSERT_TRUE(RunT2());
    }
    EXPECT_TRUE(shownWhileComputing);
    EXPECT_FALSE(Form2->Showing());
    EXPECT_EQ(Form2->ProgressBar1->Position(), 3);
    EXPECT_EQ(Form2->DataFileName, files.PlaneData);
    EXPECT_EQ(Form2->OutFileName, files.Dir.Path("plane_ntc2_250_5240.dat"));
    const std::vector<std::string> lines = zonetest::ReadLines(Form2->OutFileName);
    ASSERT_EQ(lines.size(), 16u + 6);
    const std::vector<std::string> header(lines.begin() + 1, lines.begin() + 14);
    EXPECT_EQ(header, (std::vector<std::string>{
                          "Data name.............: " + files.PlaneData,
                          "Data coordinate.......: User X-easting, Y-northing",
                          "Use const density.....: 2.670000 [g.cm-3]",
                          "Increment [m].........: 100.000000",
                          "Use interpolate height: NO",
                          "Grid name.............: " + files.PlaneGrid,
                          "Grid coordinate.......: User X-easting, Y-northing",
                          "Grid type.............: Surfer 6 binary",
                          "Interpolation method..: Bicubic interpolation",
                          "Inner distance [m]....: 250.000000",
                          "Outer distance [m]....: 5240.000000",
                          "Segment size [m]......: 100.000000",
                          "Calculation method....: Template method",
                      }));
    // Flat terrain at the stations' height: NTE2 the ring cylinder, T2 0;
    // 100 m above it T2 is the empty ring of 100 m.
    for (std::size_t i = 16; i < lines.size(); ++i) {
        const bool above = (i - 16) % 2 == 1;
        EXPECT_EQ(zonetest::Field(lines[i], 4), above ? 500 : 400);
        EXPECT_NEAR(zonetest::Field(lines[i], 7), above ? RingCylinder(2.67, 250, 5240, 100) : 0, 1e-4);
    }
    // The window's scan, on its fields of the last call.
    EXPECT_TRUE(Form2->ScanDataFile());
    EXPECT_EQ(Form2->Extent.Count, 3);
    EXPECT_EQ(Form2->Extent.XMax, 10500.0);
}

TEST(ZoneWindows, CalcT3OfBothZonesWritesItsResultFile)
{
    TFiles files;
    SetControls(files, 10);
    ASSERT_TRUE(RunT31());
    EXPECT_FALSE(Form3->Showing());
    EXPECT_EQ(Form3->Caption(), "T31 ( 5240.00 - 28800.00 m)");
    std::vector<std::string> lines = zonetest::ReadLines(files.Dir.Path("sphere_ntc31_5240_28800.dat"));
    ASSERT_EQ(lines.size(), 16u + 2);
    EXPECT_EQ(lines[7], "Grid coordinate.......: WGS84");
    EXPECT_EQ(lines[8], "Grid type.............: Geosoft DOS");
    EXPECT_EQ(lines[12], "Segment size [sec]....: 30.000000");
    EXPECT_EQ(lines[15], "           X            Y      Point          H         Hc       H-Hi        NTE31          T31");
    EXPECT_EQ(lines[16].substr(0, 36), " 19.00000000  48.50000000          A");
    EXPECT_NEAR(zonetest::Field(lines[16], 7), 0, 1e-4);  // T at the terrain's height
    EXPECT_GT(zonetest::Field(lines[16], 6), 0);

    ASSERT_TRUE(RunT32());
    EXPECT_FALSE(Form4->Showing());
    EXPECT_EQ(Form4->Caption(), "T32 (28800.00 - 166730.00 m)");
    lines = zonetest::ReadLines(files.Dir.Path("sphere_ntc32_28800_166730.dat"));
    ASSERT_EQ(lines.size(), 16u + 2);  // "Calc only Increment": one row a station
    EXPECT_EQ(lines[15], "           X            Y      Point          H         Hc       H-Hi        NTE32          T32");
    EXPECT_EQ(zonetest::Field(lines[17], 4), 450);
    EXPECT_GT(zonetest::Field(lines[17], 7), 0);  // the empty cap of 50 m between the terrain and the point
}

TEST(ZoneWindows, ClickingCancelEndsTheCallWithTheRowsSoFar)
{
    TFiles files;
    SetControls(files, 11);
    // Calls: after showing (1), after the bar (2), A's first row (3).
    testsupport::DialogScript script;
    script.OnProcessMessages(3, [] { Form2->Button1->Click(); });
    script.AnswerConfirm(true);
    EXPECT_TRUE(RunT2());
    EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{"Cancel calculation?"}));
    EXPECT_FALSE(Form2->Showing());
    EXPECT_EQ(zonetest::Rows(Form2->OutFileName, 16).size(), 1u);
}

TEST(ZoneWindows, ClosingTheProgramDuringACallEndsItWithoutAQuestion)
{
    TFiles files;
    SetControls(files, 10);
    testsupport::DialogScript script;
    // Calls: after showing (1), after the bar (2), A's row (3).
    script.OnProcessMessages(3, [] { Form4->AbortRequested = 1; });
    EXPECT_TRUE(RunT32());
    EXPECT_TRUE(script.Confirmations().empty());
    EXPECT_EQ(zonetest::Rows(Form4->OutFileName, 16).size(), 1u);
    EXPECT_FALSE(Form4->Showing());
}

TEST(ZoneWindows, AGridWindowOutsideTheFileEndsTheCallAndTheNextOneWorks)
{
    TFiles files;
    SetControls(files, 11);
    Form1->txt_dist2->SetText("15000");
    {
        testsupport::DialogScript script;
        EXPECT_FALSE(RunT2());
        EXPECT_EQ(script.Messages(), (std::vector<std::string>{"Required grid is greater then " + files.PlaneGrid}));
        EXPECT_FALSE(Form2->Showing());
    }
    Form1->txt_dist2->SetText("5240");
    EXPECT_TRUE(RunT2());
    EXPECT_EQ(zonetest::Rows(Form2->OutFileName, 16).size(), 6u);
}

TEST(ZoneWindows, WithADensityGridTheLastColumnIsTheStationsDensity)
{
    TFiles files;
    SetControls(files, 11);
    const std::string path = files.Dir.Path("density.grd");
    zonetest::WriteGrid(path, 201, 201, 0, 0, 100, [](double x, double) { return 2 + x / 100000; });
    Form1->txt_densgrd->SetText(path);
    Form1->cmb_densgrd->SetItemIndex(11);
    Form1->rg_dens2->SetItemIndex(0);
    TGridImport density;  // loaded whole by the run control for the run
    ASSERT_TRUE(density.LoadGrid(path, 0, 0, 0, 0, 0));
    Form1->DensityGrid = &density;
    const bool done = RunT2();
    Form1->DensityGrid = nullptr;
    Form1->rg_dens2->SetItemIndex(1);
    ASSERT_TRUE(done);
    const std::vector<std::string> lines = zonetest::ReadLines(Form2->OutFileName);
    EXPECT_EQ(lines[3], "Use density grid......: " + path);
    EXPECT_EQ(lines[15].substr(82), "           Di");
    EXPECT_EQ(zonetest::Fields(lines[16]).at(7), "2.100");  // station A at x = 10000
    EXPECT_EQ(zonetest::Fields(lines[18]).at(7), "2.105");  // station B at x = 10500
}
