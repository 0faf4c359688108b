/*
 * Drives the main window over a copy of the sample survey and reads back the result files it
 * writes. A sample window starts from a configuration path, the setters work its controls as a
 * user would, Calc presses the button, and ReadResult turns each file into header lines and rows
 * while checking its layout. The zone's value indexes the tables of controls, distances, file tags
 * and column heads, so they all keep the same zone order. Settings stay in the window between
 * runs.
 */
#include "tests/e2e/SampleSurvey.h"

#include "platform/SysUtils.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ProgramWindows.h"
#include "tests/zones/ZoneFixtures.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace platform;

namespace e2e {

namespace {

// The program's windows, created once before the first test.
const auto* const kStartUp = testsupport::AddProgramWindows();

// The controls of a zone's tab and its Calc box.
struct TZoneControls {
    TCheckBox* TForm1::*Calc;
    TRadioGroup* TForm1::*Method;  // T1: the information-only list
    TRadioGroup* TForm1::*Density;
    TEdit* TForm1::*Subzones;
    TEdit* TForm1::*Points;
    TEdit* TForm1::*Increment;
    // Neighbouring zones share an edit: the outer distance of T1 and the inner distance of T2 are
    // both txt_dist1, so a change there moves both zones.
    TEdit* TForm1::*Inner;
    TEdit* TForm1::*Outer;
};

const TZoneControls kZones[] = {
    {&TForm1::CHB_T1, &TForm1::rg_calc1, &TForm1::rg_dens1, &TForm1::txt_subt1, &TForm1::txt_k1,
     &TForm1::txt_increment1, &TForm1::txt_dist0, &TForm1::txt_dist1},
    {&TForm1::CHB_T2, &TForm1::rg_calc2, &TForm1::rg_dens2, &TForm1::txt_subt2, &TForm1::txt_k2,
     &TForm1::txt_increment2, &TForm1::txt_dist1, &TForm1::txt_dist2},
    {&TForm1::CHB_T3, &TForm1::rg_calc3i, &TForm1::rg_dens3i, &TForm1::txt_subt31, &TForm1::txt_k3i,
     &TForm1::txt_increment3i, &TForm1::txt_dist2, &TForm1::txt_dist3},
    {&TForm1::CHB_T3o, &TForm1::rg_calc3o, &TForm1::rg_dens3o, &TForm1::txt_subt32, &TForm1::txt_k3o,
     &TForm1::txt_increment3o, &TForm1::txt_dist3, &TForm1::txt_dist4},
};

constexpr int kDensityGridItem = 0, kConstDensityItem = 1;  // of the density lists
// One more bound than there are zones: a zone runs from its own entry to the next, so T2 has 250
// to 5240.
constexpr double kDefaultDistances[] = {0, 250, 5240, 28800, 166730};
const char* const kZoneTags[] = {"_ntc1_", "_ntc2_", "_ntc31_", "_ntc32_"};
const char* const kDashes = "-----------------------------------------------------------------------------";

// Serves both the subzone edit and the result file's name, so the two agree. Whole distances come
// out without a decimal point: 5240.0 gives "5240".
std::string DistanceText(double d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", d);
    return text;
}

}  // namespace

TSurveyCopy::TSurveyCopy()
{
    // The generator's files; not the result files of a user's run there.
    for (const auto& entry : std::filesystem::directory_iterator(MORVEL_EXAMPLES_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.find("_ntc") == std::string::npos)
            std::filesystem::copy_file(entry.path(), Path(name));
    }
}

// Writes the lines in the order of points, not of the station file, and without its column line,
// so that tests can match result rows by position. A missing point fails the test and leaves a
// blank line.
std::string TSurveyCopy::Subset(const std::string& name, const std::vector<std::string>& points) const
{
    std::ifstream in(Stations(), std::ios::binary);
    std::map<std::string, std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string x, y, point;
        fields >> x >> y >> point;
        lines[point] = line;
    }
    std::string text;
    for (const std::string& p : points) {
        EXPECT_EQ(lines.count(p), 1u) << "no station " << p;
        text += lines[p] + "\n";
    }
    zonetest::WriteText(Path(name), text);
    return Path(name);
}

