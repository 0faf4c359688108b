// The station data file: one station a line (x, y, point name, height),
// read as UTF-8 through platform::TStreamReader. Its lines are cleaned and
// split in one way for the scan and for the station loop, and every station
// is brought into the computation's target type by one rule.
//
// Coordinate types here are the item indices of the twelve-item data list
// (0 "JTSK(x,y)" ... 10 "ETRS89 (lon, lat)", 11 the user plane type);
// TCoordinate takes the index + 1.
#pragma once

#include <string>

class TCoordinate;

namespace zones {

inline constexpr int SjtskType = 0;
inline constexpr int Sjtsk03Type = 1;
inline constexpr int Etrs89Type = 10;
inline constexpr int UserType = 11;
// Item 8 of the nine-item grid list of T1 and T2 is the user type.
inline constexpr int UserGridListIndex = 8;

// True for the longitude/latitude types (Bessel, Krassovsky, ETRS89).
inline bool IsGeographicType(int type) { return type >= 8 && type <= 10; }

// The coordinate type (data list index) of an item of the grid list of T1
// and T2: items 0 to 7 name the same types, item 8 the user type.
inline int GridListType(int gridListIndex) { return gridListIndex == UserGridListIndex ? UserType : gridListIndex; }

// Cleans a line of the data file in place: with a decimal separator other
// than ',' commas become blanks; semicolons and tabs become blanks; blanks and
// control characters at both ends go; runs of blanks become one blank.
void CleanDataLine(std::string& line, char decimalSeparator);

// Splits a cleaned line at its blanks (quoted items stay whole) and converts
// items 0, 1 and 3 by the locale's text-to-number conversion. False when the
// line has fewer than four items or one of the three is no number; items
// after the fourth are ignored. The point name is kept as its bytes. The
// floating-point flags are left as they were.
bool ParseDataLine(const std::string& line, double& x, double& y, std::string& name, double& h);

// The S-JTSK form of a pair: positive values negated, then swapped when
// y > x, so that both are negative and x (the easting-like S-JTSK Y) is the
// one nearer zero, as TCoordinate returns S-JTSK values.
void SjtskForm(double& x, double& y);

// Brings a station read in type `dataType` into `targetType`: as read when
// the data are of the user type or of the target type, otherwise through
// Transform; then the S-JTSK form when the target is S-JTSK or S-JTSK03.
void ConvertStation(TCoordinate& engine, int dataType, int targetType, double x, double y, double& tx, double& ty);

// Brings a point of type `fromType` into the density grid's type: unchanged
// when the density grid is of that type or of the user type, otherwise
// through Transform, the pair in the order Transform gives it.
void ToDensityType(TCoordinate& engine, int fromType, int densityType, double x, double y, double& dx, double& dy);

// Count and extent of the stations of a data file in the target type.
struct TExtent {
    static constexpr double MinStart = 1e32;
    static constexpr double MaxStart = -1e32;
    int Count = 0;
    double XMin = MinStart, XMax = MaxStart, YMin = MinStart, YMax = MaxStart;
};

// Reads the data file once: every station converted into `targetType` with
// an engine of its own widens the extent and is counted. A file that cannot
// be opened raises platform::EFOpenError.
TExtent ScanStations(const std::string& dataFile, int dataType, int targetType);

}  // namespace zones
