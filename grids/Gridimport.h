// One regular grid of float nodes read from a Surfer 6 binary or a Geosoft
// DOS grid file, whole or as a window of nodes with a margin, held in memory
// or read from the open file on demand, and sampled at any point by one of
// five interpolation methods.
//
// Use: construct, LoadGrid once, read the description, read nodes with
// NodeValue (or Columns when InMemory is 1), call Interpolate, destroy.
//
// Whatever the file and the memory, the grid is presented alike: the
// description is the window's in both storage modes, row 0 is the southern
// row and column 0 the western column, with DX and DY never negative (a file
// that stores its rows from the north or its columns from the east is read
// in that order and presented the same way), and every node read, from
// Columns or from the open file, gives the value that the window held in
// memory holds. A node that is not a number is held as blank.
#pragma once

#include "grids/Spline.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct TGridGeometry;

class TGridImport {
public:
    // Value of a blank node. A freshly allocated window is preset to the
    // float nearest to it, which lies just above the double, so a preset
    // node counts as blank against BlankValue.
    static constexpr double BlankValue = 1.70141e38;
    static constexpr float BlankFloat = static_cast<float>(BlankValue);
    // Interpolation treats any node value at or above this as missing.
    static constexpr double MissingThreshold = 1e38;
    // Physical memory that must stay free when a grid is held in memory.
    static constexpr double DefaultMemoryReserve = 104857600.0;  // 100 MiB

    // Interpolation methods (the main window passes its list index + 2).
    enum TInterpMethod : std::uint32_t {
        NodeMean = 0,
        InverseDistance = 1,
        Bilinear = 2,
        Bicubic = 3,
        BicubicSpline = 4,
    };

    // Results of the two readers.
    enum TReadResult : std::int32_t {
        ReadOk = 0,
        ReadFailed = 1,         // not this format, or a failure with its message shown
        ReadRefused = 2,        // a file of this format that cannot serve (its message shown):
                                // the window reaches outside it, or it has too few nodes
    };

    std::int32_t FileHandle = -1;
    double ZBase = 0.0;
    double ZMult = 1.0;
    std::int32_t FileNX = 0;
    std::int32_t FileNY = 0;
    std::int32_t KX = 0;
    double CornerValues[4] = {};  // nodes (i, j), (i+1, j), (i+1, j+1), (i, j+1)
    double CornerCount = 0.0;
    double WindowX[4][4] = {};    // [row][column] of the 4 x 4 node window
    double WindowY[4][4] = {};
    double WindowZ[4][4] = {};
    std::uint8_t InMemory = 0;
    std::int32_t Format = 0;      // 1 Surfer 6, 2 Geosoft DOS, 3 neither
    float** Columns = nullptr;    // Columns[ix][iy], row 0 at YMin (the southern row)
    double BlankThreshold = BlankValue;
    std::int32_t BlankCount = 0;
    std::int32_t NumCols = 0;
    std::int32_t NumRows = 0;
    double XMin = 0.0;
    double XMax = 0.0;
    double Width = 0.0;
    double DX = 0.0;
    double YMin = 0.0;
    double YMax = 0.0;
    double Height = 0.0;
    double DY = 0.0;
    double ZMin = 1e39;
    double ZMax = -1e39;
    double ZRange = 0.0;
    double MemoryReserve = DefaultMemoryReserve;

    TGridImport() = default;
    ~TGridImport();
    TGridImport(const TGridImport&) = delete;
    TGridImport& operator=(const TGridImport&) = delete;

    // Loads the grid file at `path` (UTF-8). All four bounds 0 loads the whole
    // grid; otherwise the window of nodes covering the bounds, widened by
    // `margin` nodes on every side. False after a message when the file
    // cannot be used; the object then holds no file.
    bool LoadGrid(const std::string& path, double xmin, double xmax, double ymin, double ymax, std::int32_t margin);

    std::int32_t ReadSurfer6Grid(const std::string& path, double xmin, double xmax, double ymin, double ymax,
                                 std::int32_t margin);
    std::int32_t ReadGeosoftGrid(const std::string& path, double xmin, double xmax, double ymin, double ymax,
                                 std::int32_t margin);

    // Holds the window described by NumCols x NumRows in memory when the free
    // physical memory allows it (Columns preset to BlankFloat, InMemory 1);
    // false leaves the grid on disk.
    bool AllocateInMemory();

