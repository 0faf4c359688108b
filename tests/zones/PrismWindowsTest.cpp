// Zones T31 and T32 by triangular prisms from the main window: its controls
// set as a user would, Calc pressed, the result files read back; Cancel
// inside the grid-cell loop ends the whole run.
//
// Part of the program of ZoneWindowsTest.cpp, whose start-up creates the
// main window and the seven progress windows as the program does.
#include "app/Wmain.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/Wt3ip.h"
#include "zones/Wt3op.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace platform;

namespace {

constexpr std::size_t PrismHeaderLines = 15;

// Two ETRS89 stations and a longitude/latitude grid of 30 seconds with a
// smooth terrain around 19 E, 48.5 N, wide enough for zones up to 40 km.
struct TFiles {
    zonetest::TTempDir Dir;
    std::string Data = Dir.Path("survey.dat");
    std::string Grid = Dir.Path("terrain.grd");
    TFiles()
    {
        zonetest::WriteText(Data, "19.0 48.5 A 600\r\n19.05 48.45 B 650\r\n");
        zonetest::WriteGrid(Grid, 181, 121, 18.25, 48.0, 30.0 / 3600, [](double lon, double lat) {
            return 600 + 300 * std::sin(9 * lon) * std::cos(7 * lat);
        });
    }
    std::string Result(const char* name) const { return Dir.Path(name); }
};

// The controls of one of the two tabs.
struct TSphereTab {
    TCheckBox* TForm1::*Calc;
    TEdit* TForm1::*Grid;
    TRadioGroup* TForm1::*Method;
    TRadioGroup* TForm1::*Density;
    TComboBox* TForm1::*Interp;
    TEdit* TForm1::*Increment;
    TEdit* TForm1::*Points;
    TCheckBox* TForm1::*IncrementOnly;
    TCheckBox* TForm1::*InterHeight;
    TEdit* TForm1::*Subzones;
};

const TSphereTab Tabs[] = {
    {&TForm1::CHB_T3, &TForm1::gridT3, &TForm1::rg_calc3i, &TForm1::rg_dens3i, &TForm1::cmb_inter3i,
     &TForm1::txt_increment3i, &TForm1::txt_k3i, &TForm1::chb_increment3i, &TForm1::chb_inter3i,
     &TForm1::txt_subt31},
    {&TForm1::CHB_T3o, &TForm1::gridT3o, &TForm1::rg_calc3o, &TForm1::rg_dens3o, &TForm1::cmb_inter3o,
     &TForm1::txt_increment3o, &TForm1::txt_k3o, &TForm1::chb_increment3o, &TForm1::chb_inter3o,
     &TForm1::txt_subt32},
};

// The main window as a user leaves it for a run of T31 and T32 by triangular
// prisms with a constant density: one row a station at its height and one
// 50 m above it, T32 out to 40 km.
void SetControls(const TFiles& f)
{
    TForm1& w = *Form1;
    w.dataPath->SetText(f.Data);
    w.CMB_dataCoord->SetItemIndex(10);  // ETRS89 (lon, lat)
    w.txt_dens->SetText("2.67");
    w.CHB_T1->SetChecked(false);
    w.CHB_T2->SetChecked(false);
    for (const TSphereTab& t : Tabs) {
        (w.*t.Calc)->SetChecked(true);
        (w.*t.Grid)->SetText(f.Grid);
        (w.*t.Method)->SetItemIndex(1);   // "Triangular prisms"
        (w.*t.Density)->SetItemIndex(1);  // "Const density"
        (w.*t.Interp)->SetItemIndex(0);
        (w.*t.Increment)->SetText("50");
        (w.*t.Points)->SetText("0");
        (w.*t.IncrementOnly)->SetChecked(false);
        (w.*t.InterHeight)->SetChecked(false);
        (w.*t.Subzones)->SetText("");
    }
    w.txt_dist2->SetText("5240");
    w.txt_dist3->SetText("28800");
    w.txt_dist4->SetText("40000");
}

}  // namespace

