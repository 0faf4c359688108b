// Delaunay triangulation: stated cases, failures, degenerate inputs, the
// swap step on its own and a property test over random point sets.
#include "triangulation/Triangulation.h"

#include "tests/support/DialogScript.h"
#include "tests/triangulation/TriangulationCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using triangulationcheck::IsDelaunayTriangulation;
using triangulationcheck::TTables;

const std::string NoTriangleText = "\nDTRIS2 - Fatal error!\n";
const std::string SwapErrorText = "\nDTRIS2 - Fatal error!\n  Error return from SWAPEC.\n";

constexpr int Untouched = -7;  // triangle count before a call

struct TRun : TTables {
    int Code = -1;
    int Duplicates = 0;
    std::vector<std::string> Messages;
};

// Calls DTRIS2 the way the zone computations do: tables with room for 2n
// triangles, the triangle count and duplicate count given by the caller.
TRun Triangulate(std::vector<double>& xy, int duplicatesBefore = 0)
{
    testsupport::DialogScript script;
    const int n = static_cast<int>(xy.size() / 2);
    TRun run;
    run.TriNum = Untouched;
    run.Duplicates = duplicatesBefore;
    run.Vert.assign(6 * n + 1, 0);
    run.Nabe.assign(6 * n + 1, 0);
    run.Code = DTRIS2(n, xy.data(), run.TriNum, run.Vert.data(), run.Nabe.data(), run.Duplicates);
    run.Messages = script.Messages();
    if (run.Code == TriangulationSuccess) {
        run.Vert.resize(3 * run.TriNum);
        run.Nabe.resize(3 * run.TriNum);
    }
    return run;
}

