/*
 * Checks number conversion, string helpers, file functions, the line reader and the locale's
 * decimal separator, mostly through tables of input and expected result. Conversions in both
 * directions read the global FormatSettings.DecimalSeparator, so a test that changes it must put
 * '.' back before the next one runs. The reader tests write small files into the working folder
 * and remove them at the end.
 */
#include "platform/MemoryStatus.h"
#include "platform/StreamReader.h"
#include "platform/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

// Sets the decimal separator for one test and puts '.' back afterwards.
class SeparatorScope {
public:
    explicit SeparatorScope(char sep) { FormatSettings.DecimalSeparator = sep; }
    ~SeparatorScope() { FormatSettings.DecimalSeparator = '.'; }
};

// Serves both directions: text is the input for StrToFloat and the expected output for FloatToStr.
struct FloatCase {
    char sep;
    const char* text;
    double value;
};

}  // namespace

TEST(StrToFloat, ConvertsUnderEitherSeparator)
{
    const FloatCase cases[] = {
        {'.', "1.5", 1.5},         {'.', " 2 ", 2.0},       {'.', "-3e2", -300.0},  {'.', "+4.25E-1", 0.425},
        {'.', ".5", 0.5},          {'.', "5.", 5.0},        {'.', "166730", 166730.0}, {'.', "-0.0001", -0.0001},
        {',', "1,5", 1.5},         {',', "-0,25", -0.25},   {',', "250", 250.0},    {',', "1,5e3", 1500.0},
    };
    for (const auto& c : cases) {
        SeparatorScope scope(c.sep);
        // The comparison is exact, so the parser must give the very double that the compiler makes
        // of the literal.
        EXPECT_EQ(StrToFloat(c.text), c.value) << c.text << " with '" << c.sep << "'";
    }
}

TEST(StrToFloat, RefusesWhatIsNotANumberWithThePlatformMessage)
{
    // Only the separator in force is accepted: "1,5" fails under '.' and "1.5" under ','. inf, nan
    // and 0x10 are forms that C's strtod would take, and 1e400 is beyond the range of a double.
    const std::pair<char, const char*> cases[] = {
        {'.', ""},    {'.', " "},     {'.', "abc"}, {'.', "12a"},  {'.', "1,5"}, {'.', "1e"},   {'.', "1e400"},
        {'.', "inf"}, {'.', "nan"},   {'.', "0x10"}, {'.', "1 2"}, {'.', "--1"}, {',', "1.5"},  {',', "1,5,0"},
    };
    for (const auto& [sep, text] : cases) {
        SeparatorScope scope(sep);
        double v = 0;
        EXPECT_FALSE(TryStrToFloat(text, v)) << text;
        try {
            StrToFloat(text);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining texts are
            // still tried.
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& e) {
            // The message quotes the text untrimmed: a single blank is reported as ' '.
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid floating point value");
        }
    }
}

