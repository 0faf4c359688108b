// The result file: its name, the column lines and the four row formats.
#include "platform/SysUtils.h"
#include "tests/zones/ZoneFixtures.h"
#include "zones/ResultFile.h"
#include "zones/ZoneFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace zones;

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
        zonetest::TDecimalSeparator separator(c.Separator);
        EXPECT_EQ(ResultFileName(c.Data, c.Tag, c.Inner, c.Outer), c.Expected) << c.Data;
    }
}

TEST(ResultFile, ColumnLinesOfEveryComputation)
{
    const std::string head = "           X            Y      Point          H         Hc       H-Hi";
    struct Case {
        TZoneComputation Computation;
        const char* ConstDensity;  // the whole line
        const char* Tail;          // of the line with a density grid
    };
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
        const std::string constant = ColumnLine(rules.ResultName, rules.TailName, false);
        const std::string grid = ColumnLine(rules.ResultName, rules.TailName, true);
        EXPECT_EQ(constant, head + c.ConstDensity) << rules.ZoneTag;
        EXPECT_EQ(grid, head + c.Tail) << rules.ZoneTag;
        EXPECT_EQ(constant.size(), 95u);  // an 82-character head and a 13-character tail
    }
}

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
        const double x = c.Geographic ? 19.123456789 : 520000.125;
        const double y = c.Geographic ? 48.5 : 1210000.5;
        const double last = c.DensityGrid ? 2.67 : -0.0001;
        const std::string row =
            FormatRow(c.Geographic, c.DensityGrid, c.Separator, x, y, c.Name, 350.25, 355.25, -1.5, 12.34567, last);
        EXPECT_EQ(row, c.Expected);
    }
    // A 95-character row when everything fits.
    EXPECT_EQ(FormatRow(false, false, '.', 1, 2, "P", 3, 4, 5, 6, 7).size(), 95u);
}

TEST(ResultFile, RowsAreWhatTheCFormatsOfTheFourRowsWrite)
{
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
    std::uint64_t state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
        values.push_back(std::ldexp(mantissa, static_cast<int>(state % 80) - 30));
    }
    char expected[2048];
    for (std::size_t i = 0; i + 7 <= values.size(); ++i) {
        const double* v = &values[i];
        for (int geographic = 0; geographic < 2; ++geographic)
            for (int density = 0; density < 2; ++density) {
                std::snprintf(expected, sizeof expected, formats[geographic][density], v[0], v[1], "P1", v[2], v[3],
                              v[4], v[5], v[6]);
                ASSERT_EQ(FormatRow(geographic == 1, density == 1, '.', v[0], v[1], "P1", v[2], v[3], v[4], v[5], v[6]),
                          expected)
                    << i;
            }
    }
}

TEST(ResultFile, NamesAndRowsLongerThanTheirBuffersAreWrittenWhole)
{
    const std::string name(300, 'N');
    const std::string row = FormatRow(false, false, ',', 1.5, 2, name, 3, 4, 5, 6, 7);
    EXPECT_EQ(row.size(), 95u - 10 + 300);
    EXPECT_NE(row.find(name), std::string::npos);
    EXPECT_EQ(row.substr(0, 13), "       1,500 ");
    // A byte that ends C strings does not cut the name.
    const std::string odd = std::string("A") + '\0' + "B";
    EXPECT_EQ(FormatRow(false, false, '.', 1, 2, odd, 3, 4, 5, 6, 7).substr(26, 10), std::string(7, ' ') + odd);
}

TEST(ResultFile, FileIsCreatedAnewWithCrLfLineEnds)
{
    zonetest::TTempDir dir;
    const std::string path = dir.Path("r.dat");
    zonetest::WriteText(path, "an older and much longer content\n\n\n");
    {
        TResultFile file;
        ASSERT_TRUE(file.Create(path));
        file.WriteLine("first");
        file.WriteLine("");
        file.WriteLine("third");
    }
    EXPECT_EQ(zonetest::ReadLines(path), (std::vector<std::string>{"first", "", "third"}));
    TResultFile none;
    EXPECT_FALSE(none.Create(dir.Path("no/such/folder/r.dat")));
}
