/*
 * Loads the grid at construction; lookups are const and leave it unchanged.
 */
#include "coordinates/S42dfi.h"

#include <cstring>

#include "coordinates/CorrectionGrid.h"

TS42dfi::TS42dfi()
{
    coordinates::SetGridHeader(*this, coordinates::S42GridShape);
    FillValues();
}

void TS42dfi::FillValues()
{
    static_assert(sizeof(Values) == sizeof(tables::S42dfiValues), "grid and table differ in size");
    // The flat table must run row by row, NumLon values per latitude, to match
    // Values[row][column].
    std::memcpy(Values, tables::S42dfiValues, sizeof(Values));
}

double TS42dfi::CorrectionAt(double lat, double lon) const
{
    return coordinates::CorrectionLookup(*this, lat, lon);
}
