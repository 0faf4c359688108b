// T1 by both methods and T2 by triangular prisms from the main window: the
// controls set as a user sets them, Calc pressed, the run control calling
// the computations on their progress windows subzone by subzone, the result
// files read back.
#include "app/Wmain.h"
#include "platform/SysUtils.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/PlanarClosedForms.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/Wt1.h"
#include "zones/Wt2p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using planartest::CirclePolygon;
using planartest::Cylinder;
using planartest::PolygonPrism;

namespace {

constexpr std::size_t HeaderSize = 15;
constexpr double Rho = 2.67;
constexpr int DensityGridItem = 0, ConstDensityItem = 1;  // of the density lists
constexpr int PrismsItem = 1, TemplateItem = 0;           // of rg_calc2

// Flat terrain at 400 m in user coordinates: a 10 m grid from 9000 to
// 11000 m for T1, a 100 m grid from 0 to 20 km for T2; stations on nodes; a
// density grid rising by 0.01 g.cm-3 a kilometre eastward.
struct TFiles {
    zonetest::TTempDir Dir;
    std::string Data = Dir.Path("plane.dat");
    std::string T1Grid = Dir.Path("t1.grd");
    std::string T2Grid = Dir.Path("t2.grd");
    std::string Density = Dir.Path("density.grd");
    TFiles()
    {
        zonetest::WriteText(Data, "10000 10000 A 400\r\n10200 9900 B 400\r\n9800 10100 C 400\r\n");
        zonetest::WriteGrid(T1Grid, 201, 201, 9000, 9000, 10, [](double, double) { return 400; });
        zonetest::WriteGrid(T2Grid, 201, 201, 0, 0, 100, [](double, double) { return 400; });
        zonetest::WriteGrid(Density, 201, 201, 0, 0, 100, [](double x, double) { return 2 + (x - 10000) / 1e5; });
    }
    std::vector<std::string> Rows(const std::string& name) const { return zonetest::Rows(Dir.Path(name), HeaderSize); }
};

// The data file chosen and its type picked from the list (user coordinates,
// which also set every grid's type to the user's), the density 2.67, zone
// `zone` (1 or 2) the only one checked.
void DataAndZone(const TFiles& f, int zone)
{
    Form1->dataPath->SetText(f.Data);
    Form1->CMB_dataCoord->SetItemIndex(11);
    Form1->CMB_dataCoordChange(Form1->CMB_dataCoord);
    Form1->txt_dens->SetText("2.67");
    Form1->txt_densgrd->SetText(f.Density);
    Form1->CHB_T1->SetChecked(zone == 1);
    Form1->CHB_T2->SetChecked(zone == 2);
    Form1->CHB_T3->SetChecked(false);
    Form1->CHB_T3o->SetChecked(false);
    Form1->txt_dist0->SetText("0");
    Form1->txt_dist1->SetText("250");
    Form1->txt_dist2->SetText("5240");
}

// Tab T1: its grid, Surfer format, bilinear interpolation, heights from the
// file, rows at H and H + 70 m, the subzones and the density list (which
// chooses the method).
void T1Tab(const TFiles& f, const std::string& subzones, int density)
{
    Form1->txt_grdt1->SetText(f.T1Grid);
    Form1->cmb_formatt1->SetItemIndex(1);
    Form1->cmb_inter1->SetItemIndex(0);
    Form1->chb_inter1->SetChecked(false);
    Form1->txt_increment1->SetText("70");
    Form1->txt_k1->SetText("0");
    Form1->chb_increment1->SetChecked(false);
    Form1->txt_subt1->SetText(subzones);
    Form1->chb_fix1->SetChecked(false);
    Form1->rg_dens1->SetItemIndex(density);
}

// Puts back the lists that the template windows' tests take as they start.
struct TRestoreMethods {
    ~TRestoreMethods()
    {
        Form1->rg_calc2->SetItemIndex(TemplateItem);
        Form1->rg_dens1->SetItemIndex(ConstDensityItem);
        Form1->rg_dens2->SetItemIndex(ConstDensityItem);
    }
};

}  // namespace

// Subzones 0-100, 100-200 and 200-250 by the polyhedral body: three result
// files whose NTE1 add up to the prism over the 250 m model polygon and
// whose T1 add up to the cylinder term less it, to their rows' decimals.
TEST(PlanarWindows, T1ByThePolyhedralBodyWritesAResultFilePerSubzone)
{
    TFiles files;
    TRestoreMethods restore;
    DataAndZone(files, 1);
    T1Tab(files, "100;200", ConstDensityItem);
    ASSERT_EQ(Form1->rg_calc1->ItemIndex(), 1) << "constant density: the polyhedral body";
    {
        testsupport::DialogScript script;
        Form1->btn_Calc->Click();
        EXPECT_TRUE(script.Messages().empty());
    }
    EXPECT_FALSE(FormT1->Showing());
    EXPECT_EQ(FormT1->Caption(), "T1 (       200 -        250 m)");
    EXPECT_EQ(FormT1->OutFileName, files.Dir.Path("plane_ntc1_200_250.dat"));

    const std::vector<std::string> header = zonetest::ReadLines(FormT1->OutFileName);
    ASSERT_GE(header.size(), HeaderSize);
    EXPECT_EQ(header[3], "Use const density.....: 2.670000 [g.cm-3]");
    EXPECT_EQ(header[7], "Grid coordinate.......: User X-easting, Y-northing");
    EXPECT_EQ(header[8], "Grid type.............: Surfer 6 binary");
    EXPECT_EQ(header[10], "Inner distance [m]....: 200.000000");
    EXPECT_EQ(header[12], "Calculation method....: Polyhedral body");
    EXPECT_EQ(header[14].substr(82), "           T1");

    std::vector<double> nte(6, 0), t1(6, 0);
    for (const char* name : {"plane_ntc1_0_100.dat", "plane_ntc1_100_200.dat", "plane_ntc1_200_250.dat"}) {
        const std::vector<std::string> rows = files.Rows(name);
        ASSERT_EQ(rows.size(), 6u) << name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            nte[i] += zonetest::Field(rows[i], 6);
            t1[i] += zonetest::Field(rows[i], 7);
        }
    }
    const auto polygon = CirclePolygon(250, 0.499, 0.00001);
    for (std::size_t i = 0; i < 6; ++i) {
        const double h = i % 2 == 0 ? 400 : 470;
        const double gz = PolygonPrism(polygon, Rho, h, 400);
        EXPECT_NEAR(nte[i], gz, 3 * 5e-5 + 1e-9) << i;
        EXPECT_NEAR(t1[i], Cylinder(Rho, 250, h, h) - gz, 3 * 5e-5 + 1e-9) << i;
    }
}

