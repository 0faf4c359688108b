#include "zones/ResultFile.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>

namespace zones {

namespace {

const std::string Rule(77, '-');

// The four row formats are
//   projected:          "%12.3lf %12.3lf %10s %10.3lf %10.3lf %10.3lf %12.4lf %12.4lf"
//   longitude/latitude: "%12.8lf %12.8lf %10s %10.3lf %10.3lf %10.3lf %12.4lf %12.4lf"
// with "%12.3lf" last with a density grid. Each number is written here as
// its %W.Plf field would be, from the correctly rounded fixed form (the
// digits the C formats give), without the cost of printf's general machinery.
struct TNumberField {
    int Width, Precision;
};
const TNumberField CoordinateField[2] = {{12, 3}, {12, 8}};  // [longitude/latitude]
const TNumberField HeightField = {10, 3};                     // H, Hc, H - Hi
const TNumberField ResultField = {12, 4};
const TNumberField LastField[2] = {{12, 4}, {12, 3}};         // [density grid]
constexpr std::size_t NameWidth = 10;                         // %10s

void AppendNumber(std::string& out, double value, TNumberField field)
{
    // The widest finite double in fixed form: 309 digits, a sign, a point
    // and 8 decimals.
    char digits[330];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, field.Precision);
    const auto n = static_cast<std::size_t>(r.ptr - digits);
    if (n < static_cast<std::size_t>(field.Width)) out.append(static_cast<std::size_t>(field.Width) - n, ' ');
    out.append(digits, n);
}

// The characters a point name takes in a row: its Unicode code points when
// its bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing
// past U+10FFFF, no sequence cut short), else its bytes. Padding by this
// count lines the later columns up in editors and spreadsheets, which show
// a multi-byte letter as one character.
std::size_t NameCharacters(const std::string& name)
{
    std::size_t characters = 0;
    const std::size_t n = name.size();
    for (std::size_t i = 0; i < n; ++characters) {
        const auto lead = static_cast<unsigned char>(name[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the range of its second byte, which
        // rules out the overlong forms, the surrogates and values past U+10FFFF.
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return n;
        }
        if (n - i < length) return n;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(name[i + k]);
            if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) return n;
        }
        i += length;
    }
    return characters;
}

const char* const ColumnHead = "           X            Y      Point          H         Hc       H-Hi";

}  // namespace

std::string FormatString(const char* format, ...)
{
    char small[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(out.data(), out.size(), format, args);
    va_end(args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string ResultFileName(const std::string& dataFile, const std::string& zoneTag, double inner, double outer)
{
    return platform::ChangeFileExt(
        dataFile, zoneTag + platform::FloatToStr(inner) + "_" + platform::FloatToStr(outer) + ".dat");
}

std::vector<std::string> HeaderLines(const THeaderValues& v)
{
    std::vector<std::string> lines;
    lines.push_back(Rule);
    lines.push_back("Data name.............: " + v.DataFile);
    lines.push_back("Data coordinate.......: " + v.DataCoordText);
    lines.push_back(v.ConstDensityLine ? FormatString("Use const density.....: %lf [g.cm-3]", v.ConstDensity)
                                       : "Use density grid......: " + v.DensityGridText);
    lines.push_back(FormatString("Increment [m].........: %lf", v.Increment));
    lines.push_back(v.UseInterpolatedHeight ? "Use interpolate height: YES" : "Use interpolate height: NO");
    lines.push_back("Grid name.............: " + v.GridFile);
    lines.push_back(v.GridCoordLine);
    lines.push_back("Grid type.............: " + v.FormatText);
    lines.push_back("Interpolation method..: " + v.InterpText);
    lines.push_back(FormatString("Inner distance [m]....: %lf", v.Inner));
    lines.push_back(FormatString("Outer distance [m]....: %lf", v.Outer));
    if (v.SegmentFormat != nullptr) lines.push_back(FormatString(v.SegmentFormat, v.Segment));
    lines.push_back(v.MethodLine);
    lines.push_back(Rule);
    lines.push_back(v.ColumnLine);
    return lines;
}

std::string ColumnLine(const std::string& resultName, const std::string& tailName, bool densityGrid)
{
    return FormatString("%s%13s%13s", ColumnHead, resultName.c_str(), densityGrid ? "Di" : tailName.c_str());
}

std::string FormatRow(bool geographic, bool densityGrid, char decimalSeparator, double x, double y,
                      const std::string& name, double h, double hc, double hMinusHi, double result, double last)
{
    std::string row;
    row.reserve(96 + name.size());
    AppendNumber(row, x, CoordinateField[geographic ? 1 : 0]);
    row += ' ';
    AppendNumber(row, y, CoordinateField[geographic ? 1 : 0]);
    row += ' ';
    // The name is right-aligned in its field by characters (see
    // NameCharacters) and written whole whatever bytes it holds.
    const std::size_t characters = NameCharacters(name);
    if (characters < NameWidth) row.append(NameWidth - characters, ' ');
    row += name;
    for (double v : {h, hc, hMinusHi}) {
        row += ' ';
        AppendNumber(row, v, HeightField);
    }
    row += ' ';
    AppendNumber(row, result, ResultField);
    row += ' ';
    AppendNumber(row, last, LastField[densityGrid ? 1 : 0]);
    if (decimalSeparator == ',') std::replace(row.begin(), row.end(), '.', ',');
    return row;
}

bool TResultFile::Create(const std::string& path)
{
    Close();
    Fault = false;
    // Binary mode: the line ends are written as CR LF by WriteLine.
    File = std::fopen(path.c_str(), "wb");
    return File != nullptr;
}

bool TResultFile::WriteLine(const std::string& line)
{
    if (File == nullptr || Fault) return false;
    // The counts say whether the C library took the bytes; its error flag
    // is set by the same failures, so there is no second test to make.
    if (std::fwrite(line.data(), 1, line.size(), File) != line.size() || std::fwrite("\r\n", 1, 2, File) != 2)
        Fault = true;
    return !Fault;
}

bool TResultFile::Flush()
{
    if (File == nullptr || Fault) return false;
    if (std::fflush(File) != 0) Fault = true;
    return !Fault;
}

bool TResultFile::Close()
{
    if (File == nullptr) return !Fault;
    // fclose writes what is still buffered: its result covers that flush.
    if (std::fclose(File) != 0) Fault = true;
    File = nullptr;
    return !Fault;
}

}  // namespace zones