TEST(Dtris2, ThreePointsGiveOneTriangleLinkedToItself)
{
    std::vector<double> xy = {0, 0, 1, 0, 0, 1};
    const TRun r = Triangulate(xy);
    ASSERT_EQ(r.Code, TriangulationSuccess);
    EXPECT_TRUE(r.Messages.empty());
    EXPECT_EQ(r.TriNum, 1);
    // Sorted, (0,0) (0,1) (1,0): (1,0) lies right of the first two, so the
    // triangle is (0,1) (0,0) (1,0), i.e. the caller's points 3, 1, 2.
    EXPECT_EQ(r.Vert, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(r.Nabe, (std::vector<int>{-4, -5, -3}));
}

TEST(Dtris2, SquareKeepsTheDiagonalOfTheInsertion)
{
    EXPECT_EQ(DiagonalEdgeTest(1, 1, 0, 1, 0, 0, 1, 0), 0);  // cocircular

    std::vector<double> xy = {0, 0, 1, 0, 0, 1, 1, 1};
    const TRun r = Triangulate(xy);
    ASSERT_EQ(r.Code, TriangulationSuccess);
    EXPECT_EQ(r.TriNum, 2);
    // (0,1) (0,0) (1,0) and (0,1) (1,0) (1,1); the hull runs (0,1) -> (0,0)
    // -> (1,0) -> (1,1) -> (0,1) through edges (1,1) (1,2) (2,2) (2,3).
    EXPECT_EQ(r.Vert, (std::vector<int>{3, 1, 2, 3, 2, 4}));
    EXPECT_EQ(r.Nabe, (std::vector<int>{-4, -7, 2, 1, -8, -3}));
    EXPECT_TRUE(IsDelaunayTriangulation(xy, r));
}

struct TFailureCase {
    const char* Name;
    std::vector<double> Points;
    int Duplicates;
};

TEST(Dtris2, TooFewOrCollinearPointsFailWithCodeOne)
{
    const TFailureCase cases[] = {
        {"no point", {}, 0},
        {"one point", {3, 4}, 0},
        {"two points", {3, 4, 5, 6}, 0},
        {"three on a line", {0, 0, 2, 2, 1, 1}, 0},
        {"five on a slanted line, unsorted", {4, -2, 0, 0, -2, 1, 2, -1, 6, -3}, 0},
        {"vertical line", {5, 3, 5, 1, 5, 2, 5, 0}, 0},
        {"the two first points equal", {0, 0, 0, 0, 1, 1, 2, 0}, 1},
    };
    for (const TFailureCase& c : cases) {
        std::vector<double> xy = c.Points;
        const TRun r = Triangulate(xy);
        EXPECT_EQ(r.Code, TriangulationCollinear) << c.Name;
        EXPECT_EQ(r.Messages, (std::vector<std::string>{NoTriangleText})) << c.Name;
        EXPECT_EQ(r.TriNum, Untouched) << c.Name;
        EXPECT_EQ(r.Duplicates, c.Duplicates) << c.Name;
        // The points are left in sorted order (x, then y).
        std::vector<std::pair<double, double>> sorted;
        for (std::size_t k = 0; k < c.Points.size(); k += 2)
            sorted.emplace_back(c.Points[k], c.Points[k + 1]);
        std::sort(sorted.begin(), sorted.end());
        std::vector<double> expected;
        for (const auto& [x, y] : sorted) {
            expected.push_back(x);
            expected.push_back(y);
        }
        EXPECT_EQ(xy, expected) << c.Name;
    }
}

// Three points on a line first in sorted order, then one point off it:
// the first fan alone, with its stated numbering, on either side. Sorted
// points s1 (0,0), s2 (1,1), s3 (2,2), s4 the apex; the caller lists them
// as apex, s2, s1, s3.
//   Right of s1 -> s2, apex (3,0): triangles (s2,s1,s4), (s3,s2,s4);
//   entries (-4, -8, 2) and (-3, 1, -6).
//   Left, apex (3,5): triangles (s1,s2,s4), (s2,s3,s4); entries
//   (-6, 2, -3) and (-7, -5, 1).
TEST(Dtris2, FirstFanOnEitherSideOfTheLine)
{
    struct TCase {
        const char* Name;
        double ApexX, ApexY;
        std::vector<int> Vert, Nabe;
    };
    const TCase cases[] = {
        {"apex right", 3, 0, {2, 3, 1, 4, 2, 1}, {-4, -8, 2, -3, 1, -6}},
        {"apex left", 3, 5, {3, 2, 1, 2, 4, 1}, {-6, 2, -3, -7, -5, 1}},
    };
    for (const TCase& c : cases) {
        std::vector<double> xy = {c.ApexX, c.ApexY, 1, 1, 0, 0, 2, 2};
        const TRun r = Triangulate(xy);
        ASSERT_EQ(r.Code, TriangulationSuccess) << c.Name;
        EXPECT_EQ(r.TriNum, 2) << c.Name;
        EXPECT_EQ(r.Vert, c.Vert) << c.Name;
        EXPECT_EQ(r.Nabe, c.Nabe) << c.Name;
        EXPECT_TRUE(IsDelaunayTriangulation(xy, r)) << c.Name;
    }
}

// Points on a line first in sorted order make a first fan of several
// triangles; later points on either side must still give a valid result.
TEST(Dtris2, CollinearPointsFirstInSortedOrder)
{
    const TFailureCase cases[] = {
        {"above the line", {3, 3, 0, 0, 4, 7, 2, 2, 6, 9, 1, 1, 5, 5.5}, 0},
        {"below the line", {0, 0, 6, 3, 1, 1, 4, 1, 2, 2, 5, -2, 3, 3}, 0},
        {"both sides", {2, 2, 4, 9, 0, 0, 5, 0, 1, 1, 6, 6.5, 3, 3, 7, 2}, 0},
        {"vertical line", {0, 2, 1, 5, 0, 0, 2, -1, 0, 3, 0, 1, 3, 1.5}, 0},
        {"only one point off the line", {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6}, 0},
    };
    for (const TFailureCase& c : cases) {
        std::vector<double> xy = c.Points;
        const TRun r = Triangulate(xy);
        ASSERT_EQ(r.Code, TriangulationSuccess) << c.Name;
        EXPECT_TRUE(r.Messages.empty()) << c.Name;
        EXPECT_TRUE(IsDelaunayTriangulation(xy, r)) << c.Name;
    }
}

TEST(Dtris2, DuplicatesAreCountedAndTriangulated)
{
    // Distinct points keep the caller's value.
    std::vector<double> distinct = {0, 0, 1, 0, 0, 1, 1, 1};
    EXPECT_EQ(Triangulate(distinct, 42).Duplicates, 42);

    struct TCase {
        const char* Name;
        std::vector<double> Points;
        int Duplicates;
    };
    const TCase cases[] = {
        {"square with one corner twice", {0, 0, 1, 0, 0, 1, 1, 1, 1, 1}, 1},
        {"triangle with corners repeated", {0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1}, 3},
        {"inner point twice", {0, 0, 4, 0, 0, 4, 4, 4, 2, 1, 2, 1, 5, 2}, 1},
    };
    for (const TCase& c : cases) {
        std::vector<double> xy = c.Points;
        const int n = static_cast<int>(xy.size() / 2);
        const TRun r = Triangulate(xy, 42);
        ASSERT_EQ(r.Code, TriangulationSuccess) << c.Name;
        EXPECT_TRUE(r.Messages.empty()) << c.Name;
        EXPECT_EQ(r.Duplicates, c.Duplicates) << c.Name;
        std::set<int> used(r.Vert.begin(), r.Vert.end());
        EXPECT_EQ(static_cast<int>(used.size()), n) << c.Name << ": every point is a corner";
        EXPECT_EQ(*used.begin(), 1);
        EXPECT_EQ(*used.rbegin(), n);
    }
}

// The model of a zone: lattice nodes inside a circle and 360 points on it.
struct TCircleModel {
    const char* Name;
    double StationX, StationY;  // centre, S-JTSK-like magnitudes
    double Radius, Spacing;     // m
    double StartAngle, Offset;  // degrees, m
};

TEST(Dtris2, LatticeInsideACircleOf360Points)
{
    const TCircleModel models[] = {
        {"T1-like", -431234.37, -1223456.81, 250, 10, 0.499, 0.00001},
        {"T2-like", -512003.5, -1187777.25, 5240, 200, 0.5, 0},
        {"small, centred", 0, 0, 30, 3, 0.5, 0},
    };
    for (const TCircleModel& m : models) {
        std::vector<double> xy;
        const double x0 = std::floor(m.StationX / m.Spacing) * m.Spacing;
        const double y0 = std::floor(m.StationY / m.Spacing) * m.Spacing;
        const int k = static_cast<int>(m.Radius / m.Spacing) + 1;
        for (int j = -k; j <= k; ++j)
            for (int i = -k; i <= k; ++i) {
                const double x = x0 + i * m.Spacing, y = y0 + j * m.Spacing;
                // Well inside the 360-gon, so no node is a hull corner.
                if (std::hypot(x - m.StationX, y - m.StationY) < m.Radius - m.Spacing / 2) {
                    xy.push_back(x);
                    xy.push_back(y);
                }
            }
        const int nodes = static_cast<int>(xy.size() / 2);
        for (int a = 0; a < 360; ++a) {
            const double angle = (m.StartAngle + a) * M_PI / 180;
            xy.push_back(m.StationX + m.Radius * std::cos(angle) + m.Offset);
            xy.push_back(m.StationY + m.Radius * std::sin(angle) + m.Offset);
        }
        const int n = static_cast<int>(xy.size() / 2);
        const std::vector<double> before = xy;

        const TRun r = Triangulate(xy);
        ASSERT_EQ(r.Code, TriangulationSuccess) << m.Name;
        EXPECT_TRUE(r.Messages.empty()) << m.Name;
        EXPECT_EQ(r.TriNum, 2 * n - 362) << m.Name;
        EXPECT_EQ(std::memcmp(xy.data(), before.data(), xy.size() * sizeof(double)), 0) << m.Name;
        EXPECT_TRUE(IsDelaunayTriangulation(xy, r)) << m.Name;

        // The hull list runs once around the circle points in the order of
        // their angles.
        const auto cycle = triangulationcheck::HullCycle(r);
        ASSERT_EQ(cycle.size(), 360u) << m.Name;
        const int first = r.Corner(cycle[0].first, cycle[0].second) - nodes - 1;
        ASSERT_GE(first, 0) << m.Name;
        for (int s = 0; s < 360; ++s) {
            const int start = r.Corner(cycle[s].first, cycle[s].second);
            ASSERT_EQ(start, nodes + 1 + (first + s) % 360) << m.Name << ", hull edge " << s;
        }
    }
}

// Kinds of random point sets for the property test.
enum class TSpread { UnitSquare, ProjectedMetres, IntegerLattice, Clustered };

std::vector<double> RandomPoints(TSpread spread, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> xy;
    std::set<std::pair<double, double>> seen;
    const int side = static_cast<int>(std::sqrt(4.0 * n)) + 2;
    while (static_cast<int>(xy.size()) < 2 * n) {
        double x = 0, y = 0;
        switch (spread) {
        case TSpread::UnitSquare:
            x = unit(rng);
            y = unit(rng);
            break;
        case TSpread::ProjectedMetres:  // a few km of S-JTSK-like coordinates
            x = -450000 + 3000 * unit(rng);
            y = -1200000 + 3000 * unit(rng);
            break;
        case TSpread::IntegerLattice:  // many collinear and cocircular points
            x = std::floor(side * unit(rng));
            y = std::floor(side * unit(rng));
            break;
        case TSpread::Clustered:  // dense knots far apart
            x = std::floor(unit(rng) * 3) * 1000 + unit(rng) * 0.01;
            y = std::floor(unit(rng) * 3) * 1000 + unit(rng) * 0.01;
            break;
        }
        if (!seen.insert({x, y}).second)
            continue;
        xy.push_back(x);
        xy.push_back(y);
    }
    return xy;
}

TEST(Dtris2, RandomPointSetsGiveValidDelaunayTriangulations)
{
    const TSpread spreads[] = {TSpread::UnitSquare, TSpread::ProjectedMetres, TSpread::IntegerLattice,
                               TSpread::Clustered};
    const int sizes[] = {3, 4, 5, 7, 10, 31, 100, 257};
    unsigned seed = 1;
    for (TSpread spread : spreads)
        for (int n : sizes)
            for (int repeat = 0; repeat < 6; ++repeat, ++seed) {
                std::vector<double> xy = RandomPoints(spread, n, seed);
                const std::vector<double> before = xy;
                const TRun r = Triangulate(xy);
                const auto where = ::testing::Message()
                                   << "spread " << static_cast<int>(spread) << ", n " << n << ", seed " << seed;
                if (r.Code == TriangulationCollinear && spread == TSpread::IntegerLattice && n <= 5)
                    continue;  // a small lattice sample may lie on one line
                ASSERT_EQ(r.Code, TriangulationSuccess) << where;
                ASSERT_TRUE(r.Messages.empty()) << where;
                ASSERT_EQ(std::memcmp(xy.data(), before.data(), xy.size() * sizeof(double)), 0) << where;
                ASSERT_TRUE(IsDelaunayTriangulation(xy, r)) << where;
            }
}

// For distinct points the sorted order, and so the whole construction, is
// the same whatever the caller's order: the neighbour tables agree and the
// vertex tables differ only in point numbers. Lattice points make many
// cocircular quadruples, where the diagonal could otherwise differ.
TEST(Dtris2, ResultDependsOnlyOnThePointSet)
{
    std::vector<double> xy = RandomPoints(TSpread::IntegerLattice, 150, 99);
    const int n = static_cast<int>(xy.size() / 2);
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 1);
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    std::vector<double> shuffled(xy.size());
    for (int k = 0; k < n; ++k) {  // shuffled point k+1 is original point order[k]
        shuffled[2 * k] = xy[2 * (order[k] - 1)];
        shuffled[2 * k + 1] = xy[2 * (order[k] - 1) + 1];
    }
    const TRun a = Triangulate(xy);
    const TRun b = Triangulate(shuffled);
    ASSERT_EQ(a.Code, TriangulationSuccess);
    ASSERT_EQ(b.Code, TriangulationSuccess);
    EXPECT_EQ(a.Nabe, b.Nabe);
    std::vector<int> mapped(b.Vert.size());
    for (std::size_t k = 0; k < b.Vert.size(); ++k)
        mapped[k] = order[b.Vert[k] - 1];
    EXPECT_EQ(a.Vert, mapped);
}

