// The station data file: cleaning and splitting a line, the S-JTSK form,
// the conversion into the target type and the scan for count and extent.
#include "coordinates/Geolat.h"
#include "platform/SysUtils.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/DataFile.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>

using namespace zones;

namespace {

struct TLineCase {
    const char* Line;
    char Separator;
    bool Station;
    double X, Y;
    const char* Name;
    double H;
};

}  // namespace

TEST(DataFile, LinesAreCleanedAndSplitIntoStations)
{
    const TLineCase cases[] = {
        {"100.5 200.25 P1 350", '.', true, 100.5, 200.25, "P1", 350},
        {"  100.5;200.25 ; P1;350  ", '.', true, 100.5, 200.25, "P1", 350},  // semicolons and blanks around
        {"100.5,200.25,P1,350", '.', true, 100.5, 200.25, "P1", 350},        // commas separate under '.'
        {"100.5\t200.25\t\tP1\t350\r", '.', true, 100.5, 200.25, "P1", 350}, // tabs, a control character at the end
        {"1e2 -2.5E1 A.B 3", '.', true, 100, -25, "A.B", 3},                  // exponents, a point in the name
        {"100 200 P1 350 extra 7", '.', true, 100, 200, "P1", 350},          // a fifth item is ignored
        {"100,5 200,25 P1 350,75", ',', true, 100.5, 200.25, "P1", 350.75},  // decimal commas under ','
        {"100,5;200,25;P1;350", ',', true, 100.5, 200.25, "P1", 350},
        {"\"a b\" 1 2 3", '.', false, 0, 0, "", 0},                          // a quoted item stays whole: "a b" is x
        {"1 2 \"P 1\" 3", '.', true, 1, 2, "P 1", 3},
        {"100 200 P1", '.', false, 0, 0, "", 0},                              // three items
        {"X Y NAME HEIGHT", '.', false, 0, 0, "", 0},                         // a header line
        {"100 200 P1 high", '.', false, 0, 0, "", 0},
        {"100.5 200 P1 350", ',', false, 0, 0, "", 0},                        // '.' is no decimal point under ','
        {"1e400 200 P1 350", '.', false, 0, 0, "", 0},                        // beyond the doubles: no number
        {"100 200 P1 -1e999", '.', false, 0, 0, "", 0},
        {"1e-400 200 P1 350", '.', true, 0, 200, "P1", 350},                  // below them: zero
        {"nan 200 P1 350", '.', false, 0, 0, "", 0},
        {"100 inf P1 350", '.', false, 0, 0, "", 0},
        {"", '.', false, 0, 0, "", 0},
        {"   ;;  \t ", '.', false, 0, 0, "", 0},
    };
    for (const TLineCase& c : cases) {
        zonetest::TDecimalSeparator separator(c.Separator);
        std::string line = c.Line;
        CleanDataLine(line, c.Separator);
        double x = -1, y = -1, h = -1;
        std::string name = "unchanged";
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(ParseDataLine(line, x, y, name, h), c.Station) << c.Line;
        // Reading a line is no computation: it raises no error flag.
        EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW), 0) << c.Line;
        if (!c.Station) {
            EXPECT_EQ(name, "unchanged") << c.Line;
            continue;
        }
        EXPECT_EQ(x, c.X) << c.Line;
        EXPECT_EQ(y, c.Y) << c.Line;
        EXPECT_EQ(name, c.Name) << c.Line;
        EXPECT_EQ(h, c.H) << c.Line;
    }
}

TEST(DataFile, CleaningCollapsesRunsOfBlanksAndTrimsControlCharacters)
{
    std::string line = "\x01  a  ;\t b ,, c \x1f";
    CleanDataLine(line, '.');
    EXPECT_EQ(line, "a b c");
    line = " 1,5 ; 2 ";
    CleanDataLine(line, ',');
    EXPECT_EQ(line, "1,5 2");
}

TEST(DataFile, SjtskFormMakesBothNegativeWithTheEastingLikeValueNearerZero)
{
    struct Case {
        double X, Y;
    };
    // S-JTSK Y about 500 km, X about 1200 km, in every order and sign.
    const Case cases[] = {{1200000, 500000}, {500000, 1200000}, {-500000, -1200000},
                          {-1200000, -500000}, {1200000, -500000}, {-500000, 1200000}};
    for (const Case& c : cases) {
        double x = c.X, y = c.Y;
        SjtskForm(x, y);
        EXPECT_EQ(x, -500000.0) << c.X << " " << c.Y;
        EXPECT_EQ(y, -1200000.0) << c.X << " " << c.Y;
    }
}

