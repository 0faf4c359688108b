// DTRIS2 against the plain step-by-step version of the same construction:
// identical codes, counts, vertex and neighbour tables and point arrays,
// for zone models and for random, lattice, duplicate-laden and cocircular
// point sets.
#include "triangulation/Triangulation.h"

#include "tests/support/DialogScript.h"
#include "tests/triangulation/ReferenceTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Lattice nodes of a grid inside a circle plus 360 points on it, the shape
// of a zone's terrain model.
std::vector<double> CircleModel(double spacing, double stationX, double stationY, double radius,
                                double startAngle, double offset)
{
    std::vector<double> xy;
    // Half the grid's width in cells: radius 250 at spacing 8 gives 31.25, so k = 32 and each
    // index takes 64 values.
    const int k = static_cast<int>(std::ceil(radius / spacing));
    // floor and not a bare cast, since the coordinates are negative: -471993.5 / 8 = -58999.19
    // gives -59000, where a cast would give -58999.
    const int i0 = static_cast<int>(std::floor(stationX / spacing));
    const int j0 = static_cast<int>(std::floor(stationY / spacing));
    for (int j = j0 - k; j < j0 + k; ++j)
        for (int i = i0 - k; i < i0 + k; ++i) {
            const double x = i * spacing, y = j * spacing;
            if (std::hypot(x - stationX, y - stationY) < radius) {
                xy.push_back(x);
                xy.push_back(y);
            }
        }
    // A start angle from 0 to below 1 gives 360 points, for example 0.499 to 359.499.
    for (double a = startAngle; a < 360; a += 1) {
        // The offset moves the circle points in x and y alike, but not the lattice nodes.
        xy.push_back(stationX + radius * std::cos(a * M_PI / 180) + offset);
        xy.push_back(stationY + radius * std::sin(a * M_PI / 180) + offset);
    }
    return xy;
}

// Failure names show a kind by its number, Unit being 0 and HalfLattice 5.
enum class TKind { Unit, Metres, Lattice, Knots, Circle, HalfLattice };

std::vector<double> RandomSet(TKind kind, int n, std::mt19937_64& rng)
{
    // Keeps the upper 53 of 64 random bits and scales them by 2^-53, giving an exact double from 0
    // to below 1. Unlike std::uniform_real_distribution, this gives the same points with every
    // standard library.
    auto unit = [&rng] { return static_cast<double>(rng() >> 11) * 0x1p-53; };
    // The side makes about 4n cells or more, so some points coincide: n = 100 gives 22, thus 484
    // cells.
    const int side = static_cast<int>(std::sqrt(4.0 * n)) + 2;
    std::vector<double> xy;
    for (int k = 0; k < n; ++k) {
        double x = 0, y = 0;
        switch (kind) {
        case TKind::Unit:
            x = unit();
            y = unit();
            break;
        case TKind::Metres:
            x = -450000 + 3000 * unit();
            y = -1200000 + 3000 * unit();
            break;
        case TKind::Lattice:  // collinear, cocircular and duplicate points
            x = std::floor(side * unit());
            y = std::floor(side * unit());
            break;
        case TKind::Knots:
            // Nine knots 1000 apart, each only 0.01 wide, mix very short and very long edges.
            x = std::floor(unit() * 3) * 1000 + unit() * 0.01;
            y = std::floor(unit() * 3) * 1000 + unit() * 0.01;
            break;
        case TKind::Circle: {  // cocircular points, some rounded inwards
            const double a = 2 * M_PI * unit();
            x = 100 * std::cos(a);
            y = 100 * std::sin(a);
            if (k % 3 == 0) {
                // floor goes towards lower values: 70.7 becomes 70 and -70.7 becomes -71.
                x = std::floor(x);
                y = std::floor(y);
            }
            break;
        }
        case TKind::HalfLattice:  // nearly collinear runs
            // Every seventh point is shifted by 1e-9 in x, so its column is not quite straight.
            x = std::floor(unit() * side) * 0.5 + (k % 7 == 0 ? 1e-9 : 0);
            y = std::floor(unit() * side) * 0.25;
            break;
        }
        xy.push_back(x);
        xy.push_back(y);
    }
    return xy;
}

