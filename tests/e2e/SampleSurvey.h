// The sample survey of examples/ for the end-to-end tests: a copy of it in a
// temporary folder (so that the result files of a run land there, beside
// its station file), the first-start configuration written as scripts/run
// writes it, a main window that loads it, the zones chosen on that window as
// a user chooses them, and the result files read back.
#pragma once

#include "app/Wmain.h"
#include "tests/app/MainWindowHelpers.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

// What the sample survey holds (tools/examples/MakeExamples.cpp).
inline constexpr int SurveyStations = 34;
inline constexpr double PlainHeight = 100;  // m, the flat stations' plain
inline constexpr double ConeRadius = 200, ConeHeight = 100;  // m, K1 on its apex
// The density grid changes by less than this a metre anywhere [g.cm-3 / m]:
// 0.2 sin(e / 23 km) cos(n / 31 km) + 0.05 sin(n / 7 km) has a gradient of
// at most 0.2 / 23000 + 0.2 / 31000 + 0.05 / 7000 = 2.2e-5.
inline constexpr double DensitySlope = 2.2e-5;
inline constexpr double DensityLow = 2.4, DensityHigh = 2.9;  // g.cm-3

enum TZone { T1 = 0, T2 = 1, T31 = 2, T32 = 3 };
inline constexpr TZone AllZones[] = {T1, T2, T31, T32};
inline const char* ZoneName(TZone z)
{
    static const char* const names[] = {"T1", "T2", "T31", "T32"};
    return names[z];
}
inline void PrintTo(TZone z, std::ostream* out) { *out << ZoneName(z); }

// T1 by the polyhedral body (constant density) or by triangular prisms
// (density grid); T2, T31 and T32 by the template method or by triangular
// prisms.
enum class TMethod { Polyhedral, Template, Prisms };
inline const char* MethodName(TMethod m)
{
    return m == TMethod::Polyhedral ? "polyhedral body" : m == TMethod::Template ? "template" : "prisms";
}

// A copy of examples/ in a folder of its own, removed at the end.
class TSurveyCopy {
public:
    TSurveyCopy();
    std::string Path(const std::string& name) const { return Dir.Path(name); }
    // The station file of the survey.
    std::string Stations() const { return Path("stations.dat"); }
    // Writes a station file `name` with the named stations of the survey's
    // file, in the order given; returns its path.
    std::string Subset(const std::string& name, const std::vector<std::string>& points) const;
    // Writes a density grid `name` of one value over the survey's whole
    // ETRS89 area (Surfer 6); returns its path.
    std::string UniformDensityGrid(const std::string& name, double rho) const;

private:
    gridtest::TTempDir Dir;
};

// Writes the configuration of a first start into cfgPath, with every path
// in `folder`, as scripts/run does (tools/examples/MakeExampleCfg.cpp).
void MakeExampleCfg(const std::string& cfgPath, const std::string& folder);

struct TResult;

// The sample survey's copy and a main window that loads the first-start
// configuration pointing at it.
class TSampleWindow {
public:
    // The first start on a copy of its own, with the configuration that
    // scripts/run writes.
    TSampleWindow();
    // A start of the program with the configuration file cfgPath (the
    // defaults when there is none) on `survey`.
    TSampleWindow(const TSurveyCopy& survey, const std::string& cfgPath);

private:
    std::unique_ptr<TSurveyCopy> OwnSurvey;

public:
    const TSurveyCopy& Survey;
    std::unique_ptr<apptest::TTestMainWindow> Window;
    TForm1& W() const { return **Window; }

    // Checks only `zone`'s Calc box.
    void OnlyZone(TZone zone) const;
    // Chooses the method on the zone's tab as a user clicks it (T1 by its
    // density type: the polyhedral body goes with constant density).
    void Method(TZone zone, TMethod method) const;
    // The density type on the zone's tab: the density grid or "Const density".
    void DensityGrid(TZone zone, bool grid) const;
    // Types a text into an edit and leaves it, as a user does.
    void Type(platform::TEdit* edit, const std::string& text) const;
    // The zone's "+-" points and increment.
    void Heights(TZone zone, int pointsAround, double increment) const;
    // Presses Calc; a message or confirmation fails the test.
    void Calc() const;

    // Computes `zone` alone by `method`, with the density grid or not, in the
    // subzones between `bounds` (its inner distance, the subzone boundaries
    // typed into its tab, its outer distance), for the station file in
    // dataPath; reads back the result file of every subzone, in order.
    std::vector<TResult> Run(TZone zone, TMethod method, bool densityGrid, const std::vector<double>& bounds);
    // The same over the zone's default distances, without subzones.
    TResult Run(TZone zone, TMethod method, bool densityGrid);
};

// One row of a result file.
struct TRow {
    double X, Y;
    std::string Point;
    double H, Hc, HHi, Nte, Last;  // Last: T with constant density, Di with a density grid
};

// A result file: its header and its rows. The header has 16 lines, the
// segment size's among them, by the template methods, and 15 by the others.
// Reading checks the header's frame (its dash lines and the column line of
// the zone) and that every row has its eight fields in their widths.
struct TResult {
    std::vector<std::string> Header;
    std::vector<TRow> Rows;
    // The header's value after "....: " on the line that starts with `key`.
    std::string Value(const std::string& key) const;
    // Rows by point name; each name's rows in file order.
    std::map<std::string, std::vector<TRow>> ByPoint() const;
};
TResult ReadResult(const std::string& path, TZone zone, bool templateMethod, bool densityGrid);

// The result file of a zone's subzone beside the station file `stations`.
std::string ResultPath(const std::string& stations, TZone zone, double inner, double outer);

// The zone's default inner and outer distance [m].
double DefaultInner(TZone zone);
double DefaultOuter(TZone zone);

}  // namespace e2e