TEST(DataFile, StationConversionTakesEitherSjtskFormForAnSjtskGrid)
{
    TCoordinate engine;
    // The same station written positive with X first and negative with Y
    // first gives one converted station, for both S-JTSK grids and from both
    // S-JTSK data types.
    for (int data : {SjtskType, Sjtsk03Type}) {
        for (int target : {SjtskType, Sjtsk03Type}) {
            double ax, ay, bx, by;
            ConvertStation(engine, data, target, 1210000.5, 520000.25, ax, ay);
            ConvertStation(engine, data, target, -520000.25, -1210000.5, bx, by);
            EXPECT_EQ(ax, bx) << data << " -> " << target;
            EXPECT_EQ(ay, by) << data << " -> " << target;
            EXPECT_LT(ax, 0);
            EXPECT_LT(ay, ax);  // the easting-like value nearer zero
            if (data == target) {
                EXPECT_EQ(ax, -520000.25);
                EXPECT_EQ(ay, -1210000.5);
            } else {
                EXPECT_NEAR(ax, -520000.25, 10);  // the two realisations differ by about a metre
                EXPECT_NEAR(ay, -1210000.5, 10);
            }
        }
    }
}

TEST(DataFile, StationConversionKeepsUserAndTargetDataAsRead)
{
    TCoordinate engine;
    double x, y;
    ConvertStation(engine, UserType, GridListType(UserGridListIndex), 123.5, 456.5, x, y);
    EXPECT_EQ(x, 123.5);
    EXPECT_EQ(y, 456.5);
    ConvertStation(engine, UserType, Etrs89Type, 19.25, 48.5, x, y);  // user data taken as longitude/latitude
    EXPECT_EQ(x, 19.25);
    EXPECT_EQ(y, 48.5);
    ConvertStation(engine, Etrs89Type, Etrs89Type, 19.25, 48.5, x, y);
    EXPECT_EQ(x, 19.25);
    EXPECT_EQ(y, 48.5);
    // UTM 34 of ETRS89 to ETRS89: the UTM zone 34 central meridian is 21 E,
    // with a false easting of 500 km.
    ConvertStation(engine, 7, Etrs89Type, 500000, 5400000, x, y);
    EXPECT_NEAR(x, 21.0, 1e-9);
    EXPECT_GT(y, 48.6);
    EXPECT_LT(y, 48.9);
    // No conversion reaches the user type: the pair becomes (0, 0).
    ConvertStation(engine, Etrs89Type, UserType, 19.25, 48.5, x, y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
}

TEST(DataFile, DensityTypeConversionSkipsEqualAndUserTypes)
{
    TCoordinate engine;
    double x, y;
    ToDensityType(engine, 3, 3, -1.5, 2.5, x, y);
    EXPECT_EQ(x, -1.5);
    EXPECT_EQ(y, 2.5);
    ToDensityType(engine, 3, UserType, -1.5, 2.5, x, y);
    EXPECT_EQ(x, -1.5);
    EXPECT_EQ(y, 2.5);
    ToDensityType(engine, 7, Etrs89Type, 500000, 5400000, x, y);
    EXPECT_NEAR(x, 21.0, 1e-9);
}

TEST(DataFile, ScanCountsTheStationsAndTakesTheirExtentInTheTargetType)
{
    zonetest::TTempDir dir;
    const std::string path = dir.Path("stations.dat");
    // A signature, a header line, line ends of every kind, a comment, a
    // station in either S-JTSK form, a blank line.
    zonetest::WriteText(path,
                        "\xEF\xBB\xBFX Y NAME H\r\n"
                        "1210000 520000 A 300\n"
                        "-521000 -1211000 B 310\r"
                        "# comment line\r\n"
                        "\n"
                        "-1209500;-519000;C;320\r\n"
                        "1 2 3\n");
    const TExtent e = ScanStations(path, Sjtsk03Type, Sjtsk03Type);
    EXPECT_EQ(e.Count, 3);
    EXPECT_EQ(e.XMin, -521000.0);
    EXPECT_EQ(e.XMax, -519000.0);
    EXPECT_EQ(e.YMin, -1211000.0);
    EXPECT_EQ(e.YMax, -1209500.0);
}

TEST(DataFile, ScanOfAFileWithoutStationsKeepsTheStartValues)
{
    zonetest::TTempDir dir;
    const std::string path = dir.Path("empty.dat");
    zonetest::WriteText(path, "header only\r\n1 2 3\r\n");
    const TExtent e = ScanStations(path, UserType, UserType);
    EXPECT_EQ(e.Count, 0);
    EXPECT_EQ(e.XMin, 1e32);
    EXPECT_EQ(e.YMin, 1e32);
    EXPECT_EQ(e.XMax, -1e32);
    EXPECT_EQ(e.YMax, -1e32);
}

TEST(DataFile, ScanOfAMissingFileRaisesTheFileOpenError)
{
    zonetest::TTempDir dir;
    const std::string path = dir.Path("missing.dat");
    try {
        ScanStations(path, UserType, UserType);
        FAIL() << "no exception";
    } catch (const platform::EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + path + "\". No such file or directory");
    }
}
