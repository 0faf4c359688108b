// The result file of one call of a zone computation: its name beside the
// data file, the labelled header, the column line and one row per station
// and computation height. Lines end in CR LF; the file is created anew.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zones {

// A C format and its arguments into a string of whatever length they need
// (the C library's number locale stays "C": %lf writes '.').
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The data file's path with its extension replaced by the zone tag, the
// inner distance, "_", the outer distance and ".dat"; the distances in the
// general float form with the locale's decimal separator.
std::string ResultFileName(const std::string& dataFile, const std::string& zoneTag, double inner, double outer);

// What the header prints; numbers are always written with '.'.
struct THeaderValues {
    std::string DataFile;
    std::string DataCoordText;      // text of the data coordinate list
    bool ConstDensityLine = true;   // the zone's density list on "Const density"
    double ConstDensity = 1;
    std::string DensityGridText;    // the density grid path as typed
    double Increment = 0;
    bool UseInterpolatedHeight = false;
    std::string GridFile;           // as used
    std::string GridCoordLine;      // the whole "Grid coordinate" line
    std::string FormatText;
    std::string InterpText;
    double Inner = 0, Outer = 0;
    const char* SegmentFormat = nullptr;  // template methods: the segment line's format
    double Segment = 0;             // as passed to the computation
    std::string MethodLine;
    std::string ColumnLine;
};

// The header lines in their order, the column line last.
std::vector<std::string> HeaderLines(const THeaderValues& values);

// The column line: the head with the zone's result name (NTE1 ... NTE32)
// and the tail "Di" with a density grid, else the zone's name (T1 ... T32).
std::string ColumnLine(const std::string& resultName, const std::string& tailName, bool densityGrid);

// One row: x, y and H as read, the point name, the computation height, H - Hi,
// the zone's result and the last column (the second result, or the station's
// density with a density grid). `geographic` picks the longitude/latitude
// formats. With ',' as the decimal separator every '.' of the row becomes ','.
// The point name is right-aligned in its 10 characters counted as Unicode
// code points when the name is valid UTF-8, as bytes otherwise.
// A name or number wider than its field widens the row; nothing is cut.
std::string FormatRow(bool geographic, bool densityGrid, char decimalSeparator, double x, double y,
                      const std::string& name, double h, double hc, double hMinusHi, double result, double last);

// The open result file. Every write is checked: a line that the C library
// could not take whole, a flush or a close that failed (a full disk, an I/O
// error, a file size limit) leaves the file failed for good, and the caller
// ends its computation. The lines go through the C library's buffer, so a
// fault shows at the write that hands a full buffer to the system, at
// Flush() or at Close(). The destructor closes a file still open without a
// word, so that every exit of a computation keeps the rows written so far.
class TResultFile {
public:
    TResultFile() = default;
    ~TResultFile() { Close(); }
    TResultFile(const TResultFile&) = delete;
    TResultFile& operator=(const TResultFile&) = delete;

    // Creates the file anew (an existing one is overwritten); false when it
    // cannot be created.
    bool Create(const std::string& path);
    // Writes the line and CR LF; false once a write has failed.
    bool WriteLine(const std::string& line);
    // Hands the buffered lines to the system; false once a write has failed.
    bool Flush();
    // Closes the file; false when a write, the last flush or the close
    // failed.
    bool Close();
    bool Failed() const { return Fault; }

private:
    std::FILE* File = nullptr;
    bool Fault = false;
};

}  // namespace zones
