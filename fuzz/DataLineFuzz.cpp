// The station data file on arbitrary bytes, under both decimal separators
// ('.' and ','): line cleaning and ParseDataLine on the input taken as one
// line, the file reader (TStreamReader, at the frame's buffer size and at
// buffers small enough to split a signature or a CR LF) and the scan
// (ScanDataFile) on the input as a memory-backed file. No crash, no hang,
// no undefined behaviour, and:
//   - a cleaned line is what the cleaning rules give (a plain model here);
//   - a parsed station has finite x, y and H; on lines without quotes the
//     verdict and the values are those of a model of the conversion (sign,
//     digits, the separator, an exponent; a value beyond the doubles is no
//     number, one below them is its rounding) and the name is item 2;
//   - the reader gives the lines of a model split at CR LF, LF and CR after
//     a leading signature, whatever its buffer size;
//   - the scan counts and spans the stations of the model's lines, each
//     brought into the target type by ConvertStation, bit for bit.
#include "coordinates/Geolat.h"
#include "fuzz/FuzzSupport.h"
#include "platform/StreamReader.h"
#include "platform/SysUtils.h"
#include "zones/DataFile.h"
#include "zones/ZoneFrame.h"

#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

namespace {

using fuzzsupport::Check;

const fuzzsupport::TMemoryFile DataFile("stations");

// The cleaning rules, step by step on a copy.
std::string ModelClean(const std::string& raw, char separator)
{
    std::string mapped = raw;
    for (char& c : mapped)
        if ((c == ',' && separator != ',') || c == ';' || c == '\t') c = ' ';
    std::size_t b = 0, e = mapped.size();
    while (b < e && static_cast<unsigned char>(mapped[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(mapped[e - 1]) <= ' ') --e;
    std::string out;
    for (std::size_t i = b; i < e; ++i)
        if (!(mapped[i] == ' ' && !out.empty() && out.back() == ' ')) out.push_back(mapped[i]);
    return out;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// A number in the locale's form: [+|-] digits [separator digits] with at
// least one digit, then [e|E [+|-] digits]. Its value is the C library's
// reading of the same digits with '.'; a value beyond the doubles is no
// number.
bool ModelNumber(const std::string& item, char separator, double& value)
{
    std::size_t p = 0;
    const std::size_t n = item.size();
    std::string c;
    if (p < n && (item[p] == '+' || item[p] == '-')) c.push_back(item[p++]);
    std::size_t digits = 0;
    while (p < n && Digit(item[p])) c.push_back(item[p++]), ++digits;
    if (p < n && item[p] == separator) {
        c.push_back('.');
        ++p;
        while (p < n && Digit(item[p])) c.push_back(item[p++]), ++digits;
    }
    if (digits == 0) return false;
    if (p < n && (item[p] == 'e' || item[p] == 'E')) {
        c.push_back('e');
        ++p;
        if (p < n && (item[p] == '+' || item[p] == '-')) c.push_back(item[p++]);
        std::size_t exponent = 0;
        while (p < n && Digit(item[p])) c.push_back(item[p++]), ++exponent;
        if (exponent == 0) return false;
    }
    if (p != n) return false;
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    value = strtod_l(c.c_str(), nullptr, cLocale);
    return std::isfinite(value);
}

std::vector<std::string> SplitAtBlanks(const std::string& line)
{
    std::vector<std::string> items;
    if (line.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        items.push_back(line.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) return items;
        start = blank + 1;
    }
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckLine(const std::string& raw, char separator)
{
    std::string line = raw;
    zones::CleanDataLine(line, separator);
    Check(line == ModelClean(raw, separator));

    double x = 0, y = 0, h = 0;
    std::string name = "?";
    const bool station = zones::ParseDataLine(line, x, y, name, h);
    if (station) Check(std::isfinite(x) && std::isfinite(y) && std::isfinite(h));
    // A quoted item may hold blanks; the model splits only plain lines.
    if (line.find('"') != std::string::npos) return;
    const std::vector<std::string> items = SplitAtBlanks(line);
    double mx = 0, my = 0, mh = 0;
    const bool model = items.size() > 3 && ModelNumber(items[0], separator, mx) &&
                       ModelNumber(items[1], separator, my) && ModelNumber(items[3], separator, mh);
    Check(station == model);
    if (station) Check(SameBits(x, mx) && SameBits(y, my) && SameBits(h, mh) && name == items[2]);
}

// The lines of a file as the reader must give them.
std::vector<std::string> ModelLines(const std::uint8_t* data, std::size_t size)
{
    std::size_t p = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    std::vector<std::string> lines;
    while (p < size) {
        std::string line;
        while (p < size && data[p] != '\n' && data[p] != '\r') line.push_back(static_cast<char>(data[p++]));
        if (p < size && data[p] == '\r' && p + 1 < size && data[p + 1] == '\n') ++p;
        if (p < size) ++p;
        lines.push_back(std::move(line));
    }
    return lines;
}

// Data and target types of the scan (data list indices): no conversion, the
// S-JTSK forms, projections, the sphere's target, the user type.
struct TScanTypes {
    int Data, Target;
};
constexpr TScanTypes ScanTypes[] = {
    {11, 11}, {0, 0}, {1, 0}, {0, 1}, {10, 1}, {8, 10}, {9, 0}, {2, 5}, {6, 7}, {3, 10}, {11, 1}, {4, 11},
};

void CheckScan(const std::vector<std::string>& lines, const TScanTypes& types, char separator)
{
    static TCoordinate engine;
    zones::TExtent model;
    for (std::string line : lines) {
        zones::CleanDataLine(line, separator);
        double x, y, h, tx, ty;
        std::string name;
        if (!zones::ParseDataLine(line, x, y, name, h)) continue;
        zones::ConvertStation(engine, types.Data, types.Target, x, y, tx, ty);
        if (types.Target == zones::SjtskType || types.Target == zones::Sjtsk03Type)
            Check(!(tx > 0) && !(ty > 0) && !(ty > tx));
        if (tx < model.XMin) model.XMin = tx;
        if (tx > model.XMax) model.XMax = tx;
        if (ty < model.YMin) model.YMin = ty;
        if (ty > model.YMax) model.YMax = ty;
        ++model.Count;
    }
    zones::TProgressFields fields;
    fields.DataFileName = DataFile.Path();
    fields.DataCoord = types.Data;
    fields.TargetType = types.Target;
    Check(zones::ScanDataFile(fields));
    const zones::TExtent& e = fields.Extent;
    Check(e.Count == model.Count && SameBits(e.XMin, model.XMin) && SameBits(e.XMax, model.XMax) &&
          SameBits(e.YMin, model.YMin) && SameBits(e.YMax, model.YMax));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DataFile.Replace(data, size);
    const std::vector<std::string> lines = ModelLines(data, size);
    for (std::size_t bufferSize : {std::size_t{4096}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
        platform::TStreamReader reader(DataFile.Path(), bufferSize);
        std::vector<std::string> read;
        while (!reader.EndOfStream()) read.push_back(reader.ReadLine());
        Check(read == lines);
    }
    const std::string whole(reinterpret_cast<const char*>(data), size);
    for (char separator : {'.', ','}) {
        platform::FormatSettings.DecimalSeparator = separator;
        CheckLine(whole, separator);
        for (const std::string& line : lines) CheckLine(line, separator);
    }
    // One scan an input, its separator and types following from the input's
    // length: every scan builds a coordinate engine, which costs far more
    // than the lines.
    const char separator = size % 2 == 0 ? '.' : ',';
    platform::FormatSettings.DecimalSeparator = separator;
    CheckScan(lines, ScanTypes[size / 2 % (sizeof ScanTypes / sizeof ScanTypes[0])], separator);
    return 0;
}
