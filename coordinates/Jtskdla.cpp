/*
 * Pairs the same grid shape as TJTSKdfi with a different value table, loaded at construction.
 */
#include "coordinates/Jtskdla.h"

#include <cstring>

#include "coordinates/CorrectionGrid.h"

TJTSKdla::TJTSKdla()
{
    coordinates::SetGridHeader(*this, coordinates::JtskGridShape);
    FillValues();
}

void TJTSKdla::FillValues()
{
    // Compares total bytes only, so swapped row and column counts would still pass.
    static_assert(sizeof(Values) == sizeof(tables::JtskdlaValues), "grid and table differ in size");
    std::memcpy(Values, tables::JtskdlaValues, sizeof(Values));
}

double TJTSKdla::CorrectionAt(double lat, double lon) const
{
    return coordinates::CorrectionLookup(*this, lat, lon);
}
