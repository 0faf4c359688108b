/*
 * Tabulates the sector angles of a template, samples density at a sector's point and bounds ring
 * and sector counts before they become int.
 */
#include "zones/TemplateSectors.h"

#include "grids/Gridimport.h"
#include "zones/DataFile.h"
#include "zones/ZoneFrame.h"

#include <climits>

namespace zones {

void TSectorAngles::Build(const std::vector<int>& sectorCounts, std::size_t tableLimit)
{
    Angles.clear();
    First.clear();
    Table.clear();
    Total = 0;
    for (int c : sectorCounts) {
        Angles.push_back(TwoPi / c);
        // Offset of the ring's first entry in the flat table: counts 3 and 5 give offsets 0 and 3,
        // Total 8.
        First.push_back(Total);
        Total += static_cast<std::size_t>(c);
    }
    // With the table left empty, Ring returns nullptr and At computes the angle on demand.
    if (Total > tableLimit) return;
    Table.reserve(Total);
    for (std::size_t k = 0; k < sectorCounts.size(); ++k)
        for (int j = 0; j < sectorCounts[k]; ++j) Table.push_back(At(nullptr, j, Angles[k]));
}

double TTemplateLookup::SectorDensity(double x, double y, std::uint8_t geographic) const
{
    double dx, dy;
    ToDensityType(*Engine, GridType, DensityGridType, x, y, dx, dy);
    return DensityGrid->Interpolate(dx, dy, MethodCode, geographic);
}

TTemplateLookup TemplateLookup(const TZoneCall& call)
{
    TTemplateLookup look;
    look.Grid = &call.Grid;
    look.MethodCode = call.MethodCode;
    look.GridType = call.TargetType;
    look.UseDensityGrid = call.Settings.UseDensityGrid;
    look.DensityGrid = call.Settings.DensityGrid;
    look.DensityGridType = call.Settings.DensityGridType;
    look.ConstDensity = call.Settings.ConstDensity;
    look.Engine = &call.Coordinates;
    return look;
}

int TemplateRingCount(double rings)
{
    // The negated test also sends NaN to 1. The upper bound precedes the cast because converting
    // an out-of-range double to int is undefined.
    if (!(rings >= 1)) return 1;
    if (rings >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(rings);
}

}  // namespace zones
