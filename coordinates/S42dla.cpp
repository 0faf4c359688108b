/*
 * Shares its grid shape with TS42dfi but copies in its own table.
 */
#include "coordinates/S42dla.h"

#include <cstring>

#include "coordinates/CorrectionGrid.h"

TS42dla::TS42dla()
{
    coordinates::SetGridHeader(*this, coordinates::S42GridShape);
    FillValues();
}

void TS42dla::FillValues()
{
    static_assert(sizeof(Values) == sizeof(tables::S42dlaValues), "grid and table differ in size");
    std::memcpy(Values, tables::S42dlaValues, sizeof(Values));
}

// Latitude comes first, the reverse of HelmertTransform's inputs; both are doubles, so swapped
// arguments still compile.
double TS42dla::CorrectionAt(double lat, double lon) const
{
    return coordinates::CorrectionLookup(*this, lat, lon);
}