TEST(PrismWindows, CalcRunsT31AndT32ByPrisms)
{
    TFiles files;
    SetControls(files);
    bool t31Shown = false;
    {
        testsupport::DialogScript script;
        // Call 1 comes once T31's bar is set, call 2 after its first cell.
        script.OnProcessMessages(2, [&] {
            t31Shown = Form3p->Showing() && Form3p->ProgressBar1->Max() == 2 && !Form1->Enabled() &&
                       Form3p->Caption() == "T31 ( 5240.00 - 28800.00 m)";
        });
        Form1->btn_Calc->Click();
        EXPECT_TRUE(script.Messages().empty());
        EXPECT_TRUE(script.Confirmations().empty());
    }
    EXPECT_TRUE(t31Shown);
    EXPECT_EQ(Form4p->Caption(), "T32 (28800.00 - 40000.00 m)");
    EXPECT_TRUE(Form1->Enabled());
    EXPECT_FALSE(Form3p->Showing());
    EXPECT_FALSE(Form4p->Showing());
    EXPECT_EQ(Form3p->ProgressBar1->Position(), 2);
    EXPECT_EQ(Form4p->ProgressBar1->Position(), 2);
    struct Zone {
        const char* File;
        const char* Columns;
    };
    const Zone zones[] = {
        {"survey_ntc31_5240_28800.dat",
         "           X            Y      Point          H         Hc       H-Hi        NTE31          T31"},
        {"survey_ntc32_28800_40000.dat",
         "           X            Y      Point          H         Hc       H-Hi        NTE32          T32"},
    };
    for (const Zone& z : zones) {
        const std::vector<std::string> lines = zonetest::ReadLines(files.Result(z.File));
        ASSERT_EQ(lines.size(), PrismHeaderLines + 4) << z.File;
        EXPECT_EQ(lines[2], "Data coordinate.......: ETRS89 (lon, lat)");
        EXPECT_EQ(lines[3], "Use const density.....: 2.670000 [g.cm-3]");
        EXPECT_EQ(lines[4], "Increment [m].........: 50.000000");
        EXPECT_EQ(lines[6], "Grid name.............: " + files.Grid);
        EXPECT_EQ(lines[8], "Grid type.............: Geosoft DOS");
        EXPECT_EQ(lines[9], "Interpolation method..: Bilinear interpolation");
        EXPECT_EQ(lines[12], "Calculation method....: Triangular prisms method");
        EXPECT_EQ(lines[14], z.Columns);
        // Rows at H and H + 50 for A (600 m) and B (650 m); attraction of
        // the masses below, and a point 50 m higher sees more of them.
        const double heights[] = {600, 650, 650, 700};
        for (std::size_t i = 0; i < 4; ++i) {
            const std::string& row = lines[PrismHeaderLines + i];
            EXPECT_EQ(zonetest::Field(row, 4), heights[i]) << z.File;
            EXPECT_GT(zonetest::Field(row, 6), 0) << z.File;
        }
        EXPECT_GT(zonetest::Field(lines[PrismHeaderLines + 1], 6), zonetest::Field(lines[PrismHeaderLines], 6));
    }
}

// Cancel clicked while the first station's cells are summed, answered No,
// goes on; clicked again and answered Yes, it ends T31's first subzone with
// the rows so far, and the run: neither its second subzone nor T32 runs.
TEST(PrismWindows, CancelInsideTheCellLoopEndsTheRun)
{
    TFiles files;
    SetControls(files);
    Form1->txt_subt31->SetText("10000");
    const std::string first = files.Result("survey_ntc31_5240_10000.dat");
    const std::string second = files.Result("survey_ntc31_10000_28800.dat");
    const std::string t32 = files.Result("survey_ntc32_28800_40000.dat");
    testsupport::DialogScript script;
    script.OnProcessMessages(10, [] { Form3p->Button1->Click(); });
    script.AnswerConfirm(false);
    script.OnProcessMessages(40, [] { Form3p->Button1->Click(); });
    script.AnswerConfirm(true);
    Form1->btn_Calc->Click();
    EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{"Cancel calculation?", "Cancel calculation?"}));
    EXPECT_EQ(script.ProcessMessagesCalls(), 40);
    EXPECT_TRUE(script.Messages().empty());
    EXPECT_FALSE(Form3p->Showing());
    EXPECT_TRUE(Form1->Enabled());
    EXPECT_EQ(zonetest::ReadLines(first).size(), PrismHeaderLines);  // the header, no row yet
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_FALSE(std::filesystem::exists(t32));
}
