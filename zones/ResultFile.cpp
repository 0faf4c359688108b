#include "zones/ResultFile.h"

#include "platform/SysUtils.h"

#include <algorithm>
#include <cstdarg>

namespace zones {

namespace {

const std::string Rule(77, '-');

// Formats into a string of whatever length the result needs. The C library's
// number locale stays "C", so %lf always writes '.'.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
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

// The four row formats "<coordinates> %10s <values>": coordinates by
// [longitude/latitude], values by [density grid]. The point name is padded
// here rather than by %10s, so that a name is written whole whatever bytes
// it holds.
const char* const RowCoordinates[2] = {"%12.3lf %12.3lf ", "%12.8lf %12.8lf "};
const char* const RowValues[2] = {" %10.3lf %10.3lf %10.3lf %12.4lf %12.4lf", " %10.3lf %10.3lf %10.3lf %12.4lf %12.3lf"};
constexpr std::size_t NameWidth = 10;

const char* const ColumnHead = "           X            Y      Point          H         Hc       H-Hi";

}  // namespace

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
    lines.push_back(v.ConstDensityLine ? Format("Use const density.....: %lf [g.cm-3]", v.ConstDensity)
                                       : "Use density grid......: " + v.DensityGridText);
    lines.push_back(Format("Increment [m].........: %lf", v.Increment));
    lines.push_back(v.UseInterpolatedHeight ? "Use interpolate height: YES" : "Use interpolate height: NO");
    lines.push_back("Grid name.............: " + v.GridFile);
    lines.push_back(v.GridCoordLine);
    lines.push_back("Grid type.............: " + v.FormatText);
    lines.push_back("Interpolation method..: " + v.InterpText);
    lines.push_back(Format("Inner distance [m]....: %lf", v.Inner));
    lines.push_back(Format("Outer distance [m]....: %lf", v.Outer));
    if (!v.SegmentLine.empty()) lines.push_back(v.SegmentLine);
    lines.push_back(v.MethodLine);
    lines.push_back(Rule);
    lines.push_back(v.ColumnLine);
    return lines;
}

std::string ColumnLine(const std::string& resultName, const std::string& tailName, bool densityGrid)
{
    return Format("%s%13s%13s", ColumnHead, resultName.c_str(), densityGrid ? "Di" : tailName.c_str());
}

std::string FormatRow(bool geographic, bool densityGrid, char decimalSeparator, double x, double y,
                      const std::string& name, double h, double hc, double hMinusHi, double result, double last)
{
    std::string row = Format(RowCoordinates[geographic ? 1 : 0], x, y);
    if (name.size() < NameWidth) row.append(NameWidth - name.size(), ' ');
    row += name;
    row += Format(RowValues[densityGrid ? 1 : 0], h, hc, hMinusHi, result, last);
    if (decimalSeparator == ',') std::replace(row.begin(), row.end(), '.', ',');
    return row;
}

bool TResultFile::Create(const std::string& path)
{
    Close();
    // Binary mode: the line ends are written as CR LF by WriteLine.
    File = std::fopen(path.c_str(), "wb");
    return File != nullptr;
}

void TResultFile::WriteLine(const std::string& line)
{
    if (File == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), File);
    std::fwrite("\r\n", 1, 2, File);
}

void TResultFile::Close()
{
    if (File != nullptr) {
        std::fclose(File);
        File = nullptr;
    }
}

}  // namespace zones
