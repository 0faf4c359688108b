// The four correction grids: their shape, their filling and the shared
// bilinear lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "coordinates/CorrectionGrid.h"
#include "coordinates/Jtskdfi.h"
#include "coordinates/Jtskdla.h"
#include "coordinates/S42dfi.h"
#include "coordinates/S42dla.h"
#include "tests/coordinates/GridFill.h"

namespace {

// ---------------------------------------------------------------------------
// The lookup on a small grid of hand-chosen values: 4 columns at longitudes
// 10, 10.5, 11, 11.5 and 3 rows at latitudes 40, 40.25, 40.5 (all exact in
// binary, so node positions carry no rounding).
struct TSmallGrid {
    std::int32_t NumLon = 4;
    std::int32_t NumLat = 3;
    double LonMin = 10.0;
    double LatMin = 40.0;
    double DLon = 0.5;
    double DLat = 0.25;
    double Values[3][4] = {
        {1.0, 2.0, 4.0, 8.0},     // latitude 40
        {3.0, 5.0, 9.0, 17.0},    // latitude 40.25
        {0.0, -1.0, 2.0, 6.0},    // latitude 40.5
    };
};

double Lookup(double lat, double lon)
{
    static const TSmallGrid grid;
    return coordinates::CorrectionLookup(grid, lat, lon);
}

TEST(CorrectionLookupTest, NodesGiveTheirValues)
{
    const TSmallGrid grid;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(Lookup(40.0 + 0.25 * j, 10.0 + 0.5 * i), grid.Values[j][i])
                << "node " << i << ", " << j;
        }
    }
}

TEST(CorrectionLookupTest, InsideACellIsBilinear)
{
    // Cell centres: the mean of the four corners.
    EXPECT_DOUBLE_EQ(Lookup(40.125, 10.25), (1.0 + 2.0 + 5.0 + 3.0) / 4);
    EXPECT_DOUBLE_EQ(Lookup(40.375, 11.25), (9.0 + 17.0 + 6.0 + 2.0) / 4);
    // t = 0.25, u = 0.5 in the cell (1, 0): corners 2, 4 (south), 9, 5 (north).
    const double south = 0.75 * 2.0 + 0.25 * 4.0;
    const double north = 0.75 * 5.0 + 0.25 * 9.0;
    EXPECT_DOUBLE_EQ(Lookup(40.125, 10.625), 0.5 * south + 0.5 * north);
    // On a cell edge: linear along the edge.
    EXPECT_DOUBLE_EQ(Lookup(40.0, 11.25), 6.0);
    EXPECT_DOUBLE_EQ(Lookup(40.375, 10.0), 1.5);
}

TEST(CorrectionLookupTest, OutsideContinuesTheEdgeCell)
{
    // South-west: cell (0, 0) with t = u = -1:
    // 4a - 2b + c - 2d with a = 1, b = 2, c = 5, d = 3.
    EXPECT_DOUBLE_EQ(Lookup(39.75, 9.5), 4 * 1.0 - 2 * 2.0 + 5.0 - 2 * 3.0);
    // North-east: cell (2, 1) with t = u = 2: a - 2b + 4c - 2d with
    // a = 9, b = 17, c = 6, d = 2.
    EXPECT_DOUBLE_EQ(Lookup(40.75, 12.0), 9.0 - 2 * 17.0 + 4 * 6.0 - 2 * 2.0);
    // West only, on row 1: linear along the row through the two first nodes.
    EXPECT_DOUBLE_EQ(Lookup(40.25, 9.0), 3.0 - 2 * (5.0 - 3.0));
    // North only, column 3: linear up the column through its two last nodes.
    EXPECT_DOUBLE_EQ(Lookup(41.0, 11.5), 6.0 + 2 * (6.0 - 17.0));
}

TEST(CorrectionLookupTest, CellIndexIsClampedBeforeConversion)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(coordinates::CellIndex(1.999999, 4), 1);
    EXPECT_EQ(coordinates::CellIndex(2.0, 4), 2);
    EXPECT_EQ(coordinates::CellIndex(3.0, 4), 2);
    EXPECT_EQ(coordinates::CellIndex(-0.5, 4), 0);
    EXPECT_EQ(coordinates::CellIndex(1e300, 4), 2);
    EXPECT_EQ(coordinates::CellIndex(-1e300, 4), 0);
    EXPECT_EQ(coordinates::CellIndex(nan, 4), 0);
}

// ---------------------------------------------------------------------------
// The four classes.

struct TShape {
    int NumLon, NumLat;
    double LonMin, LatMin, DLon, DLat, LastLon, LastLat;
};

template <class TGrid>
struct TGridTraits;

template <>
struct TGridTraits<TJTSKdfi> {
    static constexpr TShape Shape{231, 79, 16.8, 47.7, 0.025, 0.025, 22.55, 49.65};
    static const double* Table() { return tables::JtskdfiValues; }
};
template <>
struct TGridTraits<TJTSKdla> {
    static constexpr TShape Shape{231, 79, 16.8, 47.7, 0.025, 0.025, 22.55, 49.65};
    static const double* Table() { return tables::JtskdlaValues; }
};
template <>
struct TGridTraits<TS42dfi> {
    static constexpr TShape Shape{257, 126, 16.4, 47.6, 0.025, 0.0168, 22.8, 49.7};
    static const double* Table() { return tables::S42dfiValues; }
};
template <>
struct TGridTraits<TS42dla> {
    static constexpr TShape Shape{257, 126, 16.4, 47.6, 0.025, 0.0168, 22.8, 49.7};
    static const double* Table() { return tables::S42dlaValues; }
};

