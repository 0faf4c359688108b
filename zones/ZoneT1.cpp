/*
 * Computes the rows of the innermost zone by one of two methods and runs them on the zone frame.
 * The frame calls back into two lambdas that share one set of model buffers: the buffers are sized
 * once per call, then refilled for each station before its heights are worked through. A station
 * whose models cannot be built gives no rows.
 */
#include "zones/ZoneT1.h"

#include "zones/KernelMath.h"
#include "zones/ZoneConstants.h"

#include <cmath>
#include <new>

namespace zones {

// The sign of h drops out, and h = 0 gives 0. With radius 3 and h = -4 the bracket is 4 + 3 - 5 =
// 2.
double CylinderTerm(double radius, double h, double rho)
{
    return (std::fabs(h) + radius - std::sqrt(Sqr(radius) + Sqr(h))) * 2 * Pi * GPrime * rho;
}

// On false, result is left unwritten.
bool T1PolyhedralResult(const TPlanarModels& models, double x, double y, double h, double rho, double inner,
                        double outer, TPlanarResult& result)
{
    double gzOuter = 0;
    if (!PolyhedronGz(models.OuterBody, x, y, h, rho, gzOuter)) return false;
    double gzInner = 0, cylInner = 0;
    if (models.HasInner && PolyhedronGz(models.InnerBody, x, y, h, rho, gzInner))
        cylInner = CylinderTerm(inner, h, rho);
    result.Nte = gzOuter - gzInner;
    // With cylinders of 10 and 3 and bodies of 9 and 3, Nte is 6 and T is (10 - 3) - 6 = 1.
    result.T = (CylinderTerm(outer, h, rho) - cylInner) - result.Nte;
    return true;
}

TStationEnd T1PolyhedralRows(const TPlanarModels& models, double inner, double outer, const TZoneStation& station,
                             TZoneRows& rows)
{
    for (double h : station.Heights) {
        TPlanarResult r;
        if (T1PolyhedralResult(models, station.Tx, station.Ty, h, station.Density, inner, outer, r)) {
            if (!rows.Row(h, r.Nte, r.T)) return TStationEnd::EndCall;
        } else if (!rows.AfterRow()) {
            return TStationEnd::EndCall;
        }
    }
    return TStationEnd::Done;
}

bool RunZoneT1(const TZoneArguments& args, const TRunSettings& settings, TProgressFields& fields,
               const TProgressHooks& hooks)
{
    // Any value but 0 means the polyhedral body. This one flag picks the models, the row routine
    // and the frame's rules, which have to agree.
    const bool polyhedral = settings.CalcMethodT1 != 0;
    const TPlanarZoneModels& zone = polyhedral ? T1PolyhedralModels : T1PrismModels;
    // Cap prisms only with constant density; with the density grid the row's
    // last column is the station's density.
    const bool caps = !settings.UseDensityGrid;
    // The lambdas hold these locals by reference, so they must outlive the RunZoneFrame call
    // below.
    TPlanarModels models;
    TPrismDensitySource density;
    TZonePart part;
    part.Prepare = [&](const TZoneCall& call) {
        // Throws because returning false would tell the frame that a message had already been
        // shown.
        if (!AllocatePlanarModels(models, call.Grid, call.Settings.Inner, call.Settings.Outer)) throw std::bad_alloc();
        density = PrismDensitySource(call, T1PrismDensity);
        return true;
    };
    part.ComputeStation = [&](const TZoneCall& call, const TZoneStation& station, TZoneRows& rows) {
        const double inner = call.Settings.Inner, outer = call.Settings.Outer;
        if (!BuildStationModels(models, call.Grid, call.MethodCode, station.Tx, station.Ty, inner, outer, zone))
            return TStationEnd::Skipped;
        if (polyhedral) return T1PolyhedralRows(models, inner, outer, station, rows);
        return PrismRows(models, density, caps, station, rows);
    };
    const auto computation = polyhedral ? TZoneComputation::T1Polyhedral : TZoneComputation::T1Prisms;
    return RunZoneFrame(ZoneRules(computation), args, settings, fields, hooks, part);
}

}  // namespace zones
