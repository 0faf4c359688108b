// Krovak, Gauss-Krueger and UTM projections.
#include <gtest/gtest.h>

#include <cmath>

#include "coordinates/Geolat.h"

namespace {

// Pins the projections of TCoordinate in two ways: forward results are compared with stated plane
// values, and a forward call followed by its inverse must return the starting point. The tests
// call the projection methods directly, with angles in degrees, and results come back in metres
// through reference arguments. Argument order matters when editing: UtmForward hands back northing
// before easting, while ToUtm takes its outputs first, easting leading. Each test gets a fresh
// fixture, so no state passes between them.
class ProjectionTest : public ::testing::Test {
protected:
    TCoordinate Coord;
};

// ---------------------------------------------------------------------------
// Krovak

struct TKrovakCase {
    // X grows southwards and Y westwards, both positive here: going from 48.5 N, 19.0 E to 48.15
    // N, 17.1 E raises X from 1253863 to 1280152 and Y from 430582 to 574341.
    double Lat, Lon, X, Y;
};

TEST_F(ProjectionTest, KrovakForwardGivesStatedPlaneValues)
{
    const TKrovakCase cases[] = {
        {48.5, 19.0, 1253863.506, 430582.330},
        {48.15, 17.1, 1280152.023, 574341.828},
    };
    for (const TKrovakCase& c : cases) {
        double X = 0, Y = 0;
        Coord.KrovakForward(c.Lat, c.Lon, X, Y);
        EXPECT_NEAR(X, c.X, 1e-3) << c.Lat << ", " << c.Lon;
        EXPECT_NEAR(Y, c.Y, 1e-3) << c.Lat << ", " << c.Lon;
    }
}

TEST_F(ProjectionTest, KrovakProjectionMeridianHasYZero)
{
    const double meridian = 24.0 + 50.0 / 60.0;  // 24 deg 50' E
    for (const double lat : {46.0, 47.5, 48.5, 49.5, 51.0}) {
        // Y starts at 1 so that a call that leaves it unwritten fails the zero check below.
        double X = 0, Y = 1;
        Coord.KrovakForward(lat, meridian, X, Y);
        EXPECT_NEAR(Y, 0.0, 1e-8) << lat;
        EXPECT_GT(X, 0.0) << lat;
    }
}

TEST_F(ProjectionTest, KrovakInverseReturnsForwardInput)
{
    for (const double lat : {47.7, 48.5, 49.6}) {
        for (const double lon : {16.9, 19.0, 22.5}) {
            double X = 0, Y = 0, lat2 = 0, lon2 = 0;
            Coord.KrovakForward(lat, lon, X, Y);
            // All three longitudes lie west of the projection meridian at 24 deg 50' E, so Y must
            // be positive.
            EXPECT_GT(Y, 0.0);
            Coord.KrovakInverse(X, Y, lat2, lon2);
            // 1e-12 degrees is about a tenth of a micrometre on the ground, so the inverse has to
            // reach nearly full double precision.
            EXPECT_NEAR(lat2, lat, 1e-12) << lat << ", " << lon;
            EXPECT_NEAR(lon2, lon, 1e-12) << lat << ", " << lon;
        }
    }
}

// ---------------------------------------------------------------------------
// Gauss-Krueger

struct TGkCase {
    double Lat, Lon;
    int Cm;
    // X is the northing. Y is the easting with the zone number in the millions: meridian 21 is
    // zone 4 with false easting 4500000, so 19 E, two degrees west of it, gets 4352198. From
    // meridian 15 the same point lies east and gets 3795581, above 3500000.
    double X, Y;
};

TEST_F(ProjectionTest, GaussKruegerForwardGivesStatedValues)
{
    const TGkCase cases[] = {
        {48.5, 19.0, 21, 5376052.160, 4352198.340},
        {48.5, 19.0, 15, 5381853.221, 3795581.430},
        {49.0, 21.0, 21, 5429723.160, 4500000.000},
    };
    for (const TGkCase& c : cases) {
        double x = 0, y = 0;
        Coord.GaussKruegerForward(c.Lat, c.Lon, x, y, c.Cm);
        EXPECT_NEAR(x, c.X, 1e-3) << c.Lat << ", " << c.Lon << ", cm " << c.Cm;
        EXPECT_NEAR(y, c.Y, 1e-3) << c.Lat << ", " << c.Lon << ", cm " << c.Cm;
    }
}

TEST_F(ProjectionTest, GaussKruegerCentralMeridianGetsExactFalseEasting)
{
    double x = 0, y = 0;
    Coord.GaussKruegerForward(49.0, 21.0, x, y, 21);
    // Exact equality holds because the longitude difference is exactly zero here, which leaves
    // only the false easting.
    EXPECT_EQ(y, 4500000.0);
    Coord.GaussKruegerForward(48.0, 15.0, x, y, 15);
    EXPECT_EQ(y, 3500000.0);
}

TEST_F(ProjectionTest, GaussKruegerInverseReturnsForwardInput)
{
    struct TRoundTrip {
        double Lon;
        int Cm;
        double Tolerance;  // degrees: the series lose accuracy away from the central meridian
    };
    // Points up to one degree from the meridian must return within 2e-10 degrees; those four
    // degrees away (17 from 21, 19 from 15) get 8e-8, about 9 mm.
    const TRoundTrip cases[] = {
        {21.2, 21, 2e-10}, {20.0, 21, 2e-10}, {17.0, 21, 8e-8},
        {15.3, 15, 2e-10}, {19.0, 15, 8e-8},
    };
    for (const TRoundTrip& c : cases) {
        double x = 0, y = 0, lat = 0, lon = 0;
        Coord.GaussKruegerForward(48.5, c.Lon, x, y, c.Cm);
        Coord.GaussKruegerInverse(x, y, lat, lon, c.Cm);
        EXPECT_NEAR(lat, 48.5, c.Tolerance) << c.Lon << ", cm " << c.Cm;
        EXPECT_NEAR(lon, c.Lon, c.Tolerance) << c.Lon << ", cm " << c.Cm;
    }
}

// ---------------------------------------------------------------------------
// UTM

struct TUtmCase {
    int Zone;          // zone given
    int ZoneWritten;   // zone written back
    double Easting, Northing;
};

TEST_F(ProjectionTest, UtmForwardGivesStatedValues)
{
    const TUtmCase cases[] = {
        {34, 34, 352259.923, 5373807.168},
        {33, 33, 795458.274, 5379605.812},
        {0, 34, 352259.923, 5373807.168},  // zone 0: the routine chooses 34
    };
    for (const TUtmCase& c : cases) {
        // The zone is both input and output: a nonzero value is kept, even the neighbouring 33 for
        // a point in 34, and zero asks for a choice.
        int zone = c.Zone;
        // '?' is no band letter, so the check for 'U' proves that the call wrote it.
        char letter = '?';
        double northing = 0, easting = 0;
        Coord.UtmForward(48.5, 19.0, northing, easting, zone, letter);
        EXPECT_EQ(zone, c.ZoneWritten);
        EXPECT_EQ(letter, 'U');
        EXPECT_NEAR(easting, c.Easting, 1e-3) << "zone " << c.Zone;
        EXPECT_NEAR(northing, c.Northing, 1e-3) << "zone " << c.Zone;
    }
}

TEST_F(ProjectionTest, UtmWrappersReorderArguments)
{
    int zone = 34;
    char letter = 'U';
    double easting = 0, northing = 0, lat = 0, lon = 0;
    Coord.ToUtm(zone, letter, easting, northing, 48.5, 19.0);
    EXPECT_NEAR(easting, 352259.923, 1e-3);
    EXPECT_NEAR(northing, 5373807.168, 1e-3);
    Coord.FromUtm(34, 'U', easting, northing, lat, lon);
    EXPECT_NEAR(lat, 48.5, 1e-8);
    EXPECT_NEAR(lon, 19.0, 1e-8);
}

TEST_F(ProjectionTest, UtmInverseReturnsForwardInput)
{
    for (const double lon : {15.2, 17.5, 13.0}) {
        int zone = 33;
        char letter = 'U';
        double northing = 0, easting = 0, lat = 0, lon2 = 0;
        Coord.UtmForward(48.5, lon, northing, easting, zone, letter);
        Coord.UtmInverse(northing, easting, zone, letter, lat, lon2);
        EXPECT_NEAR(lat, 48.5, 1e-8) << lon;
        EXPECT_NEAR(lon2, lon, 1e-8) << lon;
    }
}

TEST_F(ProjectionTest, UtmForwardChoosesZoneFromNormalisedLongitude)
{
    struct TZoneCase {
        double Lon;
        int Zone;
    };
    const TZoneCase cases[] = {
        {19.0, 34}, {14.9, 33}, {15.0, 33}, {-177.0, 1}, {180.0, 1}, {379.0, 34},
    };
    for (const TZoneCase& c : cases) {
        // Must be zero again on each pass, since a zone left from the previous case would be kept
        // instead of chosen.
        int zone = 0;
        char letter = 0;
        double northing = 0, easting = 0;
        Coord.UtmForward(48.5, c.Lon, northing, easting, zone, letter);
        EXPECT_EQ(zone, c.Zone) << c.Lon;
    }
    // A whole turn more projects to the same place.
    int zoneA = 0, zoneB = 0;
    char letter = 0;
    double nA = 0, eA = 0, nB = 0, eB = 0;
    Coord.UtmForward(48.5, 19.0, nA, eA, zoneA, letter);
    Coord.UtmForward(48.5, 379.0, nB, eB, zoneB, letter);
    EXPECT_NEAR(eB, eA, 1e-6);
    EXPECT_NEAR(nB, nA, 1e-6);
}

TEST_F(ProjectionTest, UtmSouthernLatitudeGetsFalseNorthingAndComesBack)
{
    int zone = 34;
    char letter = 0;
    double nNorth = 0, eNorth = 0, nSouth = 0, eSouth = 0;
    // Zone 34 is given for both points, so they share a central meridian and their eastings can be
    // compared.
    Coord.UtmForward(10.0, 19.0, nNorth, eNorth, zone, letter);
    EXPECT_EQ(letter, 'P');
    Coord.UtmForward(-10.0, 19.0, nSouth, eSouth, zone, letter);
    EXPECT_EQ(letter, 'L');
    // The series are odd in the latitude: the southern point mirrors the
    // northern one below 10,000,000 m.
    EXPECT_NEAR(nSouth, 10000000.0 - nNorth, 1e-6);
    EXPECT_NEAR(eSouth, eNorth, 1e-6);

    // With its band letter the inverse takes the false northing off again.
    double lat = 0, lon = 0;
    // The letter still holds the 'L' written by the southern call, so this must come before any
    // other forward call that reuses it.
    Coord.UtmInverse(nSouth, eSouth, zone, letter, lat, lon);
    EXPECT_NEAR(lat, -10.0, 1e-8);
    EXPECT_NEAR(lon, 19.0, 1e-8);
    // A northern letter leaves the northing as it is.
    Coord.UtmInverse(nNorth, eNorth, zone, 'N', lat, lon);
    EXPECT_NEAR(lat, 10.0, 1e-8);
}

TEST_F(ProjectionTest, UtmBandLetters)
{
    struct TBandCase {
        double Lat;
        char Letter;
    };
    const TBandCase cases[] = {
        {84.0, 'X'}, {84.5, 'Z'}, {72.0, 'X'}, {71.9, 'W'}, {48.5, 'U'}, {48.0, 'U'},
        {47.99, 'T'}, {8.0, 'P'}, {0.0, 'N'}, {-0.1, 'M'}, {-8.0, 'M'}, {-8.1, 'L'},
        {-72.0, 'D'}, {-79.9, 'C'}, {-80.0, 'C'}, {-80.1, 'Z'}, {std::nan(""), 'Z'},
    };
    // A band includes its southern limit: 48.0 is 'U' and 47.99 is 'T'. 'X' also includes its
    // northern end at 84. Latitudes beyond -80 to 84, and NaN, give 'Z'.
    for (const TBandCase& c : cases) {
        EXPECT_EQ(Coord.UtmBandLetter(c.Lat), c.Letter) << c.Lat;
    }
}

}  // namespace
