// Every zone by every method on the sample survey through the main window:
// the sample configuration loaded, the zone, method, density, subzones and
// heights chosen on its tabs, Calc pressed, the result files read back and
// held against what physics requires of them.
#include "tests/e2e/SampleSurvey.h"
#include "tests/e2e/SurveyPhysics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using namespace e2e;

namespace {

// A few stations of every kind, for the slow computations (T31 and T32 by
// prisms run over every grid cell of the window for every height): flat
// ground, the cone, the summit, a slope and the valley below the mountain.
const std::vector<std::string> kFewStations = {"F1", "K1", "1010", "1016", "1026"};

struct TComputation {
    TZone Zone;
    TMethod Method;
    bool Few;  // on kFewStations, else on the whole survey
};

std::string Name(const TComputation& c)
{
    std::string name = std::string(ZoneName(c.Zone)) + "_" + MethodName(c.Method);
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Every computation of the program; T1 by prisms goes with the density grid,
// by the polyhedral body with constant density.
const TComputation kEvery[] = {
    {T1, TMethod::Polyhedral, false}, {T1, TMethod::Prisms, false},  {T2, TMethod::Template, false},
    {T2, TMethod::Prisms, false},     {T31, TMethod::Template, false}, {T31, TMethod::Prisms, true},
    {T32, TMethod::Template, false},  {T32, TMethod::Prisms, true},
};
// Every computation but T1 by `method`: with constant density T1 runs by the
// polyhedral body only, with a density grid by prisms only.
std::vector<TComputation> EveryBut(TMethod method)
{
    std::vector<TComputation> c;
    for (const TComputation& e : kEvery)
        if (!(e.Zone == T1 && e.Method == method)) c.push_back(e);
    return c;
}

// The subzone boundaries of each zone, its inner and outer distance included.
const std::vector<double> kBounds[] = {
    {0, 100, 200, 250}, {250, 1000, 2500, 5240}, {5240, 10000, 20000, 28800}, {28800, 60000, 100000, 166730}};

class Computation : public ::testing::TestWithParam<TComputation> {
protected:
    TSampleWindow Sample;
    const TComputation& C = GetParam();
    bool UsesDensityGrid() const { return C.Zone == T1 && C.Method == TMethod::Prisms; }
    // The station file of the computation chosen in the window; its count.
    int UseStations()
    {
        if (!C.Few) return SurveyStations;
        Sample.Type(Sample.W().dataPath, Sample.Survey.Subset("few.dat", kFewStations));
        return static_cast<int>(kFewStations.size());
    }
};

std::string ParamName(const ::testing::TestParamInfo<TComputation>& info) { return Name(info.param); }
// The parameter as the test's name shows it.
void PrintTo(const TComputation& c, std::ostream* out) { *out << Name(c); }

class ConstantDensity : public Computation {};
class OneValuedDensityGrid : public Computation {};

// Holds two runs row by row: `rows` rows of the same stations at the same
// computation heights and grid heights, whose values `values` compares.
void ExpectRowPairs(const TResult& a, const TResult& b, std::size_t rows,
                    const std::function<void(std::size_t i, const TRow& a, const TRow& b)>& values)
{
    ASSERT_EQ(a.Rows.size(), rows);
    ASSERT_EQ(b.Rows.size(), rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const TRow &ra = a.Rows[i], &rb = b.Rows[i];
        SCOPED_TRACE(ra.Point + " at " + std::to_string(ra.Hc));
        EXPECT_EQ(rb.Point, ra.Point);
        EXPECT_EQ(rb.Hc, ra.Hc);
        EXPECT_EQ(rb.HHi, ra.HHi) << "the same grid at the same station";
        values(i, ra, rb);
    }
}

}  // namespace

// Twice the density gives twice every correction, at every computation
// height (the station's and 50 m below and above it). Each printed value
// carries half a unit of its last decimal: |v(2 rho) - 2 v(rho)| <= 3 / 2
// units.
TEST_P(ConstantDensity, TwiceTheDensityGivesTwiceEveryCorrection)
{
    const int stations = UseStations();
    Sample.Heights(C.Zone, 1, 50);
    Sample.Type(Sample.W().txt_dens, "2.67");
    const TResult single = Sample.Run(C.Zone, C.Method, false);
    Sample.Type(Sample.W().txt_dens, "5.34");
    const TResult twice = Sample.Run(C.Zone, C.Method, false);
    EXPECT_EQ(twice.Header[3], "Use const density.....: 5.340000 [g.cm-3]");
    ExpectRowPairs(single, twice, 3 * stations, [](std::size_t i, const TRow& a, const TRow& b) {
        EXPECT_EQ(a.Hc, a.H + 50.0 * (static_cast<int>(i % 3) - 1)) << "lowest first, the station's in the middle";
        EXPECT_NEAR(b.Nte, 2 * a.Nte, 3 * Rounding);
        EXPECT_NEAR(b.Last, 2 * a.Last, 3 * Rounding);
    });
    if (C.Zone == T1 || C.Zone == T2) {
        ExpectFlatStations(single.ByPoint(), C.Zone, C.Method, 2.67);
        ExpectFlatStations(twice.ByPoint(), C.Zone, C.Method, 5.34);
    }
}

namespace {

// How far the sum of a zone's subzones may lie from the whole zone [mGal],
// for a value v of the whole zone and `parts` subzones:
//   - every printed value carries half a unit of its last decimal:
//     (parts + 1) · Rounding;
//   - the planar models of radius R take the grid nodes of 2n columns and
//     rows around the station's cell, n = ceil(R / step) of the call's outer
//     distance: a subzone's outer model of radius R misses the nodes of the
//     last cell before its circle on the east and north side, which the same
//     radius as the next subzone's inner model (n of a greater distance)
//     holds. The two surfaces differ in that band by the interpolation of
//     the hills' curvature (at most 1570 m / 1800² · (2 step)² / 8) over
//     about a quarter of the circle times a step; such a layer attracts at
//     most G rho · thickness · area · 0.385 / R²: per boundary 3e-5 mGal at
//     the 10 m grid of T1, 0.003 mGal at the 100 m grid of T2;
//   - the template methods lay out each subzone's rings anew (the ring
//     width is the zone's width over a whole number of segments) and take
//     each sector's terrain at one point: the midpoint rule over a ring
//     (w / sigma)² / 24 and across a sector's arc (2 w / sigma)² / 24 of the
//     value on hills of sigma >= 1800 m and segments w of about 100 m, so
//     two layouts differ by less than 1e-3 of it;
//   - the spherical prisms are clipped by the same chords on both sides of a
//     boundary: their pieces add up exactly.
double SubzoneTolerance(const TComputation& c, std::size_t parts, double v)
{
    double tolerance = static_cast<double>(parts + 1) * Rounding;
    if (c.Method == TMethod::Template) tolerance += 1e-3 * std::fabs(v);
    if (c.Zone == T1) tolerance += static_cast<double>(parts - 1) * 3e-5;
    if (c.Zone == T2 && c.Method == TMethod::Prisms) tolerance += static_cast<double>(parts - 1) * 0.003;
    return tolerance;
}

}  // namespace

// The subzones of a zone add up to the whole zone: three subzones of every
// zone against the zone at its default distances, NTE and (with constant
// density) T of every row.
TEST_P(Computation, SubzonesAddUpToTheWholeZone)
{
    const int stations = UseStations();
    const TResult whole = Sample.Run(C.Zone, C.Method, UsesDensityGrid());
    const std::vector<TResult> parts = Sample.Run(C.Zone, C.Method, UsesDensityGrid(), kBounds[C.Zone]);
    ASSERT_EQ(parts.size(), 3u);
    ASSERT_EQ(whole.Rows.size(), static_cast<std::size_t>(stations));
    for (const TResult& p : parts) ASSERT_EQ(p.Rows.size(), whole.Rows.size());
    for (std::size_t i = 0; i < whole.Rows.size(); ++i) {
        const TRow& w = whole.Rows[i];
        SCOPED_TRACE(w.Point);
        double nte = 0, last = 0;
        for (const TResult& p : parts) {
            EXPECT_EQ(p.Rows[i].Point, w.Point);
            EXPECT_EQ(p.Rows[i].Hc, w.Hc);
            nte += p.Rows[i].Nte;
            last += p.Rows[i].Last;
        }
        EXPECT_NEAR(nte, w.Nte, SubzoneTolerance(C, parts.size(), w.Nte));
        if (UsesDensityGrid()) {
            for (const TResult& p : parts) EXPECT_EQ(p.Rows[i].Last, w.Last) << "the station's density";
        } else {
            EXPECT_NEAR(last, w.Last, SubzoneTolerance(C, parts.size(), w.Last));
        }
    }
    // The flat stations on the whole zone's rows; with the density grid its
    // densities, which lie within DensitySlope a metre of the station's.
    if (C.Zone == T1 || C.Zone == T2)
        ExpectFlatStations(whole.ByPoint(), C.Zone, C.Method, UsesDensityGrid() ? 0 : 2.67);
}

// A density grid of one value, 2.67 g.cm-3 everywhere, gives what the
// constant density 2.67 gives, by every method: the densities of the
// stations, sectors and prisms all come from it. T1's density grid goes
// with its triangular prisms, its constant density with the polyhedral body:
// the two methods over the same triangulated model agree.
TEST_P(OneValuedDensityGrid, ADensityGridOfOneValueGivesWhatTheConstantDensityGives)
{
    const int stations = UseStations();
    const TResult constant = Sample.Run(C.Zone, C.Zone == T1 ? TMethod::Polyhedral : C.Method, false);
    Sample.Type(Sample.W().txt_densgrd, Sample.Survey.UniformDensityGrid("uniform.grd", 2.67));
    const TResult grid = Sample.Run(C.Zone, C.Method, true);
    EXPECT_EQ(grid.Header[3], "Use density grid......: " + Sample.Survey.Path("uniform.grd"));
    ExpectRowPairs(constant, grid, stations, [](std::size_t, const TRow& a, const TRow& b) {
        // 2.67 as a 4-byte float differs from 2.67 by 3e-8 of it.
        EXPECT_NEAR(b.Nte, a.Nte, 2 * Rounding + 1e-7 * std::fabs(a.Nte));
        EXPECT_EQ(b.Last, 2.67) << "the station's density";
    });
}

INSTANTIATE_TEST_SUITE_P(SampleSurvey, ConstantDensity, ::testing::ValuesIn(EveryBut(TMethod::Prisms)),
                         ParamName);
INSTANTIATE_TEST_SUITE_P(SampleSurvey, Computation, ::testing::ValuesIn(kEvery), ParamName);
INSTANTIATE_TEST_SUITE_P(SampleSurvey, OneValuedDensityGrid, ::testing::ValuesIn(EveryBut(TMethod::Polyhedral)),
                         ParamName);

namespace {

class Methods : public ::testing::TestWithParam<TZone> {
protected:
    TSampleWindow Sample;
};

// 2 per cent of a value, and 0.02 mGal for values below 1 mGal.
double MethodTolerance(double v) { return 0.02 * std::max(std::fabs(v), 1.0); }

}  // namespace

// The template method and triangular prisms of one zone agree over the whole
// survey, by each method once as a user runs it. Both integrate the same
// grid's terrain; the template takes each sector's height at one point of a
// sector about one cell wide, bilinearly interpolated, the prisms the
// triangulated nodes. On the survey's hills (sigma >= 1800 m) with cells of
// 100 m (T2), 6" and 30" (about 185 and 930 m; T31, T32, where the hills seen
// are wider) those quadratures differ by the second order of cell over hill,
// (185 / 1800)² = 1 per cent at most, and in the first ring of T2 by
// (w / r)² / 24 = (100 / 250)² / 24 = 0.7 per cent: the two agree within 2
// per cent of every value; for values below 1 mGal within 0.02 mGal.
TEST_P(Methods, TemplateAndPrismsAgree)
{
    const TZone zone = GetParam();
    const TResult tpl = Sample.Run(zone, TMethod::Template, false);
    const TResult prisms = Sample.Run(zone, TMethod::Prisms, false);
    EXPECT_EQ(tpl.Value("Calculation method"), "Template method");
    EXPECT_EQ(prisms.Value("Calculation method"), "Triangular prisms method");
    ExpectRowPairs(tpl, prisms, SurveyStations, [](std::size_t, const TRow& a, const TRow& b) {
        EXPECT_NEAR(b.Nte, a.Nte, MethodTolerance(a.Nte));
        EXPECT_NEAR(b.Last, a.Last, MethodTolerance(a.Last));
    });
}

INSTANTIATE_TEST_SUITE_P(SampleSurvey, Methods, ::testing::Values(T2, T31, T32),
                         [](const ::testing::TestParamInfo<TZone>& info) { return std::string(ZoneName(info.param)); });

// The sample's density grid gives every station its density, the same in
// every zone (T1 and T2 look it up from the S-JTSK03 station, T31 and T32
// from its ETRS89 position); within the 250 m of T1 it changes by less than
// DensitySlope · 250 m, so NTE1 by prisms with the grid lies within that
// change, times the attraction of every mass of the zone taken positive, of
// the station's density times NTE1 of unit density. That attraction is at
// most that of the two semi-infinite cylinders of radius R above and below
// the station, 2 · 2 pi G R per g.cm-3.
TEST(SampleSurvey, TheDensityGridGivesEveryStationItsDensity)
{
    TSampleWindow sample;
    sample.Type(sample.W().txt_dens, "1");
    const TResult unit = sample.Run(T1, TMethod::Polyhedral, false);
    const TResult prisms = sample.Run(T1, TMethod::Prisms, true);
    EXPECT_EQ(prisms.Header[3], "Use density grid......: " + sample.Survey.Path("density_etrs89_1m.grd"));
    std::vector<TResult> zones = {prisms};
    for (TZone zone : {T2, T31, T32}) zones.push_back(sample.Run(zone, TMethod::Template, true));
    zones.push_back(sample.Run(T2, TMethod::Prisms, true));
    for (const TResult& z : zones) ASSERT_EQ(z.Rows.size(), static_cast<std::size_t>(SurveyStations));
    const double change = 5e-4 + DensitySlope * 250;  // the printed Di's rounding and the zone's change
    ExpectRowPairs(unit, prisms, SurveyStations, [&](std::size_t i, const TRow& u, const TRow& p) {
        EXPECT_GE(p.Last, DensityLow);
        EXPECT_LE(p.Last, DensityHigh);
        for (const TResult& z : zones) EXPECT_NEAR(z.Rows[i].Last, p.Last, 1e-3 + 1e-9) << "the same station's density";
        EXPECT_NEAR(p.Nte, p.Last * u.Nte, change * 2 * 2 * PI * G * 250 + 2 * Rounding);
    });
    ExpectFlatStations(prisms.ByPoint(), T1, TMethod::Prisms, 0);
    ExpectFlatStations(zones.back().ByPoint(), T2, TMethod::Prisms, 0);
}