TEST(LineSide, SidesAndRelativeTolerance)
{
    struct TCase {
        double xu, yu, xa, ya, xb, yb, dv;
        int expected;
    };
    const TCase cases[] = {
        {0.5, -1, 0, 0, 1, 0, 0, 1},            // right of a -> b
        {0.5, 1, 0, 0, 1, 0, 0, -1},            // left
        {2, 0, 0, 0, 1, 0, 0, 0},               // on the line beyond b
        {0.5, 1e-8, 0, 0, 1, 0, 0, 0},          // within 1e-7 of the largest difference
        {0.5, 1e-6, 0, 0, 1, 0, 0, -1},         // beyond it
        {1e6 + 0.5, 1e6 + 1e-6, 1e6, 1e6, 1e6 + 1, 1e6, 0, -1},  // relative to differences, not values
        {0.5, -0.4, 0, 0, 1, 0, 0.5, 1},        // shifted line: still right
        {0.5, 0.4, 0, 0, 1, 0, 0.5, 1},         // left of a -> b, right of the shifted line
        {3, 3, 1, 1, 1, 1, 0, 0},               // a = b: no direction
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LineSide(c.xu, c.yu, c.xa, c.ya, c.xb, c.yb, c.dv), c.expected)
            << "u = (" << c.xu << ", " << c.yu << "), dv = " << c.dv;
}

