// The station coordinate range check: its own reading of the data file and
// the plausible box of each coordinate type.
#include "app/DataCoordRange.h"
#include "platform/SysUtils.h"
#include "tests/grids/GridFiles.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool Check(const std::string& contents, int type)
{
    return app::CheckDataCoordBytes(reinterpret_cast<const unsigned char*>(contents.data()), contents.size(), type);
}

}  // namespace

TEST(IsNotNumericLine, LooksAtEveryCharacterButTheLast)
{
    struct Case {
        const char* line;
        bool notNumeric;
    };
    const Case cases[] = {
        {"", false},
        {"x", false},                 // one character: the last is never looked at
        {"1x", false},
        {"x1", true},
        {"-400000 -1200000 1 300\n", false},
        {"+1.5e3 2E-2 3 4\n", false},
        {"12:30:00 1 2 3\n", false},  // ':' may stand in a number line
        {"400000 1200000 P1 300\n", true},
        {"1;2;3;4\n", true},          // semicolons are not replaced here
        {"1 2 3 4/\n", true},
        {"1 2\r3 x\n", false},        // a carriage return ends the look
        {"1 2\nx y\n", false},        // so does a line feed
        {"1 2 3 \xC3\xA9\n", true},   // bytes of 0x80 and above
        {"1\t2 3 4\n", true},         // the caller turns tabs into blanks first
    };
    for (const Case& c : cases) EXPECT_EQ(app::IsNotNumericLine(c.line), c.notNumeric) << c.line;
}

