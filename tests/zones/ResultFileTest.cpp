// The result file: its name, the column lines and the four row formats.
#include "platform/SysUtils.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/ResultFile.h"
#include "zones/ZoneFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace zones;

// The cases fix where the cut falls: at the last point of the file name itself. "points.old.txt"
// loses just ".txt", while the point in the folder "/sur.vey" is left alone and "points" without
// an extension is simply extended. Distances are written as short as they go: 250 without
// decimals, 1000.5 with one, 1e15 as "1E15".
TEST(ResultFile, NameReplacesTheDataFilesExtensionByZoneAndDistances)
{
    struct Case {
        const char* Data;
        const char* Tag;
        double Inner, Outer;
        char Separator;
        const char* Expected;
    };
    const Case cases[] = {
        {"/survey/points.dat", "_ntc1_", 0, 250, '.', "/survey/points_ntc1_0_250.dat"},
        {"/survey/points.dat", "_ntc2_", 250, 1000.5, ',', "/survey/points_ntc2_250_1000,5.dat"},
        {"/survey/points.dat", "_ntc2_", 250, 1000.5, '.', "/survey/points_ntc2_250_1000.5.dat"},
        {"/survey/points", "_ntc31_", 5240, 28800, '.', "/survey/points_ntc31_5240_28800.dat"},
        {"/sur.vey/points", "_ntc32_", 28800, 166730, '.', "/sur.vey/points_ntc32_28800_166730.dat"},
        {"/survey/points.old.txt", "_ntc32_", 0.1, 1e15, '.', "/survey/points.old_ntc32_0.1_1E15.dat"},
    };
    for (const Case& c : cases) {
        // ResultFileName has no separator parameter, so the separator has to be in force around
        // the call. The object lives for one pass of the loop, which gives each case its own. The
        // comma reaches the distance, 1000,5, but not the point before "dat".
        zonetest::TDecimalSeparator separator(c.Separator);
        EXPECT_EQ(ResultFileName(c.Data, c.Tag, c.Inner, c.Outer), c.Expected) << c.Data;
    }
}

TEST(ResultFile, ColumnLinesOfEveryComputation)
{
    // Titles are right-aligned over the row's fields: 12 characters for X, 13 for Y with its
    // blank, then four times 11, which makes 69. The result's title adds 13 more to reach the 82
    // counted below.
    const std::string head = "           X            Y      Point          H         Hc       H-Hi";
    struct Case {
        TZoneComputation Computation;
        const char* ConstDensity;  // the whole line
        const char* Tail;          // of the line with a density grid
    };
    // The two methods of a zone share their titles. A density grid changes just the last title, to
    // Di, because that column then holds a density instead of the zone's effect.
    const Case cases[] = {
        {TZoneComputation::T1Prisms, "         NTE1           T1", "         NTE1           Di"},
        {TZoneComputation::T1Polyhedral, "         NTE1           T1", "         NTE1           Di"},
        {TZoneComputation::T2Template, "         NTE2           T2", "         NTE2           Di"},
        {TZoneComputation::T2Prisms, "         NTE2           T2", "         NTE2           Di"},
        {TZoneComputation::T31Template, "        NTE31          T31", "        NTE31           Di"},
        {TZoneComputation::T31Prisms, "        NTE31          T31", "        NTE31           Di"},
        {TZoneComputation::T32Template, "        NTE32          T32", "        NTE32           Di"},
        {TZoneComputation::T32Prisms, "        NTE32          T32", "        NTE32           Di"},
    };
    for (const Case& c : cases) {
        const TZoneRules& rules = ZoneRules(c.Computation);
        // The last argument tells whether a density grid is used: false keeps the zone's own tail
        // title, true puts Di in its place.
        const std::string constant = ColumnLine(rules.ResultName, rules.TailName, false);
        const std::string grid = ColumnLine(rules.ResultName, rules.TailName, true);
        EXPECT_EQ(constant, head + c.ConstDensity) << rules.ZoneTag;
        EXPECT_EQ(grid, head + c.Tail) << rules.ZoneTag;
        EXPECT_EQ(constant.size(), 95u);  // an 82-character head and a 13-character tail
    }
}

