// The plausibility check of a station data file against its coordinate type:
// every line made only of numbers must have x and y inside a fixed box around
// Slovakia for that type. The check reads the file in its own simple way with
// the C library, line pieces of at most 126 characters, '.' as the decimal
// point whatever the locale; it knows no window, so that it can be tested and
// fuzzed without Qt.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace app {

// The data coordinate type whose files are not checked (user coordinates).
inline constexpr int UserCoordinateType = 11;

// True when the line holds a character that cannot belong to a line of
// numbers. Every character but the last (a normal line's end-of-line) is
// looked at: a line feed or carriage return ends the look with false; blanks,
// "+", "-", ".", digits, ":", "e" and "E" are allowed; any other byte gives
// true. A line of zero or one character gives false.
bool IsNotNumericLine(const char* line);

// Checks the lines of an open text stream for coordinate type `coordType`
// (the item index of the data coordinate list). False at the first line of
// four numbers whose x or y lies outside the type's box; true at the end of
// the stream. A type without a box (the user type, or any value outside the
// list) checks no line.
bool DataCoordRangeOk(std::FILE* stream, int coordType);

// The check of the data file at `path`: true at once for the user type,
// without opening the file. A file that cannot be opened or read (a folder)
// shows "Error by opening file " followed by the path and gives false.
bool CheckDataCoordRange(const std::string& path, int coordType);

// The same check over a file's contents held in memory.
bool CheckDataCoordBytes(const unsigned char* data, std::size_t size, int coordType);

}  // namespace app