TEST(CheckDataCoordRange, EveryTypesBoxWithItsInclusiveBounds)
{
    struct Case {
        int type;
        const char* line;
        bool inside;
    };
    const Case cases[] = {
        // S-JTSK and S-JTSK03: either order, either sign.
        {0, "-400000 -1200000 1 300\n", true},
        {1, "1200000 400000 1 300\n", true},   // swapped into x = -400000, y = -1200000
        {1, "400000 1200000 1 300\n", true},
        {1, "-1200000 400000 1 300\n", true},
        {0, "-600000 -1340000 1 0\n", true},   // corners of the box
        {0, "-160000 -1125000 1 0\n", true},
        {0, "-600001 -1200000 1 0\n", false},
        {0, "-159999 -1200000 1 0\n", false},
        {1, "-400000 -1340001 1 0\n", false},
        {1, "-400000 -1124999 1 0\n", false},
        // Gauss-Krueger 15 and 21.
        {2, "3632000 5285000 1 0\n", true},
        {3, "4051000 5530000 1 0\n", true},
        {2, "3631999 5400000 1 0\n", false},
        {3, "3800000 5530001 1 0\n", false},
        {4, "4182000 5291000 1 0\n", true},
        {5, "4618000 5504000 1 0\n", true},
        {4, "4618001 5400000 1 0\n", false},
        {5, "4400000 5290999 1 0\n", false},
        // UTM: one box for both zones, so zone 34 data pass under type 6 and back.
        {6, "350000 5400000 1 0\n", true},
        {7, "700000 5400000 1 0\n", true},
        {6, "0 9999999 1 0\n", true},
        {7, "-1 5400000 1 0\n", false},
        {6, "500000 10000000 1 0\n", false},
        // Longitude and latitude.
        {8, "15 48.5 1 0\n", true},
        {9, "23 51 1 0\n", true},
        {10, "14.9 48.5 1 0\n", false},
        {8, "14.9 48.5 1 0\n", false},
        {9, "19 45.99 1 0\n", false},
        {10, "19 51.01 1 0\n", false},
        // A type outside the list checks nothing.
        {12, "0 0 1 0\n", true},
        {-1, "0 0 1 0\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.line, c.type), c.inside) << c.type << ": " << c.line;
}

TEST(CheckDataCoordRange, LinesThatAreNotFourNumbersAreSkipped)
{
    // Each of these lines would be far outside the S-JTSK box if it were read.
    const char* skipped[] = {
        "",                                 // an empty file
        "1 2 3\n",                          // three numbers only
        "/ 1 2 3 4\n",                      // a comment
        "\t1 2 3 4\n",                      // begins with a tab
        "\n",
        " 1 2 3\n",
        "\xEF\xBB\xBF" "1 2 3 4\n",          // the UTF-8 signature makes the first line skipped
        "1 2 P1 4\n",                       // a point name with a letter
        "1;2;3;4\n",
        "1 2 3 4e5x\n",                     // a letter other than e: not numeric
        "1 2 : 4\n",                        // ':' passes the look but is no number
    };
    for (const char* contents : skipped) EXPECT_TRUE(Check(contents, 1)) << contents;
    // Commas and tabs inside a line are blanks.
    EXPECT_FALSE(Check("1,2,3,4\n", 1));
    EXPECT_FALSE(Check("1\t2\t3\t4\n", 1));
    EXPECT_TRUE(Check("-400000,-1200000,1,300\r\n", 1));
}

TEST(CheckDataCoordRange, StopsAtTheFirstLineOutsideAndReadsOnlyLinesOfNumbers)
{
    const std::string good = "-400000 -1200000 1 300\n";
    EXPECT_TRUE(Check(good + "P1 is a name\n" + good, 1));
    EXPECT_FALSE(Check(good + "0 0 1 0\n" + good, 1));
    // A file whose every point name has a letter passes unchecked.
    EXPECT_TRUE(Check("0 0 A 0\n1 1 B1 1\n", 1));
    // The last line needs no line end.
    EXPECT_FALSE(Check(good + "0 0 1 0", 1));
}

TEST(CheckDataCoordRange, LongLinesAreReadInPiecesOf126Characters)
{
    // 126 characters make the first piece: blanks and then four numbers that
    // end exactly at its end; the rest of the line is a piece of its own.
    const std::string numbers = "0 0 1 0";
    const std::string firstPiece = std::string(126 - numbers.size(), ' ') + numbers;
    ASSERT_EQ(firstPiece.size(), 126u);
    // The piece is a line of its own: its four numbers are checked although
    // the whole line, with its "x", would not count as numeric.
    EXPECT_FALSE(Check(firstPiece + "x\n", 1));
    // One blank more pushes the last "0" into the second piece: the first
    // then holds three numbers only, the second one number.
    EXPECT_TRUE(Check(" " + firstPiece + "\n", 1));
    // A letter within the first piece spoils only that piece: what follows
    // is read as a line of its own.
    const std::string named = "1 2 A " + std::string(120, ' ');
    ASSERT_EQ(named.size(), 126u);
    EXPECT_FALSE(Check(named + "0 0 1 0\n", 1));
}

TEST(CheckDataCoordRange, NumbersAreReadWithAPointWhateverTheLocale)
{
    const char saved = platform::FormatSettings.DecimalSeparator;
    platform::FormatSettings.DecimalSeparator = ',';
    // Decimal commas become blanks: 400000 5 1200000 5 1 300 is read as
    // x 400000, y 5, point 1200000, height 5, and y is outside.
    EXPECT_FALSE(Check("400000,5 1200000,5 1 300\n", 1));
    EXPECT_FALSE(Check("48.5 19.25 1 300.5\n", 8));  // longitude 48.5: outside
    EXPECT_TRUE(Check("19.25 48.5 1 300.5\n", 8));
    platform::FormatSettings.DecimalSeparator = saved;
}

TEST(CheckDataCoordRange, UserTypeOpensNoFileAndAFileThatCannotBeOpenedSaysSo)
{
    testsupport::DialogScript script;
    EXPECT_TRUE(app::CheckDataCoordRange("", app::UserCoordinateType));
    EXPECT_TRUE(app::CheckDataCoordRange("/no/such/file.dat", 11));
    EXPECT_TRUE(script.Messages().empty());

    EXPECT_FALSE(app::CheckDataCoordRange("/no/such/file.dat", 1));
    EXPECT_EQ(script.Messages(), std::vector<std::string>{"Error by opening file /no/such/file.dat"});

    // A folder is no data file: the C library opens it, but no line can be read.
    gridtest::TTempDir dir;
    EXPECT_FALSE(app::CheckDataCoordRange(dir.Path(""), 1));
    EXPECT_EQ(script.Messages().back(), "Error by opening file " + dir.Path(""));

    const std::string path = dir.Path("stations.dat");
    gridtest::TBytes().Text("-400000 -1200000 1 300\n1200000 400000 2 310\n").Write(path);
    EXPECT_TRUE(app::CheckDataCoordRange(path, 0));
    EXPECT_FALSE(app::CheckDataCoordRange(path, 2));
    gridtest::TBytes().Write(path);
    EXPECT_TRUE(app::CheckDataCoordRange(path, 2));  // an empty file passes
    EXPECT_EQ(script.Messages().size(), 2u);
}
