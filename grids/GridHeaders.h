// Headers of the two grid file formats, parsed from the first bytes of a
// file: Surfer 6 binary ("DSBB", 56 bytes) and Geosoft DOS with 2-byte
// elements (512 bytes, the first 76 read). Each parser applies the rules that
// make a header describe a grid; the offsets of the nodes behind a header
// tell how many bytes a file must hold for a window of them. No file is
// touched here: the grid readers hand in what they read.
#pragma once

#include <cstddef>
#include <cstdint>

// The nodes of a file as the grid presents them: the south-western node
// (X0, Y0), the spacings (never negative) and the node counts along x and y.
// A file may store its nodes the other way: its columns from the east
// (FlipX) or its rows from the north (FlipY), by a negative spacing; node
// (c, r) of the grid is then the file's column Nx - 1 - c or row Ny - 1 - r.
struct TGridGeometry {
    double X0, Y0, Dx, Dy;
    std::int32_t Nx, Ny;
    bool FlipX = false, FlipY = false;
};

enum class THeaderStatus {
    Valid,
    OtherFormat,  // not a file of this format (no message)
    Short,        // of this format, but the file ends inside the header
    TooFewNodes,  // of this format, but without a spacing (fewer than 2 nodes along an axis)
};

// Surfer 6 binary: "DSBB", nx, ny (int16), xlo, xhi, ylo, yhi, zlo, zhi
// (doubles), then ny rows of nx floats: row r at ylo + r dy, column c at
// xlo + c dx (from the southern row up and the western column on when
// xlo < xhi and ylo < yhi).
struct TSurfer6Header {
    static constexpr std::size_t Bytes = 56;
    std::int16_t Nx = 0, Ny = 0;
    double XLo = 0, XHi = 0, YLo = 0, YHi = 0, ZLo = 0, ZHi = 0;

    // Spacings |xhi - xlo| / (nx - 1) and |yhi - ylo| / (ny - 1) from the
    // smaller bound: a file with xlo > xhi (or ylo > yhi) gives exactly the
    // grid of the file that stores the same nodes with its bounds swapped.
    TGridGeometry Geometry() const;
};

// `bytes` holds the first `size` bytes of a file (fewer than 56 when the file
// is shorter). OtherFormat unless they start with "DSBB"; Short when the file
// ends before byte 56; TooFewNodes when nx or ny is below 2; OtherFormat
// when xlo or ylo or a spacing is infinite or not a number.
THeaderStatus ParseSurfer6Header(const unsigned char* bytes, std::size_t size, TSurfer6Header& header);

// Byte offset of node (column, row) of a Surfer 6 file of nx nodes a row
// (in the file's own order); that of (0, ny) is the size of a whole file.
std::int64_t Surfer6NodeOffset(std::int32_t nx, std::int32_t row, std::int32_t column);

// Geosoft DOS: ES, SF, NE, NV, KX (int32), DE, DV, X0, Y0, ROT, ZBASE, ZMULT
// (doubles) in the first 76 bytes of a 512-byte header, then NV vectors of
// NE int16 elements.
struct TGeosoftHeader {
    static constexpr std::size_t Bytes = 512;
    static constexpr std::size_t FieldBytes = 76;  // what is read of the header
    static constexpr std::int32_t ElementSize = 2;
    static constexpr std::int32_t VectorsAreColumnsKX = -1;
    std::int32_t ES = 0, SF = 0, NE = 0, NV = 0, KX = 0;
    double DE = 0, DV = 0, X0 = 0, Y0 = 0, Rot = 0, ZBase = 0, ZMult = 1;

    // KX -1: vectors are columns (elements run along y); any other KX: rows.
    bool VectorsAreColumns() const { return KX == VectorsAreColumnsKX; }
    // Nodes along x and y and their spacings by the orientation; ROT is not
    // applied. A negative DE or DV stores that axis from its far end: the
    // grid starts at the file's last node along it, X0 + (n - 1) DE (or DV).
    TGridGeometry Geometry() const;
};

// `bytes` holds the first `size` bytes of a file. Valid, or OtherFormat when
// the file is shorter than the 76 bytes of fields, its elements are not of 2
// bytes, NE or NV is below 1, ZMULT is 0 or not finite, or X0, Y0, DE or DV
// is infinite or not a number.
THeaderStatus ParseGeosoftHeader(const unsigned char* bytes, std::size_t size, TGeosoftHeader& header);

// Byte offset of element `element` of vector `vector` of a Geosoft file of
// ne elements a vector; that of (nv, 0) is the size of a whole file.
std::int64_t GeosoftNodeOffset(std::int32_t ne, std::int32_t vector, std::int32_t element);
