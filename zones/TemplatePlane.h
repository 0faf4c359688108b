// Zone T2 by the template method: the ring between the inner and the outer
// distance around the station is cut into n rings of equal width, ring k into
// about pi·r2/s sectors, and every sector is a vertical annular-sector column
// from height 0 up to the terrain at its mean radius and middle angle.
#pragma once

#include "zones/TemplateSectors.h"
#include "zones/ZoneFrame.h"

#include <vector>

namespace zones {

struct TPlaneRing {
    double R1, R2, Rm;  // inner, outer and mean radius [m]
};

// The template of one call, the same for every station.
struct TPlaneTemplate {
    int Rings = 0;
    double Segment = 0;  // the adjusted segment: the zone's width / Rings
    std::vector<TPlaneRing> Ring;
    std::vector<int> Sectors;  // per ring: floor(pi·r2 / s), at least 1
    TSectorAngles Angles;
};

// n = floor((outer − inner) / segment) rings of width (outer − inner) / n;
// a zone narrower than one segment gives one ring of its whole width.
// Radii are computed from the ring's number, not by adding up. A zero
// segment lays out no ring; like any other floating-point flag it raises, it
// is left for the caller to test.
TPlaneTemplate LayoutPlaneTemplate(double inner, double outer, double segment,
                                   std::size_t tableLimit = TSectorAngles::TableLimit);

// S(d): the vertical attraction [mGal] at the station of an annular-sector
// column of density rho [g.cm-3], angle dTheta [rad], radii r1 < r2 [m] and
// height |d| [m], one of whose faces lies at the station's level.
double AnnularSectorAttraction(double rho, double dTheta, double r1, double r2, double d);

// NTE2 and T2 at the computation height h above the station (x, y) in the
// grid's type. A height of exactly 0 gives 0 for both.
TTemplateSums PlaneTemplateSums(const TPlaneTemplate& tpl, const TTemplateLookup& look, double x, double y,
                                double h);

// One call of CalcT2 on the frame (T2 by the template method).
bool RunTemplatePlane(const TZoneArguments& args, const TRunSettings& settings, TProgressFields& fields,
                      const TProgressHooks& hooks);

}  // namespace zones