// Four nodes each way reach 15 + 3 * 3 = 24 and 46 + 3 * 2 = 52 degrees. The nodes hold floats, so
// a rho such as 2.67 is kept only to float precision.
std::string TSurveyCopy::UniformDensityGrid(const std::string& name, double rho) const
{
    // 15 to 24 E, 46 to 52 N: wider than the window of T32 around the survey.
    gridtest::SurferGrid(4, 4, 15, 46, 3, 2, [rho](int, int) { return static_cast<float>(rho); })
        .Bytes()
        .Write(Path(name));
    return Path(name);
}

// ASSERT_EQ needs a function returning void, and it leaves only this one: after a failure the
// caller still goes on. The quotes keep paths with spaces as single arguments.
void MakeExampleCfg(const std::string& cfgPath, const std::string& folder)
{
    const std::string command =
        std::string("\"") + MORVEL_MAKE_EXAMPLE_CFG + "\" \"" + cfgPath + "\" \"" + folder + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Survey is initialised from *OwnSurvey, so OwnSurvey has to be declared ahead of it in the class.
TSampleWindow::TSampleWindow() : OwnSurvey(std::make_unique<TSurveyCopy>()), Survey(*OwnSurvey)
{
    const std::string cfg = Survey.Path("morvel.cfg");
    // The configuration must be written before the window is created from it; without one the
    // window would show the defaults.
    MakeExampleCfg(cfg, Survey.Path(""));
    Window = std::make_unique<apptest::TTestMainWindow>(cfg);
}

// The survey stays the caller's, which lets a second window start from the configuration an
// earlier one saved. OwnSurvey remains empty.
TSampleWindow::TSampleWindow(const TSurveyCopy& survey, const std::string& cfgPath) : Survey(survey)
{
    Window = std::make_unique<apptest::TTestMainWindow>(cfgPath);
}

void TSampleWindow::OnlyZone(TZone zone) const
{
    // A click toggles the box, so only boxes in the wrong state are clicked.
    for (TZone z : AllZones)
        if ((W().*kZones[z].Calc)->Checked() != (z == zone)) (W().*kZones[z].Calc)->Click();
}

void TSampleWindow::Method(TZone zone, TMethod method) const
{
    // T1 has no method to choose: its list follows the density, showing item 0 for a density grid
    // (prisms) and item 1 for constant density (polyhedral body). In the other zones prisms are
    // item 1.
    if (zone == T1) {
        DensityGrid(T1, method == TMethod::Prisms);
        EXPECT_EQ(W().rg_calc1->ItemIndex(), method == TMethod::Prisms ? 0 : 1);
        return;
    }
    (W().*kZones[zone].Method)->Click(method == TMethod::Prisms ? 1 : 0);
}

void TSampleWindow::DensityGrid(TZone zone, bool grid) const
{
    (W().*kZones[zone].Density)->Click(grid ? kDensityGridItem : kConstDensityItem);
}

// Leaving the edit comes after the new text is set, so whatever runs on exit sees that text.
void TSampleWindow::Type(TEdit* edit, const std::string& text) const
{
    edit->SetText(text);
    edit->DoExit();
}

// The points count to each side of the station: 1 and 20 give rows at H - 20, H and H + 20.
void TSampleWindow::Heights(TZone zone, int pointsAround, double increment) const
{
    Type(W().*kZones[zone].Points, std::to_string(pointsAround));
    Type(W().*kZones[zone].Increment, FloatToStr(increment));
}

// Needs at least two ascending bounds, the first and last being the distances the window already
// shows. Bounds 250, 1000, 5240 type "1000" and return the results of 250-1000 and 1000-5240; two
// bounds clear the subzones and return one.
std::vector<TResult> TSampleWindow::Run(TZone zone, TMethod method, bool densityGrid, const std::vector<double>& bounds)
{
    OnlyZone(zone);
    Method(zone, method);
    // Method has already set the density of T1, so there densityGrid must be true exactly for
    // prisms, or ReadResult expects the wrong last column.
    if (zone != T1) DensityGrid(zone, densityGrid);
    std::string text;
    for (std::size_t i = 1; i + 1 < bounds.size(); ++i) {
        if (i > 1) text += ';';
        text += DistanceText(bounds[i]);
    }
    Type(W().*kZones[zone].Subzones, text);
    // The outer distances are only checked here, not typed.
    EXPECT_EQ(StrToFloat((W().*kZones[zone].Inner)->Text()), bounds.front());
    EXPECT_EQ(StrToFloat((W().*kZones[zone].Outer)->Text()), bounds.back());
    Calc();
    std::vector<TResult> results;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string path = ResultPath(W().dataPath->Text(), zone, bounds[i], bounds[i + 1]);
        results.push_back(ReadResult(path, zone, method == TMethod::Template, densityGrid));
    }
    return results;
}