TEST(DiagonalEdgeTest, CircumcircleCriterion)
{
    struct TCase {
        const char* Name;
        double x0, y0, x1, y1, x2, y2, x3, y3;
        int expected;
    };
    const TCase cases[] = {
        {"both angles obtuse: short diagonal 0-2", -1, 0, 0, -2, 1, 0, 0, 2, 1},
        {"both acute: short diagonal 1-3", -2, 0, 0, -1, 2, 0, 0, 1, -1},
        {"mixed, sum below 180", -3, 0, 0, -1, 0.5, 0, 0, 1, -1},
        {"mixed, sum above 180", -1.2, 0, 0, -1, 0.2, 0, 0, 1, 1},
        {"square: cocircular", 0, 0, 1, 0, 1, 1, 0, 1, 0},
        {"rectangle far from the origin: cocircular", 1e6, 2e6, 1e6 + 30, 2e6, 1e6 + 30, 2e6 + 10, 1e6, 2e6 + 10, 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DiagonalEdgeTest(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.expected) << c.Name;
}

// The square's triangulation (see above) seen from outside. Hull edges:
// (1,1) (0,1)->(0,0), (1,2) (0,0)->(1,0), (2,2) (1,0)->(1,1),
// (2,3) (1,1)->(0,1). Both ways of finding the hull edge at a point.
TEST(VisibleBoundaryEdges, FindsTheVisibleChainAndItsLeftNeighbour)
{
    const std::vector<double> xy = {0, 0, 1, 0, 0, 1, 1, 1};
    const std::vector<int> vert = {3, 1, 2, 3, 2, 4};
    const std::vector<int> nabe = {-4, -7, 2, 1, -8, -3};
    const std::vector<int> hullEnd = {-3, -4, -8, -7};  // edge ending at points 1..4
    struct TCase {
        const char* Name;
        double X, Y;
        int Ltri, Ledg;                 // 0: search the left end
        int ExpectedLtri, ExpectedLedg;
        int ExpectedRtri, ExpectedRedg;
    };
    const TCase cases[] = {
        {"right of the square: one edge", 2, 0.5, 0, 0, 1, 2, 2, 2},
        {"upper right: two edges", 2, 2, 0, 0, 1, 2, 2, 3},
        {"left edge given: kept", 2, 2, 1, 2, 1, 2, 2, 3},
    };
    for (const TCase& c : cases)
        for (bool withTable : {false, true}) {
            int ltri = c.Ltri, ledg = c.Ledg, rtri = 2, redg = 2;
            VisibleBoundaryEdges(c.X, c.Y, 4, xy.data(), 2, vert.data(), nabe.data(), ltri, ledg, rtri, redg,
                                 withTable ? hullEnd.data() : nullptr);
            EXPECT_EQ(std::vector<int>({ltri, ledg, rtri, redg}),
                      std::vector<int>({c.ExpectedLtri, c.ExpectedLedg, c.ExpectedRtri, c.ExpectedRedg}))
                << c.Name << (withTable ? ", with the hull table" : "");
        }
}

// A hand-built triangulation of six points whose edge a-b fails the
// circumcircle test for the new point i:
//
//   i (1,1)            t1 = (i, a, b)   t2 = (b, a, c)   t3 = (c, a, d)
//   a (0,0)  b (2,0)   t4 = (b, c, g)   t5 = (d, g, c)
//   c (1,-0.2)
//   d (0,-1) g (2,-1)
//
// Hull, counterclockwise: i->a (t1,1), a->d (t3,2), d->g (t5,1),
// g->b (t4,3), b->i (t1,3).
class SwapecFixture : public ::testing::Test {
protected:
    const std::vector<double> Points = {1, 1, 0, 0, 2, 0, 1, -0.2, 0, -1, 2, -1};
    std::vector<int> Vert = {1, 2, 3, 3, 2, 4, 4, 2, 5, 3, 4, 6, 5, 6, 4};
    std::vector<int> Nabe = {-10, 2, -3, 1, 3, 4, 2, -15, 5, 2, 5, -5, -14, 4, 3};
    std::vector<int> Stack = {1, 0, 0, 0, 0, 0};  // t1 to check
    int Top = 1;
    int TrackedTriangle = 1;
    int TrackedEdge = 3;  // b -> i, the hull edge that t1 gives to t2
};

// Run twice: finding the hull edge at a point by turning around it, and
// reading it from the table of hull edges by end point (which SWAPEC must
// keep up to date: b->i moves to edge 1 of t2).
TEST_F(SwapecFixture, SwapsTheDiagonalAndRelinksTheHull)
{
    ASSERT_EQ(DiagonalEdgeTest(1, 1, 0, 0, 1, -0.2, 2, 0), 1);
    for (bool withTable : {false, true}) {
        SCOPED_TRACE(withTable ? "with the hull table" : "turning around points");
        std::vector<int> vert = Vert, nabe = Nabe;
        std::vector<int> hullEnd = {-5, -3, -14, 0, -10, -15};  // c (point 4) is interior
        std::vector<int> stack = Stack;
        int top = Top, btri = TrackedTriangle, bedg = TrackedEdge;
        const int code = SWAPEC(1, top, btri, bedg, 6, Points.data(), 5, vert.data(), nabe.data(), stack.data(),
                                withTable ? hullEnd.data() : nullptr);
        EXPECT_EQ(code, TriangulationSuccess);
        EXPECT_EQ(top, 0);
        // t1 = (i, a, c), t2 = (b, i, c); b->i is now edge 1 of t2, and
        // g->b (t4, 3) links to it.
        EXPECT_EQ(vert, (std::vector<int>{1, 2, 4, 3, 1, 4, 4, 2, 5, 3, 4, 6, 5, 6, 4}));
        EXPECT_EQ(nabe, (std::vector<int>{-10, 3, 2, -3, 1, 4, 1, -15, 5, 2, 5, -6, -14, 4, 3}));
        EXPECT_EQ(btri, 2);
        EXPECT_EQ(bedg, 1);
        if (withTable) {
            EXPECT_EQ(hullEnd, (std::vector<int>{-6, -3, -14, 0, -10, -15}));
        }

        TTables tables;
        tables.TriNum = 5;
        tables.Vert = vert;
        tables.Nabe = nabe;
        EXPECT_TRUE(IsDelaunayTriangulation(Points, tables));
    }
}

TEST_F(SwapecFixture, ReportsAStackThatWouldOverflow)
{
    // Room for one entry: after the swap both t1 and t2 must be checked.
    const int code = SWAPEC(1, Top, TrackedTriangle, TrackedEdge, 1, Points.data(), 5, Vert.data(), Nabe.data(),
                            Stack.data());
    EXPECT_EQ(code, TriangulationSwapError);
}

}  // namespace
