#include "zones/TemplatePlane.h"

#include "grids/Gridimport.h"
#include "zones/KernelMath.h"
#include "zones/ZoneConstants.h"

#include <cmath>

namespace zones {

TPlaneTemplate LayoutPlaneTemplate(double inner, double outer, double segment, std::size_t tableLimit)
{
    const double width = outer - inner;
    const double rings = std::floor(width / segment);
    TPlaneTemplate t;
    // A zero segment divides by zero here: nothing is laid out, and the
    // raised flag is the caller's to answer (the frame turns it into its
    // error after the preparation).
    if (std::isinf(rings)) return t;
    t.Rings = TemplateRingCount(rings);
    t.Segment = width / t.Rings;
    const double s = t.Segment;
    t.Ring.reserve(static_cast<std::size_t>(t.Rings));
    t.Sectors.reserve(static_cast<std::size_t>(t.Rings));
    for (int k = 0; k < t.Rings; ++k) {
        TPlaneRing ring;
        ring.R1 = k == 0 ? inner : inner + k * s;
        ring.R2 = inner + (k + 1) * s;
        ring.Rm = (ring.R1 + ring.R2) * 0.5;
        t.Ring.push_back(ring);
        t.Sectors.push_back(TemplateSectorCount(std::floor(Pi * ring.R2 / s)));
    }
    t.Angles.Build(t.Sectors, tableLimit);
    return t;
}

namespace {

// The bracket of S(d), (r2 − r1) − (√(r2² + d²) − √(r1² + d²)), from the
// ring's width and squared radii, which the sums take once per ring.
double ColumnBracket(double width, double r1Sq, double r2Sq, double d)
{
    const double dSq = Sqr(d);
    return width - (std::sqrt(r2Sq + dSq) - std::sqrt(r1Sq + dSq));
}

}  // namespace

double AnnularSectorAttraction(double rho, double dTheta, double r1, double r2, double d)
{
    return rho * GPrime * dTheta * ColumnBracket(r2 - r1, Sqr(r1), Sqr(r2), d);
}

TTemplateSums PlaneTemplateSums(const TPlaneTemplate& tpl, const TTemplateLookup& look, double x, double y, double h)
{
    // S(d) = factor · bracket(d) with factor = rho · G' · dθ, as in
    // AnnularSectorAttraction: the ring's S(h) and its constant factor are
    // taken once per ring.
    TTemplateSums sums;
    const bool counted = h != 0;
    for (int k = 0; k < tpl.Rings; ++k) {
        const TPlaneRing& ring = tpl.Ring[static_cast<std::size_t>(k)];
        const int sectors = tpl.Sectors[static_cast<std::size_t>(k)];
        const double dTheta = tpl.Angles.SectorAngle(k);
        const TCosSin* angles = tpl.Angles.Ring(k);
        const double width = ring.R2 - ring.R1;
        const double r1Sq = Sqr(ring.R1), r2Sq = Sqr(ring.R2);
        const double bracketH = ColumnBracket(width, r1Sq, r2Sq, h);
        const double constFactor = look.ConstDensity * GPrime * dTheta;
        for (int j = 0; j < sectors; ++j) {
            const TCosSin a = TSectorAngles::At(angles, j, dTheta);
            const double px = x + ring.Rm * a.Cos;
            const double py = y + ring.Rm * a.Sin;
            double hs = look.Grid->Interpolate(px, py, look.MethodCode, 0);
            if (hs < 0) hs = 0;
            double factor = constFactor;
            if (look.UseDensityGrid) factor = look.SectorDensity(px, py, 0) * GPrime * dTheta;
            if (counted) {
                const double sd = factor * ColumnBracket(width, r1Sq, r2Sq, h - hs);
                sums.T += sd;
                sums.Nte += factor * bracketH - sd;
            }
        }
    }
    return sums;
}

bool RunTemplatePlane(const TZoneArguments& args, const TRunSettings& settings, TProgressFields& fields,
                      const TProgressHooks& hooks)
{
    TPlaneTemplate tpl;
    TTemplateLookup look;
    TZonePart part;
    part.Prepare = [&](const TZoneCall& call) {
        tpl = LayoutPlaneTemplate(call.Settings.Inner, call.Settings.Outer, call.Args.Segment);
        look = TemplateLookup(call);
        return true;
    };
    part.ComputeStation = [&](const TZoneCall&, const TZoneStation& station, TZoneRows& rows) {
        for (double h : station.Heights) {
            const TTemplateSums sums = PlaneTemplateSums(tpl, look, station.Tx, station.Ty, h);
            if (!rows.Row(h, sums.Nte, sums.T)) return TStationEnd::EndCall;
        }
        return TStationEnd::Done;
    };
    return RunZoneFrame(ZoneRules(TZoneComputation::T2Template), args, settings, fields, hooks, part);
}

}  // namespace zones
