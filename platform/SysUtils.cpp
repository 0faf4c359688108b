/*
 * Turns text into numbers and back, edits strings and asks the system about files. The float
 * parser and the float formatter share one global decimal separator, which starts as '.' and
 * changes when the locale is loaded or a caller sets it, so it has to be in place before the first
 * conversion that depends on it. The Try functions do the parsing and report failure by their
 * result; their namesakes without Try call them and raise EConvertError instead. The string and
 * file helpers keep no state between calls.
 */
#include "SysUtils.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TFormatSettings FormatSettings;

void LoadFormatSettingsFromLocale()
{
    // A separate locale object, so the C library's own LC_NUMERIC stays "C"
    // and the C formats of the result files keep writing '.'.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    // newlocale fails when the environment names a locale that is not installed; '.' is then used,
    // and there is nothing to free.
    if (loc == static_cast<locale_t>(0)) {
        FormatSettings.DecimalSeparator = '.';
        return;
    }
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // The separator is a single char, so a radix of several bytes cannot be held and gives '.'.
    // The char is copied before freelocale because radix points into the locale's own data.
    FormatSettings.DecimalSeparator = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(loc);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Parses the whole of [begin, end) as a decimal number with `separator` as
// its decimal point; false on any other character or an out-of-range value.
bool ParseFloat(const char* begin, const char* end, char separator, double& value)
{
    // from_chars reads '.' as the decimal point whatever the locale, so the text is rebuilt in
    // that form while it is checked: under ',' the text "+2,50E3" becomes "2.50e3".
    std::string canon;
    canon.reserve(static_cast<std::size_t>(end - begin));
    const char* p = begin;
    if (p < end && (*p == '+' || *p == '-')) {
        if (*p == '-') canon.push_back('-');
        ++p;
    }
    int mantissaDigits = 0;
    while (p < end && IsDigit(*p)) { canon.push_back(*p++); ++mantissaDigits; }
    if (p < end && *p == separator) {
        canon.push_back('.');
        ++p;
        while (p < end && IsDigit(*p)) { canon.push_back(*p++); ++mantissaDigits; }
    }
    // Digits on both sides of the separator count together, so ".5" has a mantissa while "." and
    // "e5" have none.
    if (mantissaDigits == 0) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        canon.push_back('e');
        ++p;
        if (p < end && (*p == '+' || *p == '-')) canon.push_back(*p++);
        int expDigits = 0;
        while (p < end && IsDigit(*p)) { canon.push_back(*p++); ++expDigits; }
        if (expDigits == 0) return false;
    }
    // Whatever stopped the scan is still there: the 'x' of "1.5x", a blank inside the number, or a
    // '.' while the separator is ','.
    if (p != end) return false;
    const char* first = canon.c_str();
    const char* last = first + canon.size();
    // from_chars does not take a leading '+'; the sign was normalised above.
    auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Underflow to zero is a valid value; overflow is not.
        errno = 0;
        // from_chars reports too large and too small alike and leaves value alone. strtod tells
        // them apart: "1e400" gives infinity, "1e-400" gives zero.
        double v = std::strtod(first, nullptr);
        if (std::isinf(v)) return false;
        value = v;
        return true;
    }
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

}  // namespace

bool TryStrToFloat(const std::string& text, double& value)
{
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    return ParseFloat(b, e, FormatSettings.DecimalSeparator, value);
}

double StrToFloat(const std::string& text)
{
    double v = 0.0;
    if (!TryStrToFloat(text, v))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return v;
}

