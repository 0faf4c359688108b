// A new user's first start: the configuration that scripts/run writes when
// the program has none points every path at the sample survey; the window
// shows it ready to compute, and Calc writes the result file of every zone
// beside the station file, whose numbers are what flat ground and the cone
// require of them.
#include "tests/e2e/SampleSurvey.h"
#include "tests/e2e/SurveyPhysics.h"
#include "tests/zones/ZoneFixtures.h"

#include <QApplication>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace platform;
using namespace e2e;

namespace {

// The station file's lines: x, y, point, height.
std::vector<TRow> StationLines(const std::string& path)
{
    std::vector<TRow> stations;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the file's column line
    while (std::getline(in, line)) {
        TRow r{};
        std::istringstream fields(line);
        fields >> r.X >> r.Y >> r.Point >> r.H;
        stations.push_back(r);
    }
    return stations;
}

}  // namespace

TEST(FirstStart, TheWindowShowsTheSampleSurveyReadyToCompute)
{
    TSampleWindow sample;
    TForm1& w = sample.W();
    EXPECT_EQ(w.Caption(), "Morvel32");
    EXPECT_EQ(w.dataPath->Text(), sample.Survey.Stations());
    EXPECT_EQ(w.CMB_dataCoord->Text(), "JTSK03 (x,y)");
    for (TEdit* path : {w.dataPath, w.txt_grdt1, w.gridT0, w.gridT3, w.gridT3o, w.txt_densgrd}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(path->Text())) << path->Name() << ": " << path->Text();
        EXPECT_EQ(std::filesystem::path(path->Text()).parent_path(),
                  std::filesystem::path(sample.Survey.Stations()).parent_path());
    }
    for (TCheckBox* zone : {w.CHB_T1, w.CHB_T2, w.CHB_T3, w.CHB_T3o}) EXPECT_TRUE(zone->Checked()) << zone->Name();
    EXPECT_EQ(w.txt_dens->Text(), "2.67");
    EXPECT_EQ(w.rg_calc1->Item(w.rg_calc1->ItemIndex()), "Polyhedral body");
    for (TRadioGroup* method : {w.rg_calc2, w.rg_calc3i, w.rg_calc3o})
        EXPECT_EQ(method->Item(method->ItemIndex()), "Template method") << method->Name();
    for (TRadioGroup* density : {w.rg_dens1, w.rg_dens2, w.rg_dens3i, w.rg_dens3o})
        EXPECT_EQ(density->Item(density->ItemIndex()), "Const density") << density->Name();
    // The formats as the files are written.
    EXPECT_EQ(w.cmb_formatt1->Text(), "Geosoft DOS");
    EXPECT_EQ(w.CMB_FormatT2->Text(), "Surfer 6 binary");
    EXPECT_EQ(w.CMB_FormatT3i->Text(), "Geosoft DOS");
    EXPECT_EQ(w.CMB_FormatT3o->Text(), "Surfer6 binary");
    EXPECT_EQ(w.TabSheet1->Caption(), "T1(0 - 250m)");
    EXPECT_EQ(w.TabSheet4->Caption(), "T32(28800 - 166730m)");
    EXPECT_EQ(w.PageControl1->ActivePage(), w.TabSheet1);

    // A picture of the window as the user first sees it, in the build folder.
    w.Show();
    QApplication::processEvents();
    EXPECT_TRUE(w.Widget()->grab().save("first-start.png"));
    w.Hide();
}

// Calc computes every zone at its default distances: one result file each,
// beside the station file, a row per station at its height.
TEST(FirstStart, CalcWritesTheResultFileOfEveryZoneBesideTheStationFile)
{
    TSampleWindow sample;
    sample.Calc();
    const std::vector<TRow> stations = StationLines(sample.Survey.Stations());
    ASSERT_EQ(stations.size(), static_cast<std::size_t>(SurveyStations));

    const std::string grids[] = {"t1_jtsk03_10m.grd", "t2_jtsk03_100m.grd", "t31_etrs89_6s.grd", "t32_etrs89_30s.grd"};
    const char* const methods[] = {"Polyhedral body", "Template method", "Template method", "Template method"};
    std::map<std::string, std::vector<TRow>> zones[4];
    for (TZone zone : AllZones) {
        const std::string path = ResultPath(sample.Survey.Stations(), zone, DefaultInner(zone), DefaultOuter(zone));
        SCOPED_TRACE(path);
        const TResult r = ReadResult(path, zone, zone != T1, false);
        EXPECT_EQ(r.Value("Data name"), sample.Survey.Stations());
        EXPECT_EQ(r.Value("Data coordinate"), "JTSK03 (x,y)");
        EXPECT_EQ(r.Header[3], "Use const density.....: 2.670000 [g.cm-3]");
        EXPECT_EQ(r.Value("Use interpolate height"), "NO");
        EXPECT_EQ(r.Value("Grid name"), sample.Survey.Path(grids[zone]));
        EXPECT_EQ(r.Value("Grid coordinate"), zone <= T2 ? "JTSK03 (x,y)" : "WGS84");
        EXPECT_EQ(r.Value("Interpolation method"), "Bilinear interpolation");
        EXPECT_EQ(std::stod(r.Value("Inner distance")), DefaultInner(zone));
        EXPECT_EQ(std::stod(r.Value("Outer distance")), DefaultOuter(zone));
        EXPECT_EQ(r.Value("Calculation method"), methods[zone]);
        ASSERT_EQ(r.Rows.size(), stations.size());
        for (std::size_t i = 0; i < stations.size(); ++i) {
            const TRow& row = r.Rows[i];
            EXPECT_EQ(row.Point, stations[i].Point);
            EXPECT_NEAR(row.X, stations[i].X, 5e-4);
            EXPECT_NEAR(row.Y, stations[i].Y, 5e-4);
            EXPECT_EQ(row.H, stations[i].H);
            EXPECT_EQ(row.Hc, row.H) << "the height from the file, no increment";
            EXPECT_TRUE(std::isfinite(row.Nte) && std::isfinite(row.Last));
        }
        zones[zone] = r.ByPoint();
    }
    // The station heights are the relief's to the centimetre: the 10 m grid
    // of T1 (heights in 0.1 m steps) holds them to the rounding of its nodes
    // and the bilinear interpolation of the hills' curvature over a cell
    // (at most 1570 m / 1800² · (10 m)² / 8 = 0.006 m); the flat stations and
    // the cone's apex stand on nodes. This also proves that the S-JTSK03
    // stations, written positive with Y first, meet the grids where they are.
    for (const auto& [point, rows] : zones[T1]) {
        const bool onNode = point[0] == 'F' || point[0] == 'K';
        EXPECT_NEAR(rows[0].HHi, 0, onNode ? 1e-9 : 0.05 + 0.006 + 0.0005) << point;
    }
    ExpectFlatStations(zones[T1], T1, TMethod::Polyhedral, 2.67);
    ExpectFlatStations(zones[T2], T2, TMethod::Template, 2.67);
    ExpectConeT1(zones[T1].at("K1").at(0), 2.67);
}