void ExpectSameAsReference(const std::vector<double>& points, const std::string& name)
{
    const referencetriangulation::TResult expected = referencetriangulation::Triangulate(points);
    // Catches the message box that a failing DTRIS2 shows, which would otherwise reach the test
    // main's handler and fail the test.
    testsupport::DialogScript script;
    // DTRIS2 works on a copy, because it may reorder the points; the result is compared with the
    // reference's points below.
    std::vector<double> xy = points;
    const int n = static_cast<int>(xy.size() / 2);
    // Room for 2n triangles of three entries each, and 3 spare.
    std::vector<int> vert(6 * n + 3, 0), nabe(6 * n + 3, 0);
    int triNum = 0, duplicates = 0;
    const int code = DTRIS2(n, xy.data(), triNum, vert.data(), nabe.data(), duplicates);
    // A failed ASSERT leaves only this helper, so the caller goes on with its next point set.
    ASSERT_EQ(code, expected.Code) << name;
    EXPECT_EQ(script.Messages().size(), code == TriangulationSuccess ? 0u : 1u) << name;
    EXPECT_EQ(duplicates, expected.Duplicates) << name;
    // Checked before the return for failures, so the point order must agree for refused sets as
    // well.
    EXPECT_EQ(xy, expected.Points) << name;
    if (code != TriangulationSuccess)
        return;
    ASSERT_EQ(triNum, expected.TriNum) << name;
    // Cuts off the unused tail, so that the vectors can be compared whole. Triangle order and
    // corner order must match too, not just the set of triangles.
    vert.resize(3 * triNum);
    nabe.resize(3 * triNum);
    EXPECT_EQ(vert, expected.Vert) << name;
    EXPECT_EQ(nabe, expected.Nabe) << name;
}

TEST(Dtris2Reference, ZoneModelsGiveTheSameTables)
{
    ExpectSameAsReference(CircleModel(8, -471993.5, -1183992.5, 250, 0.499, 0.00001), "T1 model");
    ExpectSameAsReference(CircleModel(84.65, -477632.5, -1189188.75, 5240, 0.5, 0), "T2 model");
    // The variants change spacing, station, start angle and offset together: s = 1 gives spacing
    // 8.75 with the offset, s = 2 gives 9.5 without it.
    for (int s = 1; s <= 6; ++s)
        ExpectSameAsReference(CircleModel(8 + s * 0.75, -471990 + s * 1.37, -1183990 + s * 2.11, 250,
                                          0.499 + 0.01 * s, s % 2 ? 0.00001 : 0),
                              "T1 variant " + std::to_string(s));
}

TEST(Dtris2Reference, RandomSetsGiveTheSameTables)
{
    // One generator with a fixed seed feeds all 432 sets (6 kinds, 12 sizes, 6 repeats). Each set
    // depends on the numbers drawn before it, so changing a kind, a size or the repeat count also
    // changes the sets that come later.
    std::mt19937_64 rng(12345);
    const TKind kinds[] = {TKind::Unit, TKind::Metres, TKind::Lattice, TKind::Knots, TKind::Circle,
                           TKind::HalfLattice};
    const int sizes[] = {3, 4, 5, 6, 8, 10, 13, 20, 50, 100, 300, 1000};
    for (TKind kind : kinds)
        for (int n : sizes)
            for (int repeat = 0; repeat < 6; ++repeat)
                ExpectSameAsReference(RandomSet(kind, n, rng), "kind " + std::to_string(static_cast<int>(kind)) +
                                                                   ", n " + std::to_string(n) + ", repeat " +
                                                                   std::to_string(repeat));
}

}  // namespace
