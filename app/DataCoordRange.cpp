#include "app/DataCoordRange.h"

#include "platform/Dialogs.h"

#include <clocale>
#include <cstring>
#include <locale.h>
#include <utility>

namespace app {

namespace {

// Plausible station coordinates by data coordinate type (inclusive bounds):
// x is the first number of a line, y the second.
struct TCoordBox {
    int FirstType, LastType;
    double XFrom, XTo, YFrom, YTo;
};

constexpr TCoordBox CoordBoxes[] = {
    {0, 1, -600000, -160000, -1340000, -1125000},  // S-JTSK, S-JTSK03 (after the sign and order rule)
    {2, 3, 3632000, 4051000, 5285000, 5530000},    // Gauss-Krueger 15
    {4, 5, 4182000, 4618000, 5291000, 5504000},    // Gauss-Krueger 21
    {6, 7, 0, 9999999, 0, 9999999},                // UTM 33 and 34 share one box
    {8, 10, 15, 23, 46, 51},                       // longitude and latitude in degrees
};

const TCoordBox* BoxOf(int type)
{
    for (const TCoordBox& b : CoordBoxes)
        if (type >= b.FirstType && type <= b.LastType) return &b;
    return nullptr;
}

bool IsJtsk(int type) { return type == 0 || type == 1; }

// One read takes at most 126 characters of a line, its end included.
constexpr int LineBuffer = 127;

// The C library's "C" number format, so that '.' is the decimal point
// whatever locale the program runs in.
locale_t CNumericLocale()
{
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return c;
}

int ScanFourNumbers(const char* line, double& x, double& y, double& name, double& h)
{
    const locale_t c = CNumericLocale();
    const locale_t previous = c != static_cast<locale_t>(0) ? uselocale(c) : static_cast<locale_t>(0);
    const int n = std::sscanf(line, "%lf %lf %lf %lf", &x, &y, &name, &h);
    if (previous != static_cast<locale_t>(0)) uselocale(previous);
    return n;
}

}  // namespace

bool IsNotNumericLine(const char* line)
{
    const std::size_t n = std::strlen(line);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const char c = line[i];
        if (c == '\n' || c == '\r') return false;
        const bool allowed = c == ' ' || c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == ':' ||
                             c == 'e' || c == 'E';
        if (!allowed) return true;
    }
    return false;
}

bool DataCoordRangeOk(std::FILE* stream, int coordType)
{
    const TCoordBox* box = BoxOf(coordType);
    char line[LineBuffer];
    while (std::fgets(line, LineBuffer, stream) != nullptr) {
        // Empty lines, comments, and lines that begin with a control
        // character or a byte of 0x80 or above (a UTF-8 signature) are skipped.
        if (line[0] == '/' || static_cast<signed char>(line[0]) < ' ') continue;
        for (char* p = line; *p != '\0'; ++p)
            if (*p == ',' || *p == '\t') *p = ' ';
        if (IsNotNumericLine(line)) continue;
        double x = 0, y = 0, name = 0, h = 0;
        if (ScanFourNumbers(line, x, y, name, h) < 4) continue;
        if (IsJtsk(coordType)) {
            // Either order and either sign: both negative, the value nearer
            // zero (the S-JTSK Y) in x.
            if (y > 0) y = -y;
            if (x > 0) x = -x;
            if (y > x) std::swap(x, y);
        }
        if (box != nullptr && !(x >= box->XFrom && x <= box->XTo && y >= box->YFrom && y <= box->YTo)) return false;
    }
    return true;
}

bool CheckDataCoordRange(const std::string& path, int coordType)
{
    if (coordType == UserCoordinateType) return true;
    std::FILE* stream = std::fopen(path.c_str(), "r");
    // A folder opens here but cannot be read: it is no data file either.
    const bool ok = stream != nullptr && DataCoordRangeOk(stream, coordType);
    const bool unreadable = stream == nullptr || std::ferror(stream) != 0;
    if (stream != nullptr) std::fclose(stream);
    if (unreadable) {
        platform::ShowMessage("Error by opening file " + path);
        return false;
    }
    return ok;
}

bool CheckDataCoordBytes(const unsigned char* data, std::size_t size, int coordType)
{
    if (coordType == UserCoordinateType || size == 0) return true;
    std::FILE* stream = fmemopen(const_cast<unsigned char*>(data), size, "r");
    if (stream == nullptr) return false;
    const bool ok = DataCoordRangeOk(stream, coordType);
    std::fclose(stream);
    return ok;
}

}  // namespace app