bool TryStrToInt(const std::string& text, int& value)
{
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    if (b < e && *b == '+') ++b;
    if (b == e) return false;
    // Parsing in 64 bits lets an overflow show: "2147483648" parses and then fails the range
    // check. The caller's value is written only after both checks have passed.
    long long v = 0;
    auto [ptr, ec] = std::from_chars(b, e, v, 10);
    if (ec != std::errc() || ptr != e) return false;
    if (v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const std::string& text)
{
    int v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
}

std::string FloatToStr(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    // Also catches -0.0, which compares equal to 0.0, so "-0" is not produced.
    if (value == 0.0) return "0";

    // Round to 15 significant digits, then drop trailing zeros.
    char buf[64];
    // One digit before the point and 14 after it make 15: 0.1 + 0.2 prints as 3.00000000000000e-01
    // and ends as "0.3".
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const char* p = buf;
    bool negative = false;
    if (*p == '-') { negative = true; ++p; }
    std::string digits;
    while (*p != 'e') {
        if (IsDigit(*p)) digits.push_back(*p);
        ++p;
    }
    // The exponent is taken after rounding, so a carry is included: 999999999999999.9 prints as
    // 1.00000000000000e+15 and comes out as "1E15".
    int exponent = std::atoi(p + 1);  // value = d.ddd * 10^exponent
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const char sep = FormatSettings.DecimalSeparator;
    std::string out;
    if (negative) out.push_back('-');
    if (exponent >= -4 && exponent <= 14) {
        if (exponent < 0) {
            out += "0";
            out.push_back(sep);
            // 0.00012 has exponent -4 and digits "12", so three zeros stand between the separator
            // and the digits.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
            // 166730 has digits "16673" and exponent 5: six integer places, so one stripped zero
            // is put back. 2.67 has more digits than its one integer place and gets a separator.
            if (digits.size() <= intDigits) {
                out += digits;
                out.append(intDigits - digits.size(), '0');
            } else {
                out.append(digits, 0, intDigits);
                out.push_back(sep);
                out.append(digits, intDigits, std::string::npos);
            }
        }
    } else {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(sep);
            out.append(digits, 1, std::string::npos);
        }
        out += "E";
        out += std::to_string(exponent);
    }
    return out;
}

std::string IntToStr(long long value) { return std::to_string(value); }

std::string Trim(const std::string& text)
{
    // Bytes are compared as unsigned; where char is signed, the bytes of a non-ASCII UTF-8
    // character would otherwise be negative and be trimmed.
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return text.substr(b, e - b);
}

std::string StringReplaceAll(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty `from` would be found at pos again and again without moving on.
    if (from.empty()) return text;
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = text.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(text, pos, hit - pos);
        out += to;
        // The search resumes behind the match in the source text, so inserted text is not searched
        // again: "a" to "aa" turns "aba" into "aabaa".
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::vector<std::string> SplitDelimited(const std::string& text, char delimiter)
{
    const char quote = '"';
    std::vector<std::string> items;
    std::size_t p = 0;
    const std::size_t n = text.size();
    while (p < n) {
        std::string item;
        if (text[p] == quote) {
            // Quoted item: up to the closing quote, "" standing for one quote.
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        item.push_back(quote);
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item.push_back(text[p++]);
            }
        } else {
            std::size_t start = p;
            while (p < n && text[p] != delimiter) ++p;
            item.assign(text, start, p - start);
        }
        items.push_back(std::move(item));
        if (p < n && text[p] == delimiter) {
            ++p;
            if (p == n) items.emplace_back();  // a delimiter at the end gives an empty item
        }
    }
    return items;
}

std::string ChangeFileExt(const std::string& path, const std::string& extension)
{
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: "/data.d/run" with ".cfg" becomes
    // "/data.d/run.cfg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return !S_ISDIR(st.st_mode);
}

std::string ExeName()
{
    std::vector<char> buf(4096);
    for (;;) {
        ssize_t len = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (len < 0) return std::string();
        // readlink cuts a long path silently and adds no zero byte, so a result that fills the
        // buffer may be incomplete and is read again into twice the space.
        if (static_cast<std::size_t>(len) < buf.size()) return std::string(buf.data(), static_cast<std::size_t>(len));
        buf.resize(buf.size() * 2);
    }
}

std::string FileOpenErrorMessage(const std::string& path, int errorNumber)
{
    // The message names the file by its full path, so that a relative name
    // typed into the window still says which file was meant.
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    // Normalising drops "." and ".." by text alone: "../a.dat" typed in /data/run shows as
    // "/data/a.dat". An empty path, or one that cannot be made absolute, is shown as given.
    const std::string shown = error || path.empty() ? path : full.lexically_normal().string();
    return "Cannot open file \"" + shown + "\". " + std::strerror(errorNumber);
}

}  // namespace platform