template <class TGrid>
class CorrectionGridClassTest : public ::testing::Test {
protected:
    static constexpr TShape Shape = TGridTraits<TGrid>::Shape;
    std::unique_ptr<TGrid> Grid = std::make_unique<TGrid>();

    // Field that numbers the nodes: column + 1000 * row at every node, and
    // (being bilinear in longitude and latitude) the same formula between
    // and beyond the nodes.
    static double NodeNumber(double lat, double lon)
    {
        return (lon - Shape.LonMin) / Shape.DLon + 1000.0 * (lat - Shape.LatMin) / Shape.DLat;
    }
};

using GridClasses = ::testing::Types<TJTSKdfi, TJTSKdla, TS42dfi, TS42dla>;
TYPED_TEST_SUITE(CorrectionGridClassTest, GridClasses);

TYPED_TEST(CorrectionGridClassTest, HeaderHasTheGridsShape)
{
    const TShape& s = this->Shape;
    const TypeParam& g = *this->Grid;
    EXPECT_EQ(g.NumLon, s.NumLon);
    EXPECT_EQ(g.NumLat, s.NumLat);
    EXPECT_EQ(g.LonMin, s.LonMin);
    EXPECT_EQ(g.LatMin, s.LatMin);
    EXPECT_EQ(g.DLon, s.DLon);
    EXPECT_EQ(g.DLat, s.DLat);
    EXPECT_NEAR(g.LonMin + (g.NumLon - 1) * g.DLon, s.LastLon, 1e-12);
    EXPECT_NEAR(g.LatMin + (g.NumLat - 1) * g.DLat, s.LastLat, 1e-12);
    EXPECT_EQ(sizeof(g.Values), sizeof(double) * s.NumLon * s.NumLat);
    EXPECT_EQ(sizeof(g.Values[0]), sizeof(double) * s.NumLon);  // row length
}

TYPED_TEST(CorrectionGridClassTest, FillValuesCopiesItsOwnTable)
{
    const TypeParam& g = *this->Grid;
    EXPECT_EQ(std::memcmp(g.Values, TGridTraits<TypeParam>::Table(), sizeof(g.Values)), 0);
}

TYPED_TEST(CorrectionGridClassTest, LookupFindsNodesCellsAndBeyond)
{
    TypeParam& g = *this->Grid;
    FillGrid(g, [&](double lat, double lon) { return this->NodeNumber(lat, lon); });
    const TShape& s = this->Shape;
    const int lastI = s.NumLon - 1;
    const int lastJ = s.NumLat - 1;

    struct TPlace {
        double Lat, Lon;
    };
    const TPlace places[] = {
        {s.LatMin, s.LonMin},                                    // first node
        {s.LastLat, s.LastLon},                                  // last node (t = u = 1)
        {48.5, 19.0},                                            // on node lines
        {48.1234, 17.5678},                                      // inside a cell
        {s.LatMin + 0.5 * s.DLat, s.LonMin + 0.5 * s.DLon},      // first cell centre
        {47.6 - 0.1, 16.4 - 0.1},                                // south-west of the grid
        {50.0, 23.0},                                            // north-east of the grid
        {s.LatMin + 40 * s.DLat, 30.0},                          // far east on a node row
    };
    for (const TPlace& p : places) {
        EXPECT_NEAR(g.CorrectionAt(p.Lat, p.Lon), this->NodeNumber(p.Lat, p.Lon), 1e-7)
            << p.Lat << ", " << p.Lon;
    }
    // The node numbers at the corners, by index.
    EXPECT_NEAR(g.CorrectionAt(s.LastLat, s.LastLon), lastI + 1000.0 * lastJ, 1e-7);
    EXPECT_NEAR(g.CorrectionAt(s.LatMin, s.LastLon), lastI, 1e-7);
    EXPECT_NEAR(g.CorrectionAt(s.LastLat, s.LonMin), 1000.0 * lastJ, 1e-7);
}

TYPED_TEST(CorrectionGridClassTest, PointOnNodeLinesGetsTheNodeWhicheverCellHoldsIt)
{
    // Only one node differs from zero: every cell around it must reproduce it
    // at the node, whether the quotient falls just below or on the node line.
    TypeParam& g = *this->Grid;
    FillGrid(g, [](double, double) { return 0.0; });
    const TShape& s = this->Shape;
    for (const auto& [i, j] : {std::pair{88, 32}, std::pair{1, 1}, std::pair{100, 50}}) {
        g.Values[j][i] = 1.0;
        const double lat = s.LatMin + j * s.DLat;
        const double lon = s.LonMin + i * s.DLon;
        EXPECT_NEAR(g.CorrectionAt(lat, lon), 1.0, 1e-9) << i << ", " << j;
        EXPECT_NEAR(g.CorrectionAt(lat, lon + s.DLon), 0.0, 1e-9) << i << ", " << j;
        EXPECT_NEAR(g.CorrectionAt(lat + 0.5 * s.DLat, lon), 0.5, 1e-9) << i << ", " << j;
        g.Values[j][i] = 0.0;
    }
    // 19.0 E, 48.5 N is the node (88, 32) of the S-JTSK pair.
    if (s.NumLon == 231) {
        g.Values[32][88] = 1.0;
        EXPECT_NEAR(g.CorrectionAt(48.5, 19.0), 1.0, 1e-9);
    }
}

}  // namespace
