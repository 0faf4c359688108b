// Datum change between GRS80, Bessel 1841 and Krassovsky 1940.
#include <gtest/gtest.h>

#include <cmath>

#include "coordinates/Geolat.h"
#include "platform/SysUtils.h"

namespace {

class HelmertTest : public ::testing::Test {
protected:
    TCoordinate Coord;
};

struct THelmertCase {
    int From, To;
    double Lon, Lat;
};

TEST_F(HelmertTest, FourParameterSetsGiveStatedValues)
{
    const THelmertCase cases[] = {
        {1, 2, 19.001571537, 48.500433994},
        {2, 1, 18.998428716, 48.499566083},
        {1, 3, 19.001673975, 48.500344471},
        {3, 1, 18.998326033, 48.499655489},
    };
    for (const THelmertCase& c : cases) {
        double lon = 0, lat = 0;
        Coord.HelmertTransform(19.0, 48.5, c.From, c.To, lon, lat);
        EXPECT_NEAR(lon, c.Lon, 1e-9) << c.From << " -> " << c.To;
        EXPECT_NEAR(lat, c.Lat, 1e-9) << c.From << " -> " << c.To;
    }
}

TEST_F(HelmertTest, ThereAndBackIsCloseButNotExact)
{
    // The two sets of a pair are not inverses: the point comes back within
    // about a centimetre (1e-7 degrees), not to the bit.
    for (const int other : {2, 3}) {
        double lon = 0, lat = 0;
        Coord.HelmertTransform(19.0, 48.5, 1, other, lon, lat);
        Coord.HelmertTransform(lon, lat, other, 1, lon, lat);  // in place
        const double miss = std::hypot(lon - 19.0, lat - 48.5);
        EXPECT_LT(miss, 2e-7) << other;
        EXPECT_GT(miss, 1e-9) << other;
    }
}

TEST_F(HelmertTest, LongitudeBeyondNinetyKeepsItsHalfOfTheCircle)
{
    // There X' < 0; the shifts move the point by metres only, so the
    // longitude stays within a few thousandths of a degree.
    for (const double lon : {100.0, 179.0, -100.0, -179.0}) {
        double lonOut = 0, latOut = 0;
        Coord.HelmertTransform(lon, 48.5, 1, 2, lonOut, latOut);
        EXPECT_NEAR(lonOut, lon, 0.01) << lon;
        EXPECT_NEAR(latOut, 48.5, 0.01) << lon;
    }
}

TEST_F(HelmertTest, PairWithoutParametersIsRefused)
{
    const int pairs[][2] = {{2, 3}, {3, 2}, {1, 1}, {2, 2}, {0, 1}, {1, 4}, {4, 1}};
    for (const auto& pair : pairs) {
        double lon = -1, lat = -1;
        EXPECT_THROW(Coord.HelmertTransform(19.0, 48.5, pair[0], pair[1], lon, lat),
                     platform::Exception)
            << pair[0] << " -> " << pair[1];
        EXPECT_EQ(lon, -1);
        EXPECT_EQ(lat, -1);
    }
}

}  // namespace
