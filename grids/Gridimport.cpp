#include "grids/Gridimport.h"

#include "grids/GridHeaders.h"
#include "platform/Dialogs.h"
#include "platform/FloatingPoint.h"
#include "platform/MemoryStatus.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <new>
#include <utility>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Nodes of both formats are little-endian and are read into place.
static_assert(std::endian::native == std::endian::little, "grid files are read in place on a little-endian host");
static_assert(sizeof(off_t) == 8, "node offsets of large grids need a 64-bit off_t");

namespace {

const std::string MsgOpenFailed = "Error by opening file ";
const std::string MsgHeaderShort = "Error by reading header of grid ";
const std::string MsgTooFewNodes = "Grid must have at least 2 nodes in each direction: ";
const std::string MsgWindowOutside = "Required grid is greater then ";
const std::string MsgReadFailed = "Error by reading grid";
const std::string MsgUnknownFormat = "Uknown grid format - allowed format are Surfer6 binary or Geosoft DOS";
const std::string MsgBadBicubic = "Bad input in routine Bicubic Interpolation";

constexpr std::int32_t FormatSurfer6 = 1;
constexpr std::int32_t FormatGeosoft = 2;
constexpr std::int32_t FormatUnknown = 3;

constexpr std::int16_t GeosoftLowestValue = -32766;  // -32767 and -32768 are blank

constexpr double MaxNodeBytes = 2147483647.0;  // nodes held in memory never exceed this
constexpr double ZMinStart = 1e39;
constexpr double ZMaxStart = -1e39;

constexpr double ArcSecondsPerDegree = 3600.0;
constexpr long double DegreesPerArcSecond = 1.0L / 3600.0L;
constexpr double CoincidenceDistance = 0.001;  // inverse distance: the point is on the node
// A far point's cell quotient is kept within int32 before the edge clamp.
constexpr double CellQuotientLimit = 1e9;

// Weights that turn the 16 corner conditions of a cell into the coefficients
// of the bicubic p(t, u) = sum c[i][j] t^i u^j on the unit square. Column k
// of the condition vector: values (k = 0..3), d/dt (4..7), d/du (8..11) and
// d2/dtdu (12..15) at the corners (0,0), (1,0), (1,1), (0,1); row 4i + j gives
// c[i][j]. It is the inverse of the matrix that evaluates those conditions
// for each monomial t^i u^j (derived exactly by tools/derive_bicubic_weights.py).
constexpr std::int32_t BicubicWeights[16][16] = {
    {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {-3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1, 0, 0, 0, 0},
    {2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 0, 0, -3, 0, 0, 3, 0, 0, 0, 0, -2, 0, 0, -1},
    {0, 0, 0, 0, 2, 0, 0, -2, 0, 0, 0, 0, 1, 0, 0, 1},
    {-3, 3, 0, 0, -2, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, -3, 3, 0, 0, -2, -1, 0, 0},
    {9, -9, 9, -9, 6, 3, -3, -6, 6, -6, -3, 3, 4, 2, 1, 2},
    {-6, 6, -6, 6, -4, -2, 2, 4, -3, 3, 3, -3, -2, -1, -1, -2},
    {2, -2, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, -2, 0, 0, 1, 1, 0, 0},
    {-6, 6, -6, 6, -3, -3, 3, 3, -4, 4, 2, -2, -2, -2, -1, -1},
    {4, -4, 4, -4, 2, 2, -2, -2, 2, -2, -2, 2, 1, 1, 1, 1},
};

// The table's non-zero entries, row by row, and their product with a
// condition vector spelled out at compile time: about 100 of the 256
// entries are not zero, and a fixed sequence of multiply-adds keeps the
// bicubic allocation-free and branch-free.
struct TWeight {
    int Row, Col, Value;
};

constexpr std::size_t CountBicubicWeights()
{
    std::size_t n = 0;
    for (const auto& row : BicubicWeights)
        for (std::int32_t w : row) n += w != 0 ? 1 : 0;
    return n;
}

constexpr auto SparseBicubicWeights = [] {
    std::array<TWeight, CountBicubicWeights()> entries{};
    std::size_t n = 0;
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 16; ++k)
            if (BicubicWeights[i][k] != 0) entries[n++] = {i, k, BicubicWeights[i][k]};
    return entries;
}();

// cl[i] = sum over k of BicubicWeights[i][k] * x[k], terms in order of k
// (the zero terms, which add nothing, left out).
template <std::size_t... E>
inline void ApplyBicubicWeights(const double* x, double* cl, std::index_sequence<E...>)
{
    ((cl[SparseBicubicWeights[E].Row] += SparseBicubicWeights[E].Value * x[SparseBicubicWeights[E].Col]), ...);
}

// Loads the window row by row: readRow(iy, out) reads window row iy (one
// read call) and writes its cols node values to out. Rows are gathered
// RowsPerBlock at a time and then stored column by column: every column is
// a block of its own, so storing one row at a time would meet a new memory
// page at every node.
constexpr std::int32_t RowsPerBlock = 16;

template <class ReadRow>
bool LoadRowsInBlocks(std::int32_t rows, std::int32_t cols, float* const* columns, ReadRow readRow)
{
    const auto stride = static_cast<std::size_t>(cols);
    // The block never holds more rows than the window has, so it is never
    // larger than the window itself; when even that cannot be had, rows go
    // one at a time.
    std::int32_t blockRows = std::max<std::int32_t>(1, std::min(RowsPerBlock, rows));
    std::vector<float> block;
    try {
        block.resize(stride * static_cast<std::size_t>(blockRows));
    } catch (const std::bad_alloc&) {
        blockRows = 1;
        block.resize(stride);
    }
    for (std::int32_t r0 = 0; r0 < rows; r0 += blockRows) {
        const std::int32_t n = std::min(blockRows, rows - r0);
        for (std::int32_t k = 0; k < n; ++k)
            if (!readRow(r0 + k, block.data() + k * stride)) return false;
        for (std::int32_t c = 0; c < cols; ++c) {
            float* column = columns[c] + r0;
            for (std::int32_t k = 0; k < n; ++k) column[k] = block[k * stride + static_cast<std::size_t>(c)];
        }
    }
    return true;
}

// Place in CornerValues of the cell node (i + dc, j + dr), as [dc][dr].
constexpr int CornerIndex[2][2] = {{0, 3}, {1, 2}};
// Window position (row, column) of the bicubic cell's corners, in the order
// of CornerValues.
constexpr int CellCornerInWindow[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};

// Reads up to `bytes` from the start of the file; the count that arrived
// (fewer at the end of the file or after a failure).
std::size_t ReadHead(int handle, unsigned char* buffer, std::size_t bytes)
{
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(handle, buffer + got, bytes - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

// Size of the open file in bytes; -1 when it cannot be told.
std::int64_t FileSize(int handle)
{
    struct stat st {};
    if (::fstat(handle, &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

enum class TReadStatus {
    Done,
    NoPosition,  // no file, or a position before its start: a failed seek
    Short,       // fewer bytes than asked (the file ends, or a read fault)
};

// Reads `bytes` at `offset` with positioned reads (a seek and a read in one
// call); shows nothing.
TReadStatus ReadAt(int handle, void* buffer, std::int64_t offset, std::size_t bytes)
{
    if (handle < 0 || offset < 0) return TReadStatus::NoPosition;
    auto* p = static_cast<unsigned char*>(buffer);
    auto position = static_cast<off_t>(offset);
    while (bytes > 0) {
        const ssize_t got = ::pread(handle, p, bytes, position);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return TReadStatus::Short;
        p += got;
        position += got;
        bytes -= static_cast<std::size_t>(got);
    }
    return TReadStatus::Done;
}

// A failed seek fails silently, a short read with "Error by reading grid".
bool ReportedRead(TReadStatus status)
{
    if (status == TReadStatus::Short) platform::ShowMessage(MsgReadFailed);
    return status == TReadStatus::Done;
}

// The node values a grid holds, in memory and read from the open file alike.
// A value that is not a number is no height: it is held as blank, as
// blank nodes are, and the interpolations and callers treat it so. Told by
// its bits (an exponent of all ones and a fraction that is not zero), which
// raises no floating-point flag, also for a signalling NaN.
float HeldNode(float value)
{
    constexpr std::uint32_t Magnitude = 0x7fffffffu, Infinity = 0x7f800000u;
    return (std::bit_cast<std::uint32_t>(value) & Magnitude) > Infinity ? TGridImport::BlankFloat : value;
}

// A stored Geosoft element as the grid holds it: the blank codes as the
// blank float; otherwise scaled in double precision and kept as a float.
float HeldGeosoftNode(std::int16_t stored, double zmult, double zbase)
{
    if (stored < GeosoftLowestValue) return TGridImport::BlankFloat;
    return HeldNode(static_cast<float>(stored / zmult + zbase));
}

double ArcSecondsToDegrees(double arcSeconds)
{
    return static_cast<double>(static_cast<long double>(arcSeconds) * DegreesPerArcSecond);
}

// Cell of a point for methods 0 to 2: below 0 becomes 0, above n - 2 becomes
// n - 2 (a point outside the grid uses the edge cell).
std::int32_t ClampCell(std::int32_t i, std::int32_t n)
{
    if (i < 0) i = 0;
    if (i > n - 2) i = n - 2;
    return i;
}

// First node of the 4 x 4 window: the window stays on the grid where it can.
std::int32_t ClampWindowStart(std::int32_t i0, std::int32_t n)
{
    if (i0 < 0) i0 = 0;
    if (i0 >= n - 3) i0 = n - 4;
    return i0;
}

// Fraction of the point between two node coordinates; 0 on a cell of zero
// size (the surface then does not vary along that axis).
double CellFraction(double p, double a, double b)
{
    return b == a ? 0.0 : (p - a) / (b - a);
}

}  // namespace

// One axis of the cell arithmetic. A geographic grid is indexed in arc
// seconds: origin, spacing and point are scaled by 3600 first, and node
// coordinates and the point are taken back to degrees, so a point on a whole
// arc-second node falls in that node's cell even where the quotient taken in
// degrees rounds just below it.
struct TGridImport::TAxis {
    double Origin;
    double Step;
    double Point;
    bool Geographic;

    TAxis(double origin, double step, double point, bool geographic)
        : Origin(geographic ? origin * ArcSecondsPerDegree : origin),
          Step(geographic ? step * ArcSecondsPerDegree : step),
          Point(geographic ? point * ArcSecondsPerDegree : point),
          Geographic(geographic)
    {
    }

    // Index of the node interval that holds the point; a grid without
    // spacing has only interval 0.
    std::int32_t Cell() const
    {
        if (Step == 0.0) return 0;
        double q = (Point - Origin) / Step;
        if (std::isnan(q)) return 0;
        q = std::clamp(q, -CellQuotientLimit, CellQuotientLimit);
        // Floor by truncation and a step down for negative fractions: the
        // baseline x86-64 build would otherwise call the library's floor.
        const auto i = static_cast<std::int32_t>(q);
        return i - (static_cast<double>(i) > q ? 1 : 0);
    }
    double Node(std::int32_t k) const
    {
        double v = Origin + k * Step;
        return Geographic ? ArcSecondsToDegrees(v) : v;
    }
    double At() const { return Geographic ? ArcSecondsToDegrees(Point) : Point; }
};

TGridImport::~TGridImport()
{
    ReleaseColumns();
    CloseFile();
}

void TGridImport::CloseFile()
{
    if (FileHandle >= 0) ::close(FileHandle);
    FileHandle = -1;
}

void TGridImport::ReleaseColumns()
{
    if (Columns != nullptr) {
        for (std::int32_t i = 0; i < AllocatedColumns; ++i) delete[] Columns[i];
        delete[] Columns;
    }
    Columns = nullptr;
    AllocatedColumns = 0;
    InMemory = 0;
}

bool TGridImport::LoadGrid(const std::string& path, double xmin, double xmax, double ymin, double ymax,
                           std::int32_t margin)
{
    // A second load starts from an empty object.
    ReleaseColumns();
    CloseFile();
    Layout = TFileLayout();
    NodeFault = false;

    using TReader = std::int32_t (TGridImport::*)(const std::string&, double, double, double, double, std::int32_t);
    static constexpr TReader Readers[] = {&TGridImport::ReadSurfer6Grid, &TGridImport::ReadGeosoftGrid};
    for (TReader reader : Readers) {
        std::int32_t result = (this->*reader)(path, xmin, xmax, ymin, ymax, margin);
        if (result == ReadOk) return true;
        // The file is of the reader's format but cannot serve: no other
        // reader can do better, and the format is not unknown.
        if (result == ReadRefused) return false;
        ReleaseColumns();
    }
    Format = FormatUnknown;
    platform::ShowMessage(MsgUnknownFormat);
    return false;
}

bool TGridImport::ApplyWindowRule(const std::string& path, const TGridGeometry& g, double xmin, double xmax,
                                  double ymin, double ymax, std::int32_t margin, TNodeWindow& w)
{
    if (xmin == 0.0 && xmax == 0.0 && ymin == 0.0 && ymax == 0.0) {
        w = {0, g.Nx - 1, 0, g.Ny - 1};
    } else {
        // Taken in floating point so that a far or undefined bound (a grid
        // without spacing) cannot overflow an index; such a window does not
        // fit the file.
        bool fits = g.Dx != 0.0 && g.Dy != 0.0;
        double i0 = 0, i1 = 0, j0 = 0, j1 = 0;
        if (fits) {
            i0 = std::floor((xmin - g.X0) / g.Dx) - margin;
            i1 = std::ceil((xmax - g.X0) / g.Dx) + margin;
            j0 = std::floor((ymin - g.Y0) / g.Dy) - margin;
            j1 = std::ceil((ymax - g.Y0) / g.Dy) + margin;
            fits = i0 >= 0 && j0 >= 0 && i1 <= g.Nx - 1 && j1 <= g.Ny - 1 && i1 >= i0 && j1 >= j0;
        }
        if (!fits) {
            platform::ShowMessage(MsgWindowOutside + path);
            return false;
        }
        w = {static_cast<std::int32_t>(i0), static_cast<std::int32_t>(i1), static_cast<std::int32_t>(j0),
             static_cast<std::int32_t>(j1)};
    }
    NumCols = w.I1 - w.I0 + 1;
    NumRows = w.J1 - w.J0 + 1;
    XMin = g.X0 + w.I0 * g.Dx;
    YMin = g.Y0 + w.J0 * g.Dy;
    XMax = g.X0 + w.I1 * g.Dx;
    YMax = g.Y0 + w.J1 * g.Dy;
    Width = XMax - XMin;
    Height = YMax - YMin;
    DX = g.Dx;
    DY = g.Dy;
    return true;
}

// A file must hold every node its header promises, whether the window is
// to be held in memory or read from the file: what a header promises beyond
// the end of its file could only give read faults later, and a window on
// disk may read any of its nodes. Checked against the file's size before
// anything is allocated; a short file fails with the node read's message.
bool TGridImport::FileHoldsNodes(std::int64_t bytes)
{
    const std::int64_t size = FileSize(FileHandle);
    if (size >= 0 && size < bytes) {
        platform::ShowMessage(MsgReadFailed);
        return false;
    }
    return true;
}

bool TGridImport::WindowFitsMemory() const
{
    const double need = NumCols * static_cast<double>(sizeof(float)) * NumRows;
    const double available = static_cast<double>(
        std::min<std::uint64_t>(platform::AvailablePhysicalMemory(), static_cast<std::uint64_t>(MaxNodeBytes)));
    const double limit = available - MemoryReserve;
    return NumCols > 0 && NumRows > 0 && need <= limit;
}

bool TGridImport::AllocateInMemory()
{
    const bool fits = WindowFitsMemory();
    ReleaseColumns();
    return fits && AllocateColumns();
}

bool TGridImport::AllocateColumns()
{
    try {
        Columns = new float*[static_cast<std::size_t>(NumCols)];
        for (std::int32_t i = 0; i < NumCols; ++i) {
            Columns[i] = new float[static_cast<std::size_t>(NumRows)];
            AllocatedColumns = i + 1;
        }
    } catch (const std::bad_alloc&) {
        ReleaseColumns();
        return false;
    }
    for (std::int32_t i = 0; i < NumCols; ++i) std::fill(Columns[i], Columns[i] + NumRows, BlankFloat);
    InMemory = 1;
    return true;
}

std::int32_t TGridImport::ReadSurfer6Grid(const std::string& path, double xmin, double xmax, double ymin, double ymax,
                                          std::int32_t margin)
{
    FileHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (FileHandle < 0) {
        platform::ShowMessage(MsgOpenFailed + path);
        return ReadFailed;
    }
    unsigned char bytes[TSurfer6Header::Bytes];
    TSurfer6Header h;
    switch (ParseSurfer6Header(bytes, ReadHead(FileHandle, bytes, sizeof bytes), h)) {
    case THeaderStatus::Valid: break;
    case THeaderStatus::Short:
        CloseFile();
        platform::ShowMessage(MsgHeaderShort + path);
        return ReadFailed;
    case THeaderStatus::TooFewNodes:
        CloseFile();
        platform::ShowMessage(MsgTooFewNodes + path);
        return ReadRefused;
    default: CloseFile(); return ReadFailed;
    }
    Format = FormatSurfer6;
    const TGridGeometry g = h.Geometry();
    DX = g.Dx;
    DY = g.Dy;
    TNodeWindow w;
    if (!ApplyWindowRule(path, g, xmin, xmax, ymin, ymax, margin, w)) {
        CloseFile();
        return ReadRefused;
    }
    const std::int32_t nx = h.Nx;
    FileNX = h.Nx;
    FileNY = h.Ny;
    if (!FileHoldsNodes(Surfer6NodeOffset(nx, h.Ny, 0))) {
        CloseFile();
        return ReadFailed;
    }
    Layout = {w.I0, w.J0, g.Nx, g.Ny, g.FlipX, g.FlipY};
    if (!AllocateInMemory()) return ReadOk;  // on disk

    BlankCount = 0;
    BlankThreshold = BlankValue;
    ZMin = ZMinStart;
    ZMax = ZMaxStart;
    // A row of the window is one run of the file's row: from the window's
    // first column on, or, when the file stores its columns from the east,
    // from the window's last column on and turned round.
    const std::int32_t firstColumn = Layout.FlipX ? Layout.FileCol(w.I1) : w.I0;
    // Counts and extremes along a row in float, branch-free so that the
    // loop runs on vectors: a float is at or above the double threshold
    // exactly when it is at or above BlankFloat, the float nearest above it,
    // and the extremes of floats are floats. A node that is not a number is
    // held as blank and counted so.
    static_assert(static_cast<double>(BlankFloat) >= BlankValue);
    std::int32_t blanks = 0;
    double zmin = ZMin, zmax = ZMax;
    auto readRow = [&](std::int32_t iy, float* out) {
        if (!ReadSurferValues(FileHandle, out, NumCols, firstColumn, Layout.FileRow(w.J0 + iy), nx)) return false;
        if (Layout.FlipX) std::reverse(out, out + NumCols);
        float lo = std::numeric_limits<float>::infinity(), hi = -lo;
        std::int32_t rowBlanks = 0;
        for (std::int32_t c = 0; c < NumCols; ++c) {
            const float v = HeldNode(out[c]);
            out[c] = v;
            const bool blank = v >= BlankFloat;
            rowBlanks += blank ? 1 : 0;
            lo = !blank && v < lo ? v : lo;
            hi = !blank && v > hi ? v : hi;
        }
        blanks += rowBlanks;
        if (lo <= hi) {
            zmin = std::min<double>(zmin, lo);
            zmax = std::max<double>(zmax, hi);
        }
        return true;
    };
    const bool complete = LoadRowsInBlocks(NumRows, NumCols, Columns, readRow);
    BlankCount = blanks;
    ZMin = zmin;
    ZMax = zmax;
    if (!complete) {
        CloseFile();
        return ReadFailed;
    }
    ZRange = ZMax - ZMin;
    CloseFile();
    return ReadOk;
}

std::int32_t TGridImport::ReadGeosoftGrid(const std::string& path, double xmin, double xmax, double ymin, double ymax,
                                          std::int32_t margin)
{
    FileHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (FileHandle < 0) {
        platform::ShowMessage(MsgOpenFailed + path);
        return ReadFailed;
    }
    // A file too short for the fields, with other than 2-byte elements, or
    // whose counts or value scale cannot describe a grid is not one of ours.
    unsigned char bytes[TGeosoftHeader::FieldBytes];
    TGeosoftHeader h;
    if (ParseGeosoftHeader(bytes, ReadHead(FileHandle, bytes, sizeof bytes), h) != THeaderStatus::Valid) {
        CloseFile();
        return ReadFailed;
    }
    const std::int32_t ne = h.NE;
    const double zbase = h.ZBase;
    const double zmult = h.ZMult;
    Format = FormatGeosoft;
    ZBase = zbase;
    ZMult = zmult;
    KX = h.KX;
    FileNX = h.NV;
    FileNY = h.NE;
    const bool vectorsAreColumns = h.VectorsAreColumns();
    const TGridGeometry g = h.Geometry();
    TNodeWindow w;
    if (!ApplyWindowRule(path, g, xmin, xmax, ymin, ymax, margin, w)) {
        CloseFile();
        return ReadRefused;
    }
    if (!FileHoldsNodes(GeosoftNodeOffset(ne, h.NV, 0))) {
        CloseFile();
        return ReadFailed;
    }
    Layout = {w.I0, w.J0, g.Nx, g.Ny, g.FlipX, g.FlipY};
    if (!AllocateInMemory()) return ReadOk;  // on disk

    BlankCount = 0;
    ZMin = ZMinStart;
    ZMax = ZMaxStart;
    // The node value s / ZMULT + ZBASE is monotone in the stored value s
    // (each rounded step is), so the extremes of the values are the values
    // of the extreme stored elements, which are cheaper to follow.
    std::int32_t blanks = 0;
    std::int16_t lowest = std::numeric_limits<std::int16_t>::max();
    std::int16_t highest = std::numeric_limits<std::int16_t>::min();
    // Blank: the blank codes, and every node when ZBASE is not a number
    // (a value scaled from a finite ZMULT and ZBASE is a number).
    const bool noNumbers = std::isnan(zbase);
    auto held = [&](std::int16_t s) {
        const float v = HeldGeosoftNode(s, zmult, zbase);
        if (s < GeosoftLowestValue || noNumbers) {
            ++blanks;
        } else {
            lowest = std::min(lowest, s);
            highest = std::max(highest, s);
        }
        return v;
    };
    std::vector<std::int16_t> vector(static_cast<std::size_t>(ne));
    // Whole vectors are read, also where the window needs part of each; a
    // vector and an element are the file's of the window's column and row.
    auto element = [&](std::int32_t e) { return held(vector[static_cast<std::size_t>(e)]); };
    bool complete = true;
    if (vectorsAreColumns) {
        for (std::int32_t ix = 0; complete && ix < NumCols; ++ix) {
            complete = ReadGeosoftValues(FileHandle, vector.data(), ne, Layout.FileCol(w.I0 + ix), 0, ne);
            float* column = Columns[ix];
            for (std::int32_t iy = 0; complete && iy < NumRows; ++iy) column[iy] = element(Layout.FileRow(w.J0 + iy));
        }
    } else {
        auto readRow = [&](std::int32_t iy, float* out) {
            if (!ReadGeosoftValues(FileHandle, vector.data(), ne, Layout.FileRow(w.J0 + iy), 0, ne)) return false;
            for (std::int32_t ix = 0; ix < NumCols; ++ix) out[ix] = element(Layout.FileCol(w.I0 + ix));
            return true;
        };
        complete = LoadRowsInBlocks(NumRows, NumCols, Columns, readRow);
    }
    BlankCount = blanks;
    if (lowest <= highest) {
        const double a = lowest / zmult + zbase, b = highest / zmult + zbase;
        ZMin = std::min(a, b);  // ZMULT may be negative
        ZMax = std::max(a, b);
    }
    if (!complete) {
        CloseFile();
        return ReadFailed;
    }
    CloseFile();
    ZRange = ZMax - ZMin;
    return ReadOk;
}

bool TGridImport::ReadSurferValues(std::int32_t handle, float* buffer, std::int32_t count, std::int32_t column,
                                   std::int32_t row, std::int32_t nx)
{
    if (count < 0) return false;
    return ReportedRead(
        ReadAt(handle, buffer, Surfer6NodeOffset(nx, row, column), static_cast<std::size_t>(count) * sizeof(float)));
}

bool TGridImport::ReadGeosoftValues(std::int32_t handle, std::int16_t* buffer, std::int32_t count,
                                    std::int32_t vector, std::int32_t element, std::int32_t ne)
{
    if (count < 0) return false;
    return ReportedRead(ReadAt(handle, buffer, GeosoftNodeOffset(ne, vector, element),
                               static_cast<std::size_t>(count) * sizeof(std::int16_t)));
}

bool TGridImport::RowsAreFileLines() const
{
    return Format == FormatSurfer6 || KX != TGeosoftHeader::VectorsAreColumnsKX;
}

// A node read of a grid on disk. The first that fails shows "Error by
// reading grid" and marks the grid; later ones fail without a word, so that
// a grid that can no longer be read shows one message, not one per node.
bool TGridImport::ReadFileNodes(std::int64_t offset, void* buffer, std::size_t bytes)
{
    if (ReadAt(FileHandle, buffer, offset, bytes) == TReadStatus::Done) return true;
    if (!NodeFault) platform::ShowMessage(MsgReadFailed);
    NodeFault = true;
    return false;
}

// Reads the window's nodes first .. first + count - 1 (count <= 4) along one
// window line: a row when the file's lines are rows (Surfer 6, Geosoft with
// vectors as rows), else a column. held[k] tells whether node first + k lies
// in the window; nodes[k] is then its value as the window held in memory
// holds it. The nodes are one run of one file line, read from its far end
// and turned round when the file stores that axis from the far end. Nodes
// outside the window are not read, so a grid on disk sees the same missing
// nodes as in memory instead of nodes or bytes beyond.
bool TGridImport::ReadNodeRun(std::int32_t line, std::int32_t first, std::int32_t count, float* nodes, bool* held)
{
    constexpr std::int32_t MaxRun = 4;
    count = std::min(count, MaxRun);
    std::fill(held, held + count, false);
    const bool surfer = Format == FormatSurfer6;
    if (!surfer && Format != FormatGeosoft) return false;
    const bool rowLines = RowsAreFileLines();
    if (line < 0 || line >= (rowLines ? NumRows : NumCols)) return true;
    const std::int32_t lo = std::max(first, 0);
    const std::int32_t hi = std::min(first + count, rowLines ? NumCols : NumRows);
    if (lo >= hi) return true;
    const std::int32_t n = hi - lo;
    std::int16_t stored[MaxRun];
    // The file's line, and its element that holds the first node of the run.
    std::int32_t fileLine, fileFirst;
    bool reversed;
    if (rowLines) {
        fileLine = Layout.FileRow(Layout.Row0 + line);
        fileFirst = Layout.FileCol(Layout.Col0 + (Layout.FlipX ? hi - 1 : lo));
        reversed = Layout.FlipX;
    } else {
        fileLine = Layout.FileCol(Layout.Col0 + line);
        fileFirst = Layout.FileRow(Layout.Row0 + (Layout.FlipY ? hi - 1 : lo));
        reversed = Layout.FlipY;
    }
    float run[MaxRun];
    if (surfer) {
        if (!ReadFileNodes(Surfer6NodeOffset(FileNX, fileLine, fileFirst), run,
                           static_cast<std::size_t>(n) * sizeof(float)))
            return false;
    } else if (!ReadFileNodes(GeosoftNodeOffset(FileNY, fileLine, fileFirst), stored,
                              static_cast<std::size_t>(n) * sizeof(std::int16_t))) {
        return false;
    }
    // Node m of the run is node lo + m of the window line, or hi - 1 - m
    // when the file stores that axis from its far end.
    const std::int32_t start = (reversed ? hi - 1 : lo) - first, step = reversed ? -1 : 1;
    if (surfer) {
        for (std::int32_t m = 0; m < n; ++m) nodes[start + step * m] = HeldNode(run[m]);
    } else {
        // Scaling the stored values is what an in-memory load does before
        // any computation: the flags it may raise (a value scaled beyond the
        // floats) do not count against the computation that reads the nodes
        // now.
        const platform::TFloatingPointFlagsKept kept;
        for (std::int32_t m = 0; m < n; ++m) nodes[start + step * m] = HeldGeosoftNode(stored[m], ZMult, ZBase);
    }
    std::fill(held + (lo - first), held + (hi - first), true);
    return true;
}

double TGridImport::NodeOnDisk(std::int32_t ix, std::int32_t iy)
{
    const bool rowLines = RowsAreFileLines();
    float v;
    bool held;
    if (!ReadNodeRun(rowLines ? iy : ix, rowLines ? ix : iy, 1, &v, &held) || !held) return BlankFloat;
    return v;
}

bool TGridImport::ReadCellCorners(std::int32_t i, std::int32_t j)
{
    const bool rows = RowsAreFileLines();
    for (int k = 0; k < 2; ++k) {
        float v[2];
        bool held[2];
        if (!ReadNodeRun(rows ? j + k : i + k, rows ? i : j, 2, v, held)) return false;
        for (int m = 0; m < 2; ++m) {
            if (!held[m] || !(v[m] < MissingThreshold)) continue;
            CornerValues[rows ? CornerIndex[m][k] : CornerIndex[k][m]] = v[m];
            CornerCount += 1.0;
        }
    }
    return true;
}

bool TGridImport::ReadNodeBlock(std::int32_t i0, std::int32_t j0)
{
    const bool rows = RowsAreFileLines();
    for (int k = 0; k < 4; ++k) {
        float v[4];
        bool held[4];
        if (!ReadNodeRun(rows ? j0 + k : i0 + k, rows ? i0 : j0, 4, v, held)) return false;
        for (int m = 0; m < 4; ++m) {
            if (held[m] && v[m] < MissingThreshold) (rows ? WindowZ[k][m] : WindowZ[m][k]) = v[m];
        }
    }
    return true;
}

// The four nodes of cell (i, j) into CornerValues, a missing node (blank,
// or outside a grid of fewer than 2 columns or rows) left at `preset`.
bool TGridImport::FetchCorners(std::int32_t i, std::int32_t j, double preset)
{
    if (InMemory != 0 && i >= 0 && j >= 0 && i + 1 < NumCols && j + 1 < NumRows) {
        // The usual case: the whole cell is held.
        const float* c0 = Columns[i];
        const float* c1 = Columns[i + 1];
        const double z[4] = {c0[j], c1[j], c1[j + 1], c0[j + 1]};
        double count = 0.0;
        for (int k = 0; k < 4; ++k) {
            const bool present = z[k] < MissingThreshold;
            CornerValues[k] = present ? z[k] : preset;
            count += present ? 1.0 : 0.0;
        }
        CornerCount = count;
        return true;
    }
    CornerCount = 0.0;
    for (double& v : CornerValues) v = preset;
    if (InMemory == 0) return ReadCellCorners(i, j);
    for (int dc = 0; dc < 2; ++dc) {
        const std::int32_t col = i + dc;
        if (col < 0 || col >= NumCols) continue;
        for (int dr = 0; dr < 2; ++dr) {
            const std::int32_t row = j + dr;
            if (row < 0 || row >= NumRows) continue;
            const double v = Columns[col][row];
            if (v < MissingThreshold) {
                CornerValues[CornerIndex[dc][dr]] = v;
                CornerCount += 1.0;
            }
        }
    }
    return true;
}

// Fills the 4 x 4 node window around the point and gives the point's
// coordinates as the window's are computed (through arc seconds on a
// geographic grid). The bicubic window starts one node before the point's
// cell; the spline's geographic window starts at the point's cell.
bool TGridImport::FetchNodeWindow(double x, double y, std::uint8_t geographic, bool spline, double& px, double& py)
{
    const TAxis ax(XMin, DX, x, geographic != 0);
    const TAxis ay(YMin, DY, y, geographic != 0);
    const std::int32_t back = spline && geographic != 0 ? 0 : 1;
    const std::int32_t i0 = ClampWindowStart(ax.Cell() - back, NumCols);
    const std::int32_t j0 = ClampWindowStart(ay.Cell() - back, NumRows);
    double nodeX[4];
    double nodeY[4];
    for (int k = 0; k < 4; ++k) {
        nodeX[k] = ax.Node(i0 + k);
        nodeY[k] = ay.Node(j0 + k);
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            WindowX[r][c] = nodeX[c];
            WindowY[r][c] = nodeY[r];
            WindowZ[r][c] = 0.0;
        }
    }
    px = ax.At();
    py = ay.At();
    if (InMemory == 0) return ReadNodeBlock(i0, j0);
    for (int c = 0; c < 4; ++c) {
        const std::int32_t col = i0 + c;
        if (col < 0 || col >= NumCols) continue;
        const float* column = Columns[col];
        for (int r = 0; r < 4; ++r) {
            const std::int32_t row = j0 + r;
            if (row < 0 || row >= NumRows) continue;
            const double v = column[row];
            if (v < MissingThreshold) WindowZ[r][c] = v;
        }
    }
    return true;
}

double TGridImport::Interpolate(double x, double y, std::uint32_t method, std::uint8_t geographic)
{
    switch (method) {
    case NodeMean: return InterpolateNodeMean(x, y, geographic);
    case InverseDistance: return InterpolateInverseDistance(x, y, geographic);
    case Bilinear: return InterpolateBilinear(x, y, geographic);
    case Bicubic: return InterpolateBicubic(x, y, geographic);
    case BicubicSpline: return InterpolateBicubicSpline(x, y, geographic);
    default: return 0.0;
    }
}

double TGridImport::InterpolateNodeMean(double x, double y, std::uint8_t geographic)
{
    const TAxis ax(XMin, DX, x, geographic != 0);
    const TAxis ay(YMin, DY, y, geographic != 0);
    if (!FetchCorners(ClampCell(ax.Cell(), NumCols), ClampCell(ay.Cell(), NumRows), 0.0)) return 0.0;
    // Missing nodes hold 0; with none present the mean is taken as 0.
    if (CornerCount == 0.0) return 0.0;
    return (CornerValues[0] + CornerValues[1] + CornerValues[2] + CornerValues[3]) / CornerCount;
}

double TGridImport::InterpolateInverseDistance(double x, double y, std::uint8_t geographic)
{
    const TAxis ax(XMin, DX, x, geographic != 0);
    const TAxis ay(YMin, DY, y, geographic != 0);
    const std::int32_t i = ClampCell(ax.Cell(), NumCols);
    const std::int32_t j = ClampCell(ay.Cell(), NumRows);
    if (!FetchCorners(i, j, BlankValue)) return 0.0;
    const double px = ax.At();
    const double py = ay.At();
    const double x0 = ax.Node(i), x1 = ax.Node(i + 1);
    const double y0 = ay.Node(j), y1 = ay.Node(j + 1);
    const double cornerX[4] = {x0, x1, x1, x0};
    const double cornerY[4] = {y0, y0, y1, y1};
    double w = 0.0;
    double s = 0.0;
    for (int k = 0; k < 4; ++k) {
        const double v = CornerValues[k];
        if (v >= MissingThreshold) continue;
        const double d = std::hypot(px - cornerX[k], py - cornerY[k]);
        if (d < CoincidenceDistance) return v;
        w += 1.0 / d;
        s += v / d;
    }
    return w == 0.0 ? 0.0 : s / w;
}

double TGridImport::InterpolateBilinear(double x, double y, std::uint8_t geographic)
{
    if (geographic != 0) return BilinearOn(TAxis(XMin, DX, x, true), TAxis(YMin, DY, y, true));
    return BilinearOn(TAxis(XMin, DX, x, false), TAxis(YMin, DY, y, false));
}

double TGridImport::BilinearOn(const TAxis& ax, const TAxis& ay)
{
    const std::int32_t i = ClampCell(ax.Cell(), NumCols);
    const std::int32_t j = ClampCell(ay.Cell(), NumRows);
    if (!FetchCorners(i, j, 0.0)) return 0.0;
    // Not clamped: outside the grid the edge cell's surface goes on.
    const double t = CellFraction(ax.At(), ax.Node(i), ax.Node(i + 1));
    const double u = CellFraction(ay.At(), ay.Node(j), ay.Node(j + 1));
    const double* z = CornerValues;  // z00, z10, z11, z01
    return (1 - t) * (1 - u) * z[0] + t * (1 - u) * z[1] + t * u * z[2] + (1 - t) * u * z[3];
}

double TGridImport::InterpolateBicubic(double x, double y, std::uint8_t geographic)
{
    double px, py;
    if (!FetchNodeWindow(x, y, geographic, false, px, py)) return 0.0;
    const double x1 = WindowX[1][1], x2 = WindowX[1][2];
    const double y1 = WindowY[1][1], y2 = WindowY[2][1];
    // Checked before the derivatives, whose differences are multiples of
    // these spacings and would divide by zero.
    if (x1 == x2 || y1 == y2) {
        platform::ShowMessage(MsgBadBicubic);
        return BlankValue;
    }
    // Corner values and their central-difference derivatives in x, y and xy.
    double zv[4], zx[4], zy[4], zxy[4];
    const auto& Z = WindowZ;
    for (int k = 0; k < 4; ++k) {
        const int r = CellCornerInWindow[k][0];
        const int c = CellCornerInWindow[k][1];
        const double spanX = WindowX[r][c + 1] - WindowX[r][c - 1];
        const double spanY = WindowY[r + 1][c] - WindowY[r - 1][c];
        zv[k] = Z[r][c];
        zx[k] = (Z[r][c + 1] - Z[r][c - 1]) / spanX;
        zy[k] = (Z[r + 1][c] - Z[r - 1][c]) / spanY;
        zxy[k] = (Z[r + 1][c + 1] - Z[r - 1][c + 1] - Z[r + 1][c - 1] + Z[r - 1][c - 1]) / (spanX * spanY);
    }
    double c[4][4];
    BicubicCoefficients(zv, zx, zy, zxy, x2 - x1, y2 - y1, c);
    const double t = (px - x1) / (x2 - x1);
    const double u = (py - y1) / (y2 - y1);
    double result = 0.0;
    for (int i = 3; i >= 0; --i) result = t * result + ((c[i][3] * u + c[i][2]) * u + c[i][1]) * u + c[i][0];
    return result;
}

double TGridImport::InterpolateBicubicSpline(double x, double y, std::uint8_t geographic)
{
    constexpr std::int32_t N = 4;
    NRVec<double> x1a(N), x2a(N);
    NRMat<double> ya(N, N), y2a(N, N);
    double px, py;
    if (!FetchNodeWindow(x, y, geographic, true, px, py)) return 0.0;
    for (std::int32_t k = 0; k < N; ++k) {
        x1a[k] = WindowX[0][k];
        x2a[k] = WindowY[k][0];
    }
    for (std::int32_t c = 0; c < N; ++c)
        for (std::int32_t r = 0; r < N; ++r) ya[c][r] = WindowZ[r][c];
    SplineRows(x1a, x2a, ya, y2a);
    double result;
    SplineEvaluate2D(x1a, x2a, ya, y2a, px, py, result);
    return result;
}

void BicubicCoefficients(const double y[4], const double y1[4], const double y2[4], const double y12[4], double d1,
                         double d2, double c[4][4])
{
    double conditions[16];
    for (int k = 0; k < 4; ++k) {
        conditions[k] = y[k];
        conditions[4 + k] = y1[k] * d1;
        conditions[8 + k] = y2[k] * d2;
        conditions[12 + k] = y12[k] * d1 * d2;
    }
    double cl[16] = {};
    ApplyBicubicWeights(conditions, cl, std::make_index_sequence<SparseBicubicWeights.size()>{});
    for (int i = 0; i < 16; ++i) c[i / 4][i % 4] = cl[i];
}
