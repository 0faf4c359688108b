// What the two template methods share: a ring of the template is cut into
// equal sectors, sector j of a ring of c sectors spanning j·d to (j+1)·d with
// d = 2 pi / c, and its point lies at the middle angle. The cosines and sines
// of the middle angles are the same for every station and height of a call,
// so they are computed once per call; a template too large for the table's
// memory computes them where they are used, with the same result.
#pragma once

#include "zones/ZoneConstants.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class TGridImport;
class TCoordinate;

namespace zones {

struct TZoneCall;

// The middle angle of sector j of angle d, as (j·d + (j+1)·d) / 2.
inline double SectorMidAngle(int j, double d) { return (j * d + (j + 1) * d) * 0.5; }

struct TCosSin {
    double Cos, Sin;
};

class TSectorAngles {
public:
    // Sectors beyond which no table is kept (16 bytes each).
    static constexpr std::size_t TableLimit = 4000000;

    // The rings' sector counts, each at least 1. The table is kept when the
    // template has no more than `tableLimit` sectors.
    void Build(const std::vector<int>& sectorCounts, std::size_t tableLimit = TableLimit);

    std::size_t SectorCount() const { return Total; }
    // The angle 2 pi / c of the sectors of ring k.
    double SectorAngle(int k) const { return Angles[static_cast<std::size_t>(k)]; }
    // The table of ring k's middle angles, or nullptr when none is kept.
    const TCosSin* Ring(int k) const
    {
        return Table.empty() ? nullptr : Table.data() + First[static_cast<std::size_t>(k)];
    }
    // Cosine and sine of the middle angle of sector j of ring k.
    static TCosSin At(const TCosSin* ring, int j, double sectorAngle)
    {
        if (ring != nullptr) return ring[j];
        const double a = SectorMidAngle(j, sectorAngle);
        return {std::cos(a), std::sin(a)};
    }

private:
    std::vector<double> Angles;
    std::vector<std::size_t> First;
    std::vector<TCosSin> Table;
    std::size_t Total = 0;
};

struct TTemplateSums {
    double Nte = 0;  // NTE: the terrain between height 0 and the surface, seen from the computation point
    double T = 0;    // T: the terrain correction, the masses between the computation point and the surface
};

// The values the templates sample per sector: heights from the elevation
// grid, and with a density grid the density at the sector's point (converted
// from the grid's type into the density grid's type).
struct TTemplateLookup {
    TGridImport* Grid = nullptr;
    std::uint32_t MethodCode = 2;
    int GridType = 0;        // coordinate type of the elevation grid (data list index)
    bool UseDensityGrid = false;
    TGridImport* DensityGrid = nullptr;
    int DensityGridType = 0;
    double ConstDensity = 1;
    TCoordinate* Engine = nullptr;

    // The density at a sector's point (x, y) in the grid's type.
    double SectorDensity(double x, double y, std::uint8_t geographic) const;
};

// The lookup of a call of the frame.
TTemplateLookup TemplateLookup(const TZoneCall& call);

// The number of template rings from a zone's width and a segment: at least
// one (a zone narrower than a segment is one ring of its whole width), at most
// the largest int.
int TemplateRingCount(double rings);

// The number of sectors of a ring from its floored quotient: at least one,
// at most the largest int (a radius absurdly large for its ring width would
// otherwise overflow the conversion).
inline int TemplateSectorCount(double sectors) { return TemplateRingCount(sectors); }

}  // namespace zones
