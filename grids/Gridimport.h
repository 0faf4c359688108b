// One regular grid of float nodes read from a Surfer 6 binary or a Geosoft
// DOS grid file, whole or as a window of nodes with a margin, held in memory
// or read from the open file on demand, and sampled at any point by one of
// five interpolation methods.
//
// Use: construct, LoadGrid once, read the description (and Columns when
// InMemory is 1), call Interpolate, destroy. When the grid stays on disk,
// XMin, YMin, NumCols and NumRows describe the whole file, not the window.
#pragma once

#include "grids/Spline.h"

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
    float** Columns = nullptr;    // Columns[ix][iy], row 0 at YMin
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

    // Value at (x, y) in the grid's units by `method` (TInterpMethod); any
    // other method gives 0.0. `geographic` 1: longitude/latitude in degrees,
    // whose cell arithmetic is done in arc seconds.
    double Interpolate(double x, double y, std::uint32_t method, std::uint8_t geographic);

    double InterpolateNodeMean(double x, double y, std::uint8_t geographic);
    double InterpolateInverseDistance(double x, double y, std::uint8_t geographic);
    double InterpolateBilinear(double x, double y, std::uint8_t geographic);
    double InterpolateBicubic(double x, double y, std::uint8_t geographic);
    double InterpolateBicubicSpline(double x, double y, std::uint8_t geographic);

    // Grid on disk: the four nodes of cell (i, j) into CornerValues, counting
    // the non-missing ones in CornerCount; missing nodes keep the preset.
    bool ReadCellCorners(std::int32_t i, std::int32_t j);
    // Grid on disk: nodes (i0 + c, j0 + r) into WindowZ[r][c]; missing nodes
    // keep the preset.
    bool ReadNodeBlock(std::int32_t i0, std::int32_t j0);

private:
    struct TNodeWindow {
        std::int32_t I0, I1, J0, J1;
    };
    enum TPlacement { HeldInMemory, LeftOnDisk, FileTooShort };
    struct TAxis;

    bool ApplyWindowRule(const std::string& path, const TGridGeometry& geometry, double xmin, double xmax, double ymin,
                         double ymax, std::int32_t margin, TNodeWindow& window);
    void KeepOnDisk(const TGridGeometry& geometry);
    bool WindowFitsMemory() const;
    bool AllocateColumns();
    TPlacement PlaceWindow(const TGridGeometry& geometry, std::int64_t windowEnd);
    void CloseFile();
    void ReleaseColumns();
    bool RowsAreFileLines() const;
    bool ReadLineRun(std::int32_t line, std::int32_t first, std::int32_t count, double* values, bool* present) const;
    bool FetchCorners(std::int32_t i, std::int32_t j, double preset);
    inline double BilinearOn(const TAxis& ax, const TAxis& ay);
    bool FetchNodeWindow(double x, double y, std::uint8_t geographic, bool spline, double& px, double& py);

    std::int32_t AllocatedColumns = 0;  // columns of Columns that hold a block
};

// The 16 coefficients c[i][j] of t^i u^j of the bicubic polynomial on the
// unit cell from the values y, the x derivatives y1, the y derivatives y2 and
// the cross derivatives y12 at the cell's corners (counter-clockwise from the
// lower left) and the cell's sides d1 (x) and d2 (y).
void BicubicCoefficients(const double y[4], const double y1[4], const double y2[4], const double y12[4], double d1,
                         double d2, double c[4][4]);
