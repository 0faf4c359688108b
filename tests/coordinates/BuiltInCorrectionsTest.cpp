// Conversions that apply the built-in correction tables. While a table still
// holds zeros (its first value is exactly 0) these tests are skipped; they run
// by themselves once the tables carry their values.
#include <gtest/gtest.h>

#include <cmath>

#include "coordinates/Geolat.h"

namespace {

constexpr double ArcSecondsPerDegree = 3600.0;
constexpr double MetresPerDegreeLat = 111200.0;  // roughly, at 48.5 N

class BuiltInCorrectionsTest : public ::testing::Test {
protected:
    TCoordinate Coord;

    bool JtskTablesEmpty() const
    {
        return Coord.GridJTSKdfi->Values[0][0] == 0.0 || Coord.GridJTSKdla->Values[0][0] == 0.0;
    }
    bool S42TablesEmpty() const
    {
        return Coord.GridS42dfi->Values[0][0] == 0.0 || Coord.GridS42dla->Values[0][0] == 0.0;
    }
};

TEST_F(BuiltInCorrectionsTest, SJtsk03ThroughBesselMovesByTheSJtskCorrections)
{
    if (JtskTablesEmpty()) {
        GTEST_SKIP() << "S-JTSK correction tables hold zeros";
    }
    // 2 -> 9 -> 2 adds the corrections once more: up to about 0.08 arc second.
    for (const double lon : {17.5, 19.0, 21.5}) {
        double X = 0, Y = 0, lon2 = 0, lat2 = 0, X2 = 0, Y2 = 0;
        Coord.Transform(lon, 48.5, X, Y, 11, 2);
        Coord.Transform(X, Y, lon2, lat2, 2, 9);
        Coord.Transform(lon2, lat2, X2, Y2, 9, 2);
        const double moved = std::hypot(X2 - X, Y2 - Y);
        EXPECT_GT(moved, 0.0) << lon;
        EXPECT_LT(moved, 0.1 / ArcSecondsPerDegree * MetresPerDegreeLat) << lon;

        const double dLat = Coord.GridJTSKdfi->CorrectionAt(lat2, lon2);
        const double dLon = Coord.GridJTSKdla->CorrectionAt(lat2, lon2);
        double Xc = 0, Yc = 0;
        Coord.KrovakForward(lat2 + dLat, lon2 + dLon, Xc, Yc);
        EXPECT_NEAR(X2, -Yc, 1e-6) << lon;
        EXPECT_NEAR(Y2, -Xc, 1e-6) << lon;
    }
}

TEST_F(BuiltInCorrectionsTest, SJtskAndSJtsk03DifferAndReturn)
{
    if (JtskTablesEmpty()) {
        GTEST_SKIP() << "S-JTSK correction tables hold zeros";
    }
    double X = 0, Y = 0, X03 = 0, Y03 = 0, Xb = 0, Yb = 0;
    Coord.Transform(19.0, 48.5, X, Y, 9, 1);
    Coord.Transform(X, Y, X03, Y03, 1, 2);
    Coord.Transform(X03, Y03, Xb, Yb, 2, 1);
    EXPECT_GT(std::hypot(X03 - X, Y03 - Y), 0.0);
    EXPECT_LT(std::hypot(X03 - X, Y03 - Y), 0.1 / ArcSecondsPerDegree * MetresPerDegreeLat);
    // The way back subtracts the corrections looked up at the S-JTSK03 point:
    // they differ from the ones added by their gradient times the shift.
    EXPECT_NEAR(Xb, X, 1e-3);
    EXPECT_NEAR(Yb, Y, 1e-3);
}

TEST_F(BuiltInCorrectionsTest, GaussKrueger03ThroughKrassovskyMovesByTheS42Corrections)
{
    if (S42TablesEmpty()) {
        GTEST_SKIP() << "S-42 correction tables hold zeros";
    }
    for (const unsigned gk : {4u, 6u}) {
        const int cm = gk == 4 ? 15 : 21;
        double x = 0, y = 0, lon = 0, lat = 0, x2 = 0, y2 = 0;
        Coord.Transform(19.0, 48.5, x, y, 11, gk);
        Coord.Transform(x, y, lon, lat, gk, 10);
        Coord.Transform(lon, lat, x2, y2, 10, gk);
        EXPECT_GT(std::hypot(x2 - x, y2 - y), 0.0) << gk;

        const double dLat = Coord.GridS42dfi->CorrectionAt(lat, lon);
        const double dLon = Coord.GridS42dla->CorrectionAt(lat, lon);
        double xc = 0, yc = 0;
        Coord.GaussKruegerForward(lat + dLat, lon + dLon, xc, yc, cm);
        EXPECT_NEAR(x2, yc, 1e-6) << gk;
        EXPECT_NEAR(y2, xc, 1e-6) << gk;
    }
}

TEST_F(BuiltInCorrectionsTest, S42AndS4203DifferAndReturn)
{
    if (S42TablesEmpty()) {
        GTEST_SKIP() << "S-42 correction tables hold zeros";
    }
    // Near the central meridian, where the projection series return to 1e-10 degrees.
    double x = 0, y = 0, x03 = 0, y03 = 0, xb = 0, yb = 0;
    Coord.Transform(15.5, 48.5, x, y, 10, 3);
    Coord.Transform(x, y, x03, y03, 3, 4);
    Coord.Transform(x03, y03, xb, yb, 4, 3);
    EXPECT_GT(std::hypot(x03 - x, y03 - y), 0.0);
    EXPECT_NEAR(xb, x, 1e-3);
    EXPECT_NEAR(yb, y, 1e-3);
}

}  // namespace
