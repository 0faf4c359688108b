/*
 * Computes the rows of a T2 call by handing the zone frame two callbacks. The first allocates the
 * planar models and chooses the density source; the second rebuilds the models around a station
 * and passes them to PrismRows. Both work on the same locals, so the preparation has to run before
 * the first station.
 */
#include "zones/T2Prisms.h"

#include "platform/Dialogs.h"
#include "zones/PlanarStation.h"

namespace zones {

const char* const ModelMemoryMessage = "Not enough memory for model";

bool RunT2Prisms(const TZoneArguments& args, const TRunSettings& settings, TProgressFields& fields,
                 const TProgressHooks& hooks)
{
    // Cap prisms only with constant density; with the density grid the row's
    // last column is the station's density.
    const bool caps = !settings.UseDensityGrid;
    // Captured by reference below, so these have to stay alive until RunZoneFrame returns.
    TPlanarModels models;
    TPrismDensitySource density;
    TZonePart part;
    part.Prepare = [&](const TZoneCall& call) {
        if (!AllocatePlanarModels(models, call.Grid, call.Settings.Inner, call.Settings.Outer)) {
            platform::ShowMessage(ModelMemoryMessage);
            return false;
        }
        density = PrismDensitySource(call, T2PrismDensity);
        return true;
    };
    part.ComputeStation = [&](const TZoneCall& call, const TZoneStation& station, TZoneRows& rows) {
        if (!BuildStationModels(models, call.Grid, call.MethodCode, station.Tx, station.Ty, call.Settings.Inner,
                                call.Settings.Outer, T2PrismModels))
            return TStationEnd::Skipped;
        return PrismRows(models, density, caps, station, rows);
    };
    return RunZoneFrame(ZoneRules(TZoneComputation::T2Prisms), args, settings, fields, hooks, part);
}

}  // namespace zones