// The separator is replaced in the finished row, name included, which is why "P.1" comes out as
// "P,1" in the comma case.
TEST(ResultFile, RowsInTheirFourFormatsUnderPointAndComma)
{
    struct Case {
        bool Geographic, DensityGrid;
        char Separator;
        const char* Name;
        const char* Expected;
    };
    const Case cases[] = {
        {false, false, '.', "P1",
         "  520000.125  1210000.500         P1    350.250    355.250     -1.500      12.3457      -0.0001"},
        {false, true, '.', "P1",
         "  520000.125  1210000.500         P1    350.250    355.250     -1.500      12.3457        2.670"},
        {true, false, '.', "P1",
         " 19.12345679  48.50000000         P1    350.250    355.250     -1.500      12.3457      -0.0001"},
        {true, true, '.', "P1",
         " 19.12345679  48.50000000         P1    350.250    355.250     -1.500      12.3457        2.670"},
        {false, false, ',', "P.1",
         "  520000,125  1210000,500        P,1    350,250    355,250     -1,500      12,3457      -0,0001"},
        {true, true, ',', "P1",
         " 19,12345679  48,50000000         P1    350,250    355,250     -1,500      12,3457        2,670"},
        // A name longer than its field shifts the rest of the row.
        {false, false, '.', "LONGPOINTNAME12",
         "  520000.125  1210000.500 LONGPOINTNAME12    350.250    355.250     -1.500      12.3457      -0.0001"},
    };
    for (const Case& c : cases) {
        // Nine decimals in the longitude make the rounding to eight visible: 19.123456789 becomes
        // 19.12345679. Projected coordinates have three decimals, and 520000.125 fits them
        // exactly.
        const double x = c.Geographic ? 19.123456789 : 520000.125;
        const double y = c.Geographic ? 48.5 : 1210000.5;
        // The last column has three decimals for a density, 2.670, and four for an effect, where
        // -0.0001 would round away to -0.000 with three.
        const double last = c.DensityGrid ? 2.67 : -0.0001;
        const std::string row =
            FormatRow(c.Geographic, c.DensityGrid, c.Separator, x, y, c.Name, 350.25, 355.25, -1.5, 12.34567, last);
        EXPECT_EQ(row, c.Expected);
    }
    // A 95-character row when everything fits.
    EXPECT_EQ(FormatRow(false, false, '.', 1, 2, "P", 3, 4, 5, 6, 7).size(), 95u);
}

// FormatRow has to agree with printf to the last digit. 0.0625 is exact in binary, so three
// decimals are a true tie between 0.062 and 0.063, whereas 2.675 is stored slightly off its tie.
// -0.0004 must keep its sign as -0.000.
TEST(ResultFile, RowsAreWhatTheCFormatsOfTheFourRowsWrite)
{
    // Indexed [geographic][density grid]: the first index changes the decimals of the two
    // coordinates, the second those of the last column.
    const char* const formats[2][2] = {
        {"%12.3lf %12.3lf %10s %10.3lf %10.3lf %10.3lf %12.4lf %12.4lf",
         "%12.3lf %12.3lf %10s %10.3lf %10.3lf %10.3lf %12.4lf %12.3lf"},
        {"%12.8lf %12.8lf %10s %10.3lf %10.3lf %10.3lf %12.4lf %12.4lf",
         "%12.8lf %12.8lf %10s %10.3lf %10.3lf %10.3lf %12.4lf %12.3lf"},
    };
    // Ties of the decimal rounding, signs of values that round to zero,
    // blank nodes and very large values, then a sweep of values of every size.
    std::vector<double> values = {0.0005,   0.0625,  -0.0625,   2.675,      -0.0004,     -0.0,  0.0,
                                  1e20,     -1e20,   1.70141e38, -1.70141e38, 1.7e308, 123456.78950000001,
                                  0.12345, 999999.9995, 5e-324, 12.34565, 48.123456785};
    // A fixed seed gives the same values on every run, so a failing index i can be reproduced.
    std::uint64_t state = 12345;
    for (int i = 0; i < 3000; ++i) {
        // The unsigned product wraps modulo 2^64, which is well defined and is what this generator
        // relies on.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits fit a double exactly; divided by 2^53 they lie in [0, 1), and after
        // the shift in [-0.5, 0.5), so both signs occur.
        const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
        // The exponent runs from -30 to 49, so the values range from ones that round to zero up to
        // about 2.8e14 in size.
        values.push_back(std::ldexp(mantissa, static_cast<int>(state % 80) - 30));
    }
    // 1.7e308 alone takes 309 digits before the point. It occurs once in the list, so even the row
    // that holds it fits. Repeating such values within seven neighbours could cut the expected
    // text short.
    char expected[2048];
    // A window of seven neighbours slides by one value, so apart from the six at either end each
    // value passes through all seven numeric columns. Writing the bound as i + 7 keeps the
    // unsigned arithmetic from going below zero.
    for (std::size_t i = 0; i + 7 <= values.size(); ++i) {
        const double* v = &values[i];
        for (int geographic = 0; geographic < 2; ++geographic)
            for (int density = 0; density < 2; ++density) {
                // snprintf takes its decimal point from the C locale, so the comparison needs a
                // locale that writes a point, matching the '.' passed to FormatRow.
                std::snprintf(expected, sizeof expected, formats[geographic][density], v[0], v[1], "P1", v[2], v[3],
                              v[4], v[5], v[6]);
                // ASSERT ends the test at the first difference; otherwise one wrong rounding rule
                // could report thousands of rows.
                ASSERT_EQ(FormatRow(geographic == 1, density == 1, '.', v[0], v[1], "P1", v[2], v[3], v[4], v[5], v[6]),
                          expected)
                    << i;
            }
    }
}