// By triangular prisms with the density grid: each prism takes the grid at
// its triangle's centroid, the last column is the station's density. The
// density changes by 1e-5 g.cm-3 a metre, so over the 250 m zone it rises
// and falls by 0.0025 about the station's value; on flat terrain around the
// station the linear part adds nothing to the symmetric zone but what the
// centroid rule and the triangulation's asymmetry leave, less than
// 1e-5 / m · 5 m · 20 mGal = 1e-3 mGal.
TEST(PlanarWindows, T1ByTriangularPrismsWithTheDensityGrid)
{
    TFiles files;
    TRestoreMethods restore;
    DataAndZone(files, 1);
    T1Tab(files, "", DensityGridItem);
    ASSERT_EQ(Form1->rg_calc1->ItemIndex(), 0) << "the density grid: triangular prisms";
    Form1->cmb_densgrd->SetItemIndex(11);
    {
        testsupport::DialogScript script;
        Form1->btn_Calc->Click();
        EXPECT_TRUE(script.Messages().empty());
    }
    const std::vector<std::string> lines = zonetest::ReadLines(files.Dir.Path("plane_ntc1_0_250.dat"));
    ASSERT_EQ(lines.size(), HeaderSize + 6);
    EXPECT_EQ(lines[3], "Use density grid......: " + files.Density);
    EXPECT_EQ(lines[12], "Calculation method....: Triangular prisms method");
    EXPECT_EQ(lines[14].substr(82), "           Di");
    const char* densities[] = {"2.000", "2.002", "1.998"};
    const auto polygon = CirclePolygon(250, 0.499, 0.00001);
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& row = lines[HeaderSize + i];
        const double h = i % 2 == 0 ? 400 : 470;
        const double rho = std::stod(densities[i / 2]);
        EXPECT_EQ(zonetest::Fields(row).at(7), densities[i / 2]) << i;
        EXPECT_NEAR(zonetest::Field(row, 6), PolygonPrism(polygon, rho, h, 400), 1e-3) << i;
    }
}

// T2 by triangular prisms from 250 to 5240 m with constant density.
TEST(PlanarWindows, T2ByTriangularPrismsWritesItsResultFile)
{
    TFiles files;
    TRestoreMethods restore;
    DataAndZone(files, 2);
    Form1->gridT0->SetText(files.T2Grid);
    Form1->CMB_FormatT2->SetItemIndex(1);
    Form1->cmb_inter2->SetItemIndex(1);
    Form1->chb_inter2->SetChecked(false);
    Form1->txt_increment2->SetText("70");
    Form1->txt_k2->SetText("0");
    Form1->chb_increment2->SetChecked(false);
    Form1->txt_subt2->SetText("");
    Form1->rg_dens2->SetItemIndex(ConstDensityItem);
    Form1->rg_calc2->SetItemIndex(PrismsItem);
    bool shownWhileComputing = false;
    {
        testsupport::DialogScript script;
        // Calls: after showing (1), after the bar (2), the end of station A (3).
        script.OnProcessMessages(3, [&] {
            shownWhileComputing = FormT2p->Showing() && FormT2p->ProgressBar1->Position() == 1 &&
                                  FormT2p->Caption() == "T2 (       250 -       5240 m)";
        });
        Form1->btn_Calc->Click();
        EXPECT_TRUE(script.Messages().empty());
    }
    EXPECT_TRUE(shownWhileComputing);
    EXPECT_FALSE(FormT2p->Showing());
    EXPECT_EQ(FormT2p->ProgressBar1->Position(), 3);
    EXPECT_EQ(FormT2p->OutFileName, files.Dir.Path("plane_ntc2_250_5240.dat"));
    const std::vector<std::string> lines = zonetest::ReadLines(FormT2p->OutFileName);
    ASSERT_EQ(lines.size(), HeaderSize + 6);
    EXPECT_EQ(lines[9], "Interpolation method..: Bicubic interpolation");
    EXPECT_EQ(lines[12], "Calculation method....: Triangular prisms method");
    EXPECT_EQ(lines[14],
              "           X            Y      Point          H         Hc       H-Hi         NTE2           T2");
    const auto outer = CirclePolygon(5240, 0.5, 0), inner = CirclePolygon(250, 0.5, 0);
    auto ring = [&](double z, double top) { return planartest::RingPrism(outer, inner, Rho, z, top); };
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& row = lines[HeaderSize + i];
        const double h = i % 2 == 0 ? 400 : 470;
        EXPECT_EQ(zonetest::Field(row, 4), h);
        EXPECT_NEAR(zonetest::Field(row, 6), ring(h, 400), 5e-5 + 1e-9) << i;
        EXPECT_NEAR(zonetest::Field(row, 7), ring(h, h) - ring(h, 400), 5e-5 + 1e-9) << i;
    }
}
