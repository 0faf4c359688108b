/*
 * Turns text lines of station data into coordinates of a chosen type. ScanStations passes each
 * line through CleanDataLine, ParseDataLine and ConvertStation in that order; parsing splits at
 * blanks, so other separators must have become blanks first. Lines that do not parse are skipped
 * without a message.
 */
#include "zones/DataFile.h"

#include "coordinates/Geolat.h"
#include "platform/FloatingPoint.h"
#include "platform/StreamReader.h"
#include "platform/SysUtils.h"

#include <utility>
#include <vector>

namespace zones {

void CleanDataLine(std::string& line, char decimalSeparator)
{
    for (char& c : line)
        if ((c == ',' && decimalSeparator != ',') || c == ';' || c == '\t') c = ' ';
    std::size_t b = 0;
    std::size_t e = line.size();
    while (b < e && static_cast<unsigned char>(line[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(line[e - 1]) <= ' ') --e;
    // Copies [b, e) to the front, keeping only the first blank of a run.
    std::size_t out = 0;
    // out never passes i, so no character still to be read is overwritten. With '.' as separator,
    // "1,2; P" ends as "1 2 P".
    for (std::size_t i = b; i < e; ++i) {
        if (line[i] == ' ' && out > 0 && line[out - 1] == ' ') continue;
        line[out++] = line[i];
    }
    line.resize(out);
}

bool ParseDataLine(const std::string& line, double& x, double& y, std::string& name, double& h)
{
    std::vector<std::string> items = platform::SplitDelimited(line, ' ');
    if (items.size() <= 3) return false;
    // A number too large for a double is no number here, but the C library
    // raises the overflow flag on the way to that answer: the line is then
    // passed over, and the flag must not end the computation.
    const platform::TFloatingPointFlagsKept kept;
    // Locals take the numbers first, so a rejected line leaves all of the caller's values as they
    // were.
    double vx = 0, vy = 0, vh = 0;
    if (!platform::TryStrToFloat(items[0], vx) || !platform::TryStrToFloat(items[1], vy) ||
        !platform::TryStrToFloat(items[3], vh))
        return false;
    x = vx;
    y = vy;
    h = vh;
    name = std::move(items[2]);
    return true;
}

// Both (743000, 1043000) and (1043000, 743000) end as (-743000, -1043000); only the second needs
// the swap.
void SjtskForm(double& x, double& y)
{
    if (x > 0) x = -x;
    if (y > 0) y = -y;
    if (y > x) std::swap(x, y);
}

void ConvertStation(TCoordinate& engine, int dataType, int targetType, double x, double y, double& tx, double& ty)
{
    tx = x;
    ty = y;
    if (dataType != UserType && dataType != targetType)
        engine.Transform(x, y, tx, ty, static_cast<unsigned>(dataType + 1), static_cast<unsigned>(targetType + 1));
    // Runs even when Transform was skipped, so user-type stations get the same signs and order.
    if (targetType == SjtskType || targetType == Sjtsk03Type) SjtskForm(tx, ty);
}

void ToDensityType(TCoordinate& engine, int fromType, int densityType, double x, double y, double& dx, double& dy)
{
    dx = x;
    dy = y;
    if (densityType != UserType && densityType != fromType)
        engine.Transform(x, y, dx, dy, static_cast<unsigned>(fromType + 1), static_cast<unsigned>(densityType + 1));
}

TExtent ScanStations(const std::string& dataFile, int dataType, int targetType)
{
    TExtent extent;
    platform::TStreamReader reader(dataFile);
    TCoordinate engine;
    const char separator = platform::FormatSettings.DecimalSeparator;
    std::string line, name;
    double x, y, h, tx, ty;
    while (!reader.EndOfStream()) {
        line = reader.ReadLine();
        CleanDataLine(line, separator);
        if (!ParseDataLine(line, x, y, name, h)) continue;
        ConvertStation(engine, dataType, targetType, x, y, tx, ty);
        // Separate tests, not else-if, because the first station must set both ends. Without
        // stations XMin stays at 1e32, above XMax at -1e32, and Count is 0.
        if (tx < extent.XMin) extent.XMin = tx;
        if (tx > extent.XMax) extent.XMax = tx;
        if (ty < extent.YMin) extent.YMin = ty;
        if (ty > extent.YMax) extent.YMax = ty;
        ++extent.Count;
    }
    return extent;
}

}  // namespace zones