namespace {

// The characters of a well-formed UTF-8 text: the bytes that do not continue
// a sequence (10xxxxxx).
std::size_t Utf8Characters(const std::string& text)
{
    std::size_t n = 0;
    // In "Košice" the byte C5 masks to C0 and counts, A1 masks to 80 and does not, giving 6 for 7
    // bytes. Nothing is validated here: a stray continuation byte would simply be missed.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

TEST(ResultFile, UnicodeNamesArePaddedByCharactersSoTheColumnsLineUp)
{
    // Each accented name beside the ASCII name of as many characters: both
    // rows hold the same characters before the name, in the name and after
    // it. "Košice" has 7 bytes, "€uro" 6, a letter beyond the 16-bit plane 4.
    struct Case {
        char Separator;
        const char* Ascii;
        const char* Accented;
    };
    // The "1" after \xA5 is a literal of its own because a hex escape takes in every hex digit
    // that follows it.
    const Case cases[] = {
        {'.', "Kosice", "Ko\xC5\xA1ice"},
        {'.', "Zilina", "\xC5\xBDilina"},
        {'.', "Euro", "\xE2\x82\xACuro"},
        {'.', "x1", "\xF0\x9D\x91\xA5" "1"},
        {'.', "Sturovo_12", "\xC5\xA0t\xC3\xBArovo_12"},  // ten characters: no padding
        {'.', "Banska_Stiavnica", "Bansk\xC3\xA1_\xC5\xA0tiavnica"},  // longer than the field: whole
        {',', "Nove.Z.", "Nov\xC3\xA9.Z."},  // its points become commas
    };
    for (const Case& c : cases) {
        const std::string ascii = FormatRow(false, false, c.Separator, 520000.125, 1210000.5, c.Ascii, 350.25,
                                            355.25, -1.5, 12.34567, -0.0001);
        const std::string accented = FormatRow(false, false, c.Separator, 520000.125, 1210000.5, c.Accented, 350.25,
                                               355.25, -1.5, 12.34567, -0.0001);
        // The name field starts after the two 12-character coordinates.
        const std::size_t nameEnd = 26 + std::max<std::size_t>(10, std::string(c.Ascii).size());
        // The expected row is the ASCII row with its name swapped. For "Kosice" the field ends at
        // 36, so the first 30 characters are kept, the accented name goes in and the rest follows
        // from 36.
        std::string expected = ascii.substr(0, nameEnd - std::string(c.Ascii).size()) + c.Accented + ascii.substr(nameEnd);
        // The ASCII row already has commas, but the accented name was put in with its points.
        // Replacing bytes cannot damage a letter, since the byte of '.' never occurs inside a
        // multi-byte UTF-8 sequence.
        if (c.Separator == ',') std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(accented, expected) << c.Ascii;
        EXPECT_EQ(Utf8Characters(accented), ascii.size()) << c.Ascii;
        EXPECT_EQ(ascii.size(), std::max<std::size_t>(95, 85 + std::string(c.Ascii).size())) << c.Ascii;
    }
    // Written out in full, so the check does not rest on another row made by FormatRow. Five
    // blanks precede the name: one between the columns and four of padding for six characters.
    EXPECT_EQ(FormatRow(false, false, '.', 520000.125, 1210000.5, "Ko\xC5\xA1ice", 350.25, 355.25, -1.5, 12.34567,
                        -0.0001),
              "  520000.125  1210000.500     Ko\xC5\xA1ice    350.250    355.250     -1.500      12.3457      -0.0001");
    EXPECT_EQ(FormatRow(true, true, ',', 19.123456789, 48.5, "Nov\xC3\xA9.Z.", 350.25, 355.25, -1.5, 12.34567, 2.67),
              " 19,12345679  48,50000000    Nov\xC3\xA9,Z,    350,250    355,250     -1,500      12,3457        2,670");
}

TEST(ResultFile, NamesThatAreNoUtf8ArePaddedByBytes)
{
    // Each name takes its bytes' count of the field: 10 - bytes blanks.
    struct Case {
        const char* What;
        std::string Name;
    };
    // One bad sequence puts the whole name on byte counting, valid letters included:
    // "\xC5\xA1\xFF" gets 7 blanks for its 3 bytes, not 8 for two characters.
    const Case cases[] = {
        {"a Latin-2 byte", "Ko\xE8ice"},
        {"a lone continuation byte", "A\x80" "B"},
        {"an overlong '/'", "P\xC0\xAF"},
        {"an overlong three-byte form", "P\xE0\x80\xAF"},
        {"an overlong four-byte form", "P\xF0\x80\x80\xAF"},
        {"a surrogate", "P\xED\xA0\x80"},
        {"past U+10FFFF", "P\xF4\x90\x80\x80"},
        {"a lead byte F5", "P\xF5\x80\x80\x80"},
        {"a sequence cut short at the end", "Ko\xC5"},
        {"a sequence cut short by an ASCII letter", "K\xE2\x82x"},
        {"valid letters, then a stray byte", "\xC5\xA1\xFF"},
        {"a valid letter, then a lone continuation byte", "\xC5\xA1\x80"},
    };
    for (const Case& c : cases) {
        const std::string row = FormatRow(false, false, '.', 1, 2, c.Name, 3, 4, 5, 6, 7);
        // The names must stay within 10 bytes here, or the unsigned 10 - size would wrap to a huge
        // count.
        EXPECT_EQ(row.substr(26, 10), std::string(10 - c.Name.size(), ' ') + c.Name) << c.What;
        EXPECT_EQ(row.size(), 95u) << c.What;
    }
    // The valid forms at the edges of those ranges count as one character each.
    for (const char* name : {"\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF",
                             "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF"}) {
        const std::string row = FormatRow(false, false, '.', 1, 2, name, 3, 4, 5, 6, 7);
        // Nine blanks plus one character fill the field, but substr counts bytes, so the length
        // grows with the name: 9 + 2 for U+0080, 9 + 4 for U+10FFFF.
        EXPECT_EQ(row.substr(26, 9 + std::string(name).size()), std::string(9, ' ') + name);
        EXPECT_EQ(Utf8Characters(row), 95u);
    }
}

TEST(ResultFile, NamesAndRowsLongerThanTheirBuffersAreWrittenWhole)
{
    const std::string name(300, 'N');
    const std::string row = FormatRow(false, false, ',', 1.5, 2, name, 3, 4, 5, 6, 7);
    // The name takes 300 characters in place of its 10-character field: 95 - 10 + 300 = 385.
    EXPECT_EQ(row.size(), 95u - 10 + 300);
    EXPECT_NE(row.find(name), std::string::npos);
    // The separator has to be replaced in a row of this length too.
    EXPECT_EQ(row.substr(0, 13), "       1,500 ");
    // A byte that ends C strings does not cut the name.
    const std::string odd = std::string("A") + '\0' + "B";
    // The zero byte counts as one character, so three characters leave 7 blanks.
    EXPECT_EQ(FormatRow(false, false, '.', 1, 2, odd, 3, 4, 5, 6, 7).substr(26, 10), std::string(7, ' ') + odd);
}

TEST(ResultFile, FileIsCreatedAnewWithCrLfLineEnds)
{
    zonetest::TTempDir dir;
    const std::string path = dir.Path("r.dat");
    // The old content is longer than the new, so anything left of it would show up as extra lines.
    zonetest::WriteText(path, "an older and much longer content\n\n\n");
    {
        // No close is called: the block ends the object's life, and the test relies on that to
        // finish the file before it is read back.
        TResultFile file;
        ASSERT_TRUE(file.Create(path));
        file.WriteLine("first");
        file.WriteLine("");
        file.WriteLine("third");
    }
    EXPECT_EQ(zonetest::ReadLines(path), (std::vector<std::string>{"first", "", "third"}));
    TResultFile none;
    // A missing folder is not created; Create reports the failure by returning false.
    EXPECT_FALSE(none.Create(dir.Path("no/such/folder/r.dat")));
}
