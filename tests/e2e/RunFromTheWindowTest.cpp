// The whole program from its main window: a first start without a
// configuration, every control filled as a user fills it (typing into the
// edits and leaving them, choosing in the lists, clicking the boxes and
// radio buttons), Calc pressed by its button and then by its accelerator
// Alt+C, the result files of every checked zone and subzone read back from
// the real computations; then the window closed by Exit and the program
// started again from the configuration it saved: every setting is back, and
// Calc gives the same result files.
#include "tests/e2e/SampleSurvey.h"
#include "tests/e2e/SurveyPhysics.h"
#include "tests/support/DialogScript.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace platform;
using namespace e2e;

namespace {

// Every setting that the configuration keeps, as its control shows it.
std::map<std::string, std::string> Settings(TForm1& w)
{
    std::map<std::string, std::string> s;
    for (const app::TCfgField& f : app::CfgFields) {
        if (f.Kind == app::TCfgKind::Reserved) continue;
        TControl* c = w.FindComponent(f.Name);
        if (auto* e = dynamic_cast<TEdit*>(c)) s[f.Name] = e->Text();
        else if (auto* l = dynamic_cast<TComboBox*>(c)) s[f.Name] = std::to_string(l->ItemIndex());
        else if (auto* r = dynamic_cast<TRadioGroup*>(c)) s[f.Name] = std::to_string(r->ItemIndex());
        else if (auto* b = dynamic_cast<TCheckBox*>(c)) s[f.Name] = b->Checked() ? "checked" : "unchecked";
        else ADD_FAILURE() << "no control " << f.Name;
    }
    return s;
}

// The result files of the run below: zone, subzone bounds, rows a station.
struct TExpectedFile {
    TZone Zone;
    double Inner, Outer;
    TMethod Method;
    bool DensityGrid;
    int RowsPerStation;
};
const TExpectedFile kFiles[] = {
    {T1, 0, 100, TMethod::Polyhedral, false, 3},     {T1, 100, 250, TMethod::Polyhedral, false, 3},
    {T2, 250, 1000, TMethod::Prisms, true, 1},       {T2, 1000, 5240, TMethod::Prisms, true, 1},
    {T31, 5240, 10000, TMethod::Template, false, 1}, {T31, 10000, 28800, TMethod::Template, false, 1},
    {T32, 28800, 100000, TMethod::Prisms, false, 1}, {T32, 100000, 166730, TMethod::Prisms, false, 1},
};

const std::vector<std::string> kPoints = {"F1", "K1", "1010"};

// Fills every control of a window that started with the defaults, as a user
// does on each tab.
void FillAsAUser(const TSampleWindow& s, const std::string& stations)
{
    TForm1& w = s.W();
    const TSurveyCopy& f = s.Survey;
    // Data.
    s.Type(w.dataPath, stations);
    w.CMB_dataCoord->UserSelect(1);  // JTSK03 (x,y)
    s.Type(w.txt_densgrd, f.Path("density_etrs89_1m.grd"));
    w.cmb_densgrd->UserSelect(10);  // ETRS89 (lon, lat)
    s.Type(w.txt_dens, "2.67");
    // T1: the 10 m Geosoft grid, heights from the file at H - 20, H, H + 20,
    // subzones 0-100 and 100-250, constant density (the polyhedral body).
    w.PageControl1->SetActivePage(w.TabSheet1);
    s.Type(w.txt_grdt1, f.Path("t1_jtsk03_10m.grd"));
    w.cmb_formatt1->UserSelect(0);
    w.cmb_gridt1->UserSelect(1);
    s.Heights(T1, 1, 20);
    s.Type(w.txt_subt1, "100");
    if (w.chb_inter1->Checked()) w.chb_inter1->Click();
    w.rg_dens1->Click(1);
    // T2: the 100 m Surfer grid by triangular prisms with the density grid,
    // subzones 250-1000 and 1000-5240.
    w.PageControl1->SetActivePage(w.TabSheet2);
    s.Type(w.gridT0, f.Path("t2_jtsk03_100m.grd"));
    w.CMB_FormatT2->UserSelect(1);
    w.CMB_gridCoord->UserSelect(1);
    s.Type(w.txt_subt2, "1000");
    w.rg_calc2->Click(1);
    w.rg_dens2->Click(0);
    // T31: the 6" Geosoft grid by the template of 3", subzones at 10 km.
    w.PageControl1->SetActivePage(w.TabSheet3);
    s.Type(w.gridT3, f.Path("t31_etrs89_6s.grd"));
    w.CMB_FormatT3i->UserSelect(0);
    s.Type(w.txt_segt3i, "3");
    s.Type(w.txt_subt31, "10000");
    // T32: the 30" Surfer grid by triangular prisms, subzones at 100 km, one
    // row 100 m above each station ("Calc only Increment").
    w.PageControl1->SetActivePage(w.TabSheet4);
    s.Type(w.gridT3o, f.Path("t32_etrs89_30s.grd"));
    w.CMB_FormatT3o->UserSelect(1);
    s.Type(w.txt_increment3o, "100");
    w.chb_increment3o->Click();
    s.Type(w.txt_subt32, "100000");
    w.rg_calc3o->Click(1);
    w.PageControl1->SetActivePage(w.TabSheet1);
    for (TCheckBox* zone : {w.CHB_T1, w.CHB_T2, w.CHB_T3, w.CHB_T3o})
        if (!zone->Checked()) zone->Click();
}

// Reads back every result file of the run and checks it against the settings.
std::map<std::string, std::vector<unsigned char>> ReadBack(const TSurveyCopy& survey, const std::string& stations)
{
    std::map<std::string, std::vector<unsigned char>> files;
    for (const TExpectedFile& e : kFiles) {
        const std::string path = ResultPath(stations, e.Zone, e.Inner, e.Outer);
        SCOPED_TRACE(path);
        const TResult r = ReadResult(path, e.Zone, e.Method == TMethod::Template, e.DensityGrid);
        EXPECT_EQ(std::stod(r.Value("Inner distance")), e.Inner);
        EXPECT_EQ(std::stod(r.Value("Outer distance")), e.Outer);
        EXPECT_EQ(r.Value("Use interpolate height"), "NO");
        EXPECT_EQ(r.Header[3], e.DensityGrid ? "Use density grid......: " + survey.Path("density_etrs89_1m.grd")
                                             : "Use const density.....: 2.670000 [g.cm-3]");
        EXPECT_EQ(r.Rows.size(), kPoints.size() * e.RowsPerStation);
        for (std::size_t i = 0; i < r.Rows.size() && i < kPoints.size() * e.RowsPerStation; ++i) {
            const TRow& row = r.Rows[i];
            EXPECT_EQ(row.Point, kPoints[i / e.RowsPerStation]);
            const double hc = e.Zone == T1    ? row.H + 20.0 * (static_cast<int>(i % 3) - 1)
                              : e.Zone == T32 ? row.H + 100
                                              : row.H;
            EXPECT_EQ(row.Hc, hc);
            EXPECT_TRUE(std::isfinite(row.Nte));
            if (e.DensityGrid) {
                EXPECT_TRUE(row.Last >= DensityLow && row.Last <= DensityHigh) << row.Last;
            }
        }
        files[path] = apptest::FileBytes(path);
    }
    // From the real computations: F1 on flat ground has T1 = 0 at its height
    // in both subzones (the 360-gon's few 1e-5 mGal aside), and the cone's
    // T1 at K1 is the sum of the two.
    const std::string t1a = ResultPath(stations, T1, 0, 100), t1b = ResultPath(stations, T1, 100, 250);
    const TResult a = ReadResult(t1a, T1, false, false), b = ReadResult(t1b, T1, false, false);
    if (a.Rows.size() == 9 && b.Rows.size() == 9) {
        EXPECT_NEAR(a.Rows[1].Last + b.Rows[1].Last, 0, 3 * Rounding + 1e-4);
        ExpectConeModel(a.Rows[4].Last + b.Rows[4].Last, 2.67);
    }
    return files;
}

}  // namespace