TResult TSampleWindow::Run(TZone zone, TMethod method, bool densityGrid)
{
    return Run(zone, method, densityGrid, {DefaultInner(zone), DefaultOuter(zone)}).front();
}

void TSampleWindow::Calc() const
{
    // The script has to exist before the click, to catch messages shown while the computation
    // runs.
    testsupport::DialogScript script;
    W().btn_Calc->Click();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(script.Messages().empty()) << script.Messages().front();
    EXPECT_TRUE(W().Enabled());
}

// Takes the first line starting with key, so the dots that pad it can be left out: "Use const
// density" gives "2.670000 [g.cm-3]". An unknown key fails the test and returns an empty string,
// on which std::stod throws.
std::string TResult::Value(const std::string& key) const
{
    for (const std::string& line : Header)
        if (line.rfind(key, 0) == 0) {
            const std::size_t at = line.find(": ");
            return at == std::string::npos ? "" : line.substr(at + 2);
        }
    ADD_FAILURE() << "no header line " << key;
    return "";
}

// Rows of one point keep their order in the file, so index 0 is the first height computed there.
std::map<std::string, std::vector<TRow>> TResult::ByPoint() const
{
    std::map<std::string, std::vector<TRow>> rows;
    for (const TRow& r : Rows) rows[r.Point].push_back(r);
    return rows;
}

// A file too short for its header returns no rows; a row with a wrong field count is reported and
// skipped, so callers should check the number of rows.
TResult ReadResult(const std::string& path, TZone zone, bool templateMethod, bool densityGrid)
{
    TResult result;
    const std::vector<std::string> lines = zonetest::ReadLines(path);
    // The segment size's line is written by the template methods only.
    const std::size_t size = templateMethod ? 16 : 15;
    if (lines.size() < size) {
        ADD_FAILURE() << path << ": " << lines.size() << " lines, no header of " << size;
        return result;
    }
    result.Header.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_EQ(lines[0], kDashes) << path;
    EXPECT_EQ(lines[size - 2], kDashes) << path;
    // Checked both ways: the line must be there for the template method and absent otherwise, when
    // the closing dashes move up from index 14 to 13.
    EXPECT_EQ(lines[12].rfind("Segment size", 0) == 0, templateMethod) << path;
    static const char* const heads[] = {
        "           X            Y      Point          H         Hc       H-Hi         NTE1",
        "           X            Y      Point          H         Hc       H-Hi         NTE2",
        "           X            Y      Point          H         Hc       H-Hi        NTE31",
        "           X            Y      Point          H         Hc       H-Hi        NTE32",
    };
    static const char* const tails[] = {"           T1", "           T2", "          T31", "          T32"};
    EXPECT_EQ(lines[size - 1], std::string(heads[zone]) + (densityGrid ? "           Di" : tails[zone])) << path;
    for (std::size_t i = size; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::vector<std::string> f = zonetest::Fields(line);
        if (f.size() != 8) {
            ADD_FAILURE() << path << ": row of " << f.size() << " fields: " << line;
            continue;
        }
        // The data are projected (S-JTSK03): the fixed formats give 95
        // characters, the last field with 3 decimals (Di) or 4 (T).
        EXPECT_EQ(line.size(), 95u) << line;
        // The difference counts the point too: "2.670" gives 5 - 1 = 4 for three decimals.
        EXPECT_EQ(f[7].size() - f[7].find('.'), densityGrid ? 4u : 5u) << line;
        EXPECT_EQ(f[6].size() - f[6].find('.'), 5u) << line;
        TRow r{std::stod(f[0]), std::stod(f[1]), f[2], std::stod(f[3]),
               std::stod(f[4]), std::stod(f[5]), std::stod(f[6]), std::stod(f[7])};
        result.Rows.push_back(r);
    }
    return result;
}

std::string ResultPath(const std::string& stations, TZone zone, double inner, double outer)
{
    // The tag and bounds replace the extension: survey.dat with T1, 0 and 100 becomes
    // survey_ntc1_0_100.dat.
    return ChangeFileExt(stations, kZoneTags[zone] + DistanceText(inner) + "_" + DistanceText(outer) + ".dat");
}

double DefaultInner(TZone zone) { return kDefaultDistances[zone]; }
double DefaultOuter(TZone zone) { return kDefaultDistances[zone + 1]; }

}  // namespace e2e
