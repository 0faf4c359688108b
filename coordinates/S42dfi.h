// S-42 latitude corrections: added to an S-42 Krassovsky latitude
// they give the S-42/03 latitude (degrees of latitude).
// A regular longitude/latitude grid held inside the object, filled once
// from the built-in table and only read afterwards.
#pragma once

#include <cstdint>

#include "coordinates/tables/CorrectionTables.h"

class TS42dfi {
public:
    std::int32_t NumLon;  // nodes along longitude (columns)
    std::int32_t NumLat;  // nodes along latitude (rows)
    double LonMin;        // longitude of the first column, degrees east
    double LatMin;        // latitude of the first row, degrees north
    double DLon;          // column spacing, degrees
    double DLat;          // row spacing, degrees
    // Row j (latitude LatMin + j * DLat) of NumLon values, column i
    // (longitude LonMin + i * DLon) within the row.
    double Values[tables::S42Rows][tables::S42Columns];

    // Sets the header, then fills Values.
    TS42dfi();

    // Copies the built-in values into Values.
    void FillValues();

    // Bilinear correction in degrees at a latitude and longitude in degrees.
    double CorrectionAt(double lat, double lon) const;
};