TEST(StrToInt, ConvertsDecimalIntegersAndRefusesTheRest)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt(" -7"), -7);
    EXPECT_EQ(StrToInt("+3"), 3);
    EXPECT_EQ(StrToInt("-2147483648"), INT_MIN);
    EXPECT_EQ(StrToInt("2147483647"), INT_MAX);
    // 2147483648 is one above INT_MAX and must be refused, not wrapped. 1e3 is refused although
    // its value is whole.
    for (const char* text : {"1.5", "", "2147483648", "abc", "3x", "1e3"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

TEST(FloatToStr, ShortestFormWithFifteenSignificantDigits)
{
    // The cases pin where the exponent form begins: 123456789012345 has 15 digits and stays plain,
    // while 1e15 would need 16 and becomes 1E15; 0.0001 stays plain and 0.00001 becomes 1E-5.
    // Negative zero loses its sign.
    const FloatCase cases[] = {
        {'.', "250", 250.0},
        {'.', "166730", 166730.0},
        {'.', "0", 0.0},
        {'.', "0", -0.0},
        {'.', "0.1", 0.1},
        {'.', "-2.5", -2.5},
        {'.', "0.3", 0.1 + 0.2},  // 0.30000000000000004 rounds to 15 digits
        {'.', "0.333333333333333", 1.0 / 3.0},
        {'.', "0.666666666666667", 2.0 / 3.0},
        {'.', "123456789012345", 123456789012345.0},
        {'.', "1E15", 1e15},
        {'.', "1E100", 1e100},
        {'.', "0.0001", 0.0001},
        {'.', "1E-5", 0.00001},
        {'.', "1.5E-7", 1.5e-7},
        {'.', "-1E-10", -1e-10},
        {',', "5240,5", 5240.5},
        {',', "1,5E-7", 1.5e-7},
    };
    for (const auto& c : cases) {
        SeparatorScope scope(c.sep);
        EXPECT_EQ(FloatToStr(c.value), c.text);
    }
}

TEST(FloatToStr, RoundTripsThroughStrToFloatUnderBothSeparators)
{
    for (char sep : {'.', ','}) {
        SeparatorScope scope(sep);
        // These values need no more than 15 significant digits, so the text gives back the same
        // double. 1.0 / 3.0 would not: its fifteen threes read back as a different double.
        for (double v : {0.025, 47.6, 6371001.0, -1340000.0, 3.0, 28800.0}) EXPECT_EQ(StrToFloat(FloatToStr(v)), v);
    }
}

TEST(StringHelpers, TrimReplaceAndChangeFileExt)
{
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    // Control characters below the blank are trimmed too, so nothing is left.
    EXPECT_EQ(Trim("\x01\x1f"), "");
    EXPECT_EQ(Trim("\xc3\xa9 "), "\xc3\xa9");  // a UTF-8 letter is no control character
    EXPECT_EQ(StringReplaceAll("a,b,,c", ",", " "), "a b  c");
    // Matches are taken from the left without overlap: the first two letters become b and the
    // third stays.
    EXPECT_EQ(StringReplaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(ChangeFileExt("/d/points.dat", ".cfg"), "/d/points.cfg");
    EXPECT_EQ(ChangeFileExt("/d/points", ".cfg"), "/d/points.cfg");
    // The dot belongs to a folder name, so the extension is appended, not put in place of
    // ".x/points".
    EXPECT_EQ(ChangeFileExt("/d.x/points", ".cfg"), "/d.x/points.cfg");
    // Only the part from the last dot goes, and the replacement need not begin with a dot.
    EXPECT_EQ(ChangeFileExt("a.b.c", "_ntc1_0_250.dat"), "a.b_ntc1_0_250.dat");
}

TEST(StringHelpers, SplitDelimitedWithStrictDelimiterAndQuotes)
{
    using V = std::vector<std::string>;
    // Empty text gives no item, but a separator at either end gives an empty one. Blanks are kept,
    // a doubled quote inside quotes stands for one, and text right after a closing quote starts a
    // new item: "ab"cd;e gives three.
    const std::pair<const char*, V> cases[] = {
        {"", V{}},
        {"1;2", V{"1", "2"}},
        {"1;", V{"1", ""}},
        {";1", V{"", "1"}},
        {"1;;2", V{"1", "", "2"}},
        {" 1 ; 2", V{" 1 ", " 2"}},
        {"\"a;b\";c", V{"a;b", "c"}},
        {"\"a\"\"b\"", V{"a\"b"}},
        {"\"ab\"cd;e", V{"ab", "cd", "e"}},
    };
    for (const auto& [text, items] : cases) EXPECT_EQ(SplitDelimited(text, ';'), items) << text;
}

TEST(Files, ExistsExeNameAndMemory)
{
    const std::string exe = ExeName();
    EXPECT_FALSE(exe.empty());
    EXPECT_TRUE(FileExists(exe));
    EXPECT_FALSE(FileExists("/"));  // a folder is no file
    EXPECT_FALSE(FileExists("/no/such/file"));
    EXPECT_GT(AvailablePhysicalMemory(), 1024u * 1024u);
}

TEST(Files, FileOpenErrorNamesTheFullPath)
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The message shows relative names as full paths, so the expected text depends on the folder
    // the test runs in.
    const std::string here = cwd;
    const struct {
        const char* Given;
        std::string Shown;
    } cases[] = {
        {"/x/y.dat", "/x/y.dat"},
        {"/x/./z/../y.dat", "/x/y.dat"},
        {"y.dat", here + "/y.dat"},
        {"a/../b/y.dat", here + "/b/y.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileOpenErrorMessage(c.Given, ENOENT), "Cannot open file \"" + c.Shown + "\". No such file or directory")
            << c.Given;
}

TEST(StreamReader, ReadsLinesOfEveryEndAndSkipsTheSignature)
{
    const std::string path = "stream_reader_fixture.txt";
    {
        // Binary mode writes the line ends as given, and the inner block closes the file, so its
        // bytes are written out before the reader opens it.
        std::ofstream f(path, std::ios::binary);
        f << "\xEF\xBB\xBF" << "first\r\nsecond\nthird\rfourth\r\n\r\nlast";
    }
    // A buffer of 3 bytes makes CR LF straddle buffer refills.
    TStreamReader reader(path, 3);
    std::vector<std::string> lines;
    while (!reader.EndOfStream()) lines.push_back(reader.ReadLine());
    // A lone CR ends a line as LF and CR LF do, two ends in a row give an empty line, and the last
    // line needs no end.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "third", "fourth", "", "last"}));
    std::remove(path.c_str());
}

// A buffer smaller than the signature still skips it (the fuzz target
// data_line found the signature read as text through buffers of 1 and 2
// bytes).
TEST(StreamReader, SkipsTheSignatureWhateverTheBufferSize)
{
    const std::string path = "stream_reader_signature.txt";
    {
        std::ofstream f(path, std::ios::binary);
        f << "\xEF\xBB\xBF" << "a\r\nb";
    }
    // Sizes 1 and 2 split the three signature bytes over several refills; 3 holds them exactly.
    for (std::size_t size : {1, 2, 3}) {
        TStreamReader reader(path, size);
        std::vector<std::string> lines;
        while (!reader.EndOfStream()) lines.push_back(reader.ReadLine());
        EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"})) << size;
    }
    std::remove(path.c_str());
}

TEST(StreamReader, MissingFileRaisesTheFileOpenError)
{
    try {
        TStreamReader reader("/no/such/data.dat");
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"/no/such/data.dat\". No such file or directory");
    }
}

// The decimal separator comes from the user's locale: a Slovak locale,
// compiled into the test folder, gives ','; the C library's own number
// formatting is not changed by reading it.
TEST(FormatSettingsTest, DecimalSeparatorIsReadFromTheUsersLocale)
{
    const std::string dir = "locales";
    const std::string cmd = "mkdir -p " + dir + " && localedef -i sk_SK -f UTF-8 " + dir + "/sk_SK.UTF-8 >/dev/null 2>&1";
    // Skipping comes before the environment is changed, so a machine without the locale sources
    // leaves nothing to undo.
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "localedef cannot build sk_SK here";
    ::setenv("LOCPATH", dir.c_str(), 1);
    ::setenv("LC_ALL", "sk_SK.UTF-8", 1);
    LoadFormatSettingsFromLocale();
    EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1.5");
    ::setenv("LC_ALL", "C", 1);
    // Loading again under the C locale also resets the global separator to '.' for the tests that
    // follow.
    LoadFormatSettingsFromLocale();
    EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
    ::unsetenv("LC_ALL");
    ::unsetenv("LOCPATH");
}
