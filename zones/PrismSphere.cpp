#include "zones/PrismSphere.h"

#include "zones/ZoneConstants.h"

namespace zones {

void SetComputationPoint(TPrismSettings& s, double lat0, double lon0, double h)
{
    s.Hc = h;
    SphereUnitVector(lat0, lon0, s.U);
    for (int k = 0; k < 3; ++k) s.P[k] = (s.R + h) * s.U[k];
}

bool SphericalPrismSums(TPrismSettings& s, TPrismWorkspace& w, double lat0, double lon0, double h, double& nte,
                        double& t)
{
    ResetPrismBuffers(w, s);
    SetComputationPoint(s, lat0, lon0, h);
    double topo, cap;
    if (!SumPrisms(s, w, topo, cap)) return false;
    // The sums are in mGal already: nothing is scaled here.
    nte = topo;
    t = s.UseDensityGrid ? 0 : cap - topo;
    return true;
}

bool RunSphericalPrisms(TZoneComputation zone, const TZoneArguments& args, const TRunSettings& settings,
                        TProgressFields& fields, const TProgressHooks& hooks)
{
    // The workspace has fixed room for one cell: nothing is allocated per
    // cell, and it lives for the call.
    TPrismWorkspace w;
    TPrismSettings s;
    TZonePart part;
    part.Prepare = [&](const TZoneCall& call) {
        s.Grid = &call.Grid;
        s.Method = call.MethodCode;
        s.R = SphereRadius;
        s.G = GravitationalConstant;
        s.PsiIn = call.Settings.Inner / SphereRadius;
        s.PsiOut = call.Settings.Outer / SphereRadius;
        s.Density = call.Settings.ConstDensity;
        for (TPrismSlot& slot : w.Slots) slot.Density = call.Settings.ConstDensity;
        // A density grid of the user type is refused by the frame before
        // the scan: every other type is reached from ETRS89.
        s.UseDensityGrid = call.Settings.UseDensityGrid;
        s.DensityGrid = call.Settings.DensityGrid;
        s.DensityGridCoord = call.Settings.DensityGridType;
        s.Coordinate = &call.Coordinates;
        // Looked at after every cell: Yes to the question, or the program
        // closing, ends the sum.
        s.CancelRequested = &fields.CancelRequested;
        s.AbortRequested = &fields.AbortRequested;
        return true;
    };
    part.ComputeStation = [&](const TZoneCall&, const TZoneStation& station, TZoneRows& rows) {
        s.Density = station.Density;
        for (double h : station.Heights) {
            double nte, t;
            if (!SphericalPrismSums(s, w, station.Ty, station.Tx, h, nte, t)) return TStationEnd::FailCall;
            if (!rows.Row(h, nte, t)) return TStationEnd::EndCall;
        }
        return TStationEnd::Done;
    };
    return RunZoneFrame(ZoneRules(zone), args, settings, fields, hooks, part);
}

bool RunSphericalPrisms(TZoneComputation zone, const TZoneArguments& args, TRunSettings settings, double inner,
                        double outer, TProgressFields& fields, const TProgressHooks& hooks)
{
    settings.Inner = inner;
    settings.Outer = outer;
    return RunSphericalPrisms(zone, args, settings, fields, hooks);
}

}  // namespace zones