TEST(RunFromTheWindow, ControlsFilledByHandCalcByButtonAndByAltCAndTheSettingsSurviveARestart)
{
    TSurveyCopy survey;
    const std::string cfg = survey.Path("morvel.cfg");
    const std::string stations = survey.Subset("survey.dat", kPoints);
    std::map<std::string, std::string> settings;
    std::map<std::string, std::vector<unsigned char>> first;
    {
        TSampleWindow s{survey, cfg};
        ASSERT_FALSE(std::filesystem::exists(cfg));
        EXPECT_TRUE(s.W().dataPath->Text().empty()) << "a first start shows the defaults";
        FillAsAUser(s, stations);
        s.W().Show();
        // By the button.
        s.Calc();
        first = ReadBack(survey, stations);
        for (const auto& [path, bytes] : first) std::filesystem::remove(path);
        // By the accelerator of "&Calc", on the main window made active
        // again (a user's click on it: the last progress window was active).
        s.W().Widget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.W().Widget()));
        {
            testsupport::DialogScript script;
            QTest::keyClick(s.W().Widget(), Qt::Key_C, Qt::AltModifier);
            const std::string last = ResultPath(stations, T32, 100000, 166730);
            EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(last); }, 60000));
            EXPECT_TRUE(script.Messages().empty());
        }
        EXPECT_TRUE(s.W().Enabled());
        EXPECT_EQ(ReadBack(survey, stations), first) << "the same settings give the same files";
        settings = Settings(s.W());
        // Exit closes the window and saves the settings.
        s.W().btn_Exit->Click();
        EXPECT_FALSE(s.W().Showing());
    }
    ASSERT_EQ(std::filesystem::file_size(cfg), 3801u);
    for (const auto& [path, bytes] : first) std::filesystem::remove(path);

    // The program started again, with the configuration it saved.
    TSampleWindow again{survey, cfg};
    EXPECT_EQ(Settings(again.W()), settings);
    EXPECT_EQ(again.W().TabSheet2->Caption(), "T2(250 - 5240m)");
    EXPECT_FALSE(again.W().txt_k3o->Enabled()) << "Calc only Increment holds the points at 0";
    again.Calc();
    EXPECT_EQ(ReadBack(survey, stations), first);
}
