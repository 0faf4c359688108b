/*
 * Copies a built-in correction table into the object at construction, so CorrectionAt needs no
 * further setup.
 */
#include "coordinates/Jtskdfi.h"

#include <cstring>

#include "coordinates/CorrectionGrid.h"

TJTSKdfi::TJTSKdfi()
{
    coordinates::SetGridHeader(*this, coordinates::JtskGridShape);
    FillValues();
}

void TJTSKdfi::FillValues()
{
    // Equal byte counts keep the copy below inside both arrays.
    static_assert(sizeof(Values) == sizeof(tables::JtskdfiValues), "grid and table differ in size");
    std::memcpy(Values, tables::JtskdfiValues, sizeof(Values));
}

double TJTSKdfi::CorrectionAt(double lat, double lon) const
{
    return coordinates::CorrectionLookup(*this, lat, lon);
}