    // Reads `count` consecutive nodes of one Surfer 6 row, starting at
    // `column`, into `buffer`.
    static bool ReadSurferValues(std::int32_t handle, float* buffer, std::int32_t count, std::int32_t column,
                                 std::int32_t row, std::int32_t nx);
    // Reads `count` consecutive stored (unscaled) elements of one Geosoft
    // vector, starting at `element`, into `buffer`.
    static bool ReadGeosoftValues(std::int32_t handle, std::int16_t* buffer, std::int32_t count, std::int32_t vector,
                                  std::int32_t element, std::int32_t ne);

    // Node (ix, iy) of the window (0 <= ix < NumCols, 0 <= iy < NumRows) as
    // the window held in memory holds it: from Columns, or from the file
    // when the grid stays on disk. A blank node gives the blank float; so
    // does a node that could not be read (see NodeReadFailed).
    double NodeValue(std::int32_t ix, std::int32_t iy)
    {
        return InMemory != 0 ? Columns[ix][iy] : NodeOnDisk(ix, iy);
    }

    // True once a node of the grid on disk could not be read: the first such
    // read showed "Error by reading grid", later ones show nothing and give
    // what a failed read gives (0 from Interpolate, blank from NodeValue).
    // What was computed from such a node is not a result.
    bool NodeReadFailed() const { return NodeFault; }

    // Value at (x, y) in the grid's units by `method` (TInterpMethod); any
    // other method gives 0.0. `geographic` 1: longitude/latitude in degrees,
    // whose cell arithmetic is done in arc seconds.
    double Interpolate(double x, double y, std::uint32_t method, std::uint8_t geographic);

    double InterpolateNodeMean(double x, double y, std::uint8_t geographic);
    double InterpolateInverseDistance(double x, double y, std::uint8_t geographic);
    double InterpolateBilinear(double x, double y, std::uint8_t geographic);
    double InterpolateBicubic(double x, double y, std::uint8_t geographic);
    double InterpolateBicubicSpline(double x, double y, std::uint8_t geographic);

    // Grid on disk: the four nodes of window cell (i, j) into CornerValues,
    // counting the non-missing ones in CornerCount; missing nodes (blank,
    // or outside the window) keep the preset.
    bool ReadCellCorners(std::int32_t i, std::int32_t j);
    // Grid on disk: window nodes (i0 + c, j0 + r) into WindowZ[r][c];
    // missing nodes keep the preset.
    bool ReadNodeBlock(std::int32_t i0, std::int32_t j0);

private:
    struct TNodeWindow {
        std::int32_t I0, I1, J0, J1;
    };
    struct TAxis;

    // Where the window lies in the file: its first column and row among the
    // grid's (counted from the south-west), the grid's node counts along x
    // and y, and whether the file stores x or y from the far end.
    struct TFileLayout {
        std::int32_t Col0 = 0, Row0 = 0;
        std::int32_t Cols = 0, Rows = 0;
        bool FlipX = false, FlipY = false;
        // The file's index along x (or y) of the grid's column (or row) k.
        std::int32_t FileCol(std::int32_t k) const { return FlipX ? Cols - 1 - k : k; }
        std::int32_t FileRow(std::int32_t k) const { return FlipY ? Rows - 1 - k : k; }
    };

    bool ApplyWindowRule(const std::string& path, const TGridGeometry& geometry, double xmin, double xmax, double ymin,
                         double ymax, std::int32_t margin, TNodeWindow& window);
    bool FileHoldsNodes(std::int64_t bytes);
    bool WindowFitsMemory() const;
    bool AllocateColumns();
    void CloseFile();
    void ReleaseColumns();
    bool RowsAreFileLines() const;
    bool ReadFileNodes(std::int64_t offset, void* buffer, std::size_t bytes);
    bool ReadNodeRun(std::int32_t line, std::int32_t first, std::int32_t count, float* nodes, bool* held);
    double NodeOnDisk(std::int32_t ix, std::int32_t iy);
    bool FetchCorners(std::int32_t i, std::int32_t j, double preset);
    inline double BilinearOn(const TAxis& ax, const TAxis& ay);
    bool FetchNodeWindow(double x, double y, std::uint8_t geographic, bool spline, double& px, double& py);

    std::int32_t AllocatedColumns = 0;  // columns of Columns that hold a block
    TFileLayout Layout;
    bool NodeFault = false;             // a node read from the file failed
};

// The 16 coefficients c[i][j] of t^i u^j of the bicubic polynomial on the
// unit cell from the values y, the x derivatives y1, the y derivatives y2 and
// the cross derivatives y12 at the cell's corners (counter-clockwise from the
// lower left) and the cell's sides d1 (x) and d2 (y).
void BicubicCoefficients(const double y[4], const double y1[4], const double y2[4], const double y12[4], double d1,
                         double d2, double c[4][4]);
