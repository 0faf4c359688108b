// Shape and bilinear lookup shared by the four correction grids (TJTSKdfi,
// TJTSKdla, TS42dfi, TS42dla). Each grid is a plain class with the same
// public fields; these helpers work on any of them.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "coordinates/tables/CorrectionTables.h"

namespace coordinates {

// Header of a correction grid: node counts, first node and spacing, degrees.
struct TCorrectionGridShape {
    std::int32_t NumLon;
    std::int32_t NumLat;
    double LonMin;
    double LatMin;
    double DLon;
    double DLat;
};

// S-JTSK pair: 16.8 .. 22.55 E, 47.7 .. 49.65 N, 0.025 degrees both ways.
inline constexpr TCorrectionGridShape JtskGridShape{tables::JtskColumns, tables::JtskRows,
                                                    16.8, 47.7, 0.025, 0.025};
// S-42 pair: 16.4 .. 22.8 E, 47.6 .. 49.7 N; the rows are 0.0168 degrees apart.
inline constexpr TCorrectionGridShape S42GridShape{tables::S42Columns, tables::S42Rows,
                                                   16.4, 47.6, 0.025, 0.0168};

// Sets the header fields of a grid, in field order.
template <class TGrid>
void SetGridHeader(TGrid& grid, const TCorrectionGridShape& shape)
{
    grid.NumLon = shape.NumLon;
    grid.NumLat = shape.NumLat;
    grid.LonMin = shape.LonMin;
    grid.LatMin = shape.LatMin;
    grid.DLon = shape.DLon;
    grid.DLat = shape.DLat;
}

// Index of the cell that holds a point, from the quotient (offset / spacing):
// its floor, clamped to 0 .. nodes - 2 so that the cell always lies inside the
// grid. The clamp is done before the conversion to int, so a point far
// outside (or a NaN, which goes to cell 0) never converts an out-of-range
// double.
inline int CellIndex(double quotient, std::int32_t nodes)
{
    const double cell = std::floor(quotient);
    const std::int32_t last = nodes - 2;
    if (!(cell >= 0.0)) {
        return 0;
    }
    if (cell > static_cast<double>(last)) {
        return last;
    }
    return static_cast<int>(cell);
}

// Bilinear correction at (lat, lon) in degrees. Only the cell index is
// clamped; the fractions t and u are not, so outside the grid the surface of
// the nearest edge or corner cell is continued linearly. The row length is
// the grid's own array dimension (equal to its NumLon).
template <class TGrid>
double CorrectionLookup(const TGrid& grid, double lat, double lon)
{
    using TValues = std::remove_cvref_t<decltype(grid.Values)>;
    static_assert(std::rank_v<TValues> == 2, "Values is a rows x columns array");

    const int i = CellIndex((lon - grid.LonMin) / grid.DLon, grid.NumLon);
    const int j = CellIndex((lat - grid.LatMin) / grid.DLat, grid.NumLat);

    const double lon0 = grid.LonMin + i * grid.DLon;
    const double lon1 = grid.LonMin + (i + 1) * grid.DLon;
    const double lat0 = grid.LatMin + j * grid.DLat;
    const double lat1 = grid.LatMin + (j + 1) * grid.DLat;

    const double t = (lon - lon0) / (lon1 - lon0);
    const double u = (lat - lat0) / (lat1 - lat0);

    const double a = grid.Values[j][i];
    const double b = grid.Values[j][i + 1];
    const double c = grid.Values[j + 1][i + 1];
    const double d = grid.Values[j + 1][i];

    return (1 - t) * (1 - u) * a + t * (1 - u) * b + t * u * c + (1 - t) * u * d;
}

}  // namespace coordinates
