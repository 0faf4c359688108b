/*
 * Turns a station's planar models into terrain sums at each of its heights. AllocatePlanarModels
 * runs first and fixes N and HasInner, which the later steps read from the shared TPlanarModels.
 * BuildStationModels then refills that structure for a station, and PrismRows sums its prisms
 * height by height and passes the results on as rows. The models don't depend on the computation
 * height, so one build serves all heights of a station.
 */
#include "zones/PlanarStation.h"

#include "grids/Gridimport.h"

namespace zones {

bool AllocatePlanarModels(TPlanarModels& models, const TGridImport& grid, double inner, double outer)
{
    models.N = ModelGridSteps(outer, grid.DX, grid.DY);
    models.HasInner = inner > 0;
    // The inner list gets the outer capacity because its points are later gathered over the same
    // window of N steps.
    const std::size_t capacity = ModelPointCapacity(models.N);
    if (!AllocateModelPoints(models.OuterPoints, capacity)) return false;
    return !models.HasInner || AllocateModelPoints(models.InnerPoints, capacity);
}

// After false the structure may still hold the previous station's inner model, so it must not be
// summed.
bool BuildStationModels(TPlanarModels& models, TGridImport& grid, std::uint32_t method, double x, double y,
                        double inner, double outer, const TPlanarZoneModels& zone)
{
    ModelPoints(grid, x, y, outer, models.N, method, zone.OuterCircle, models.OuterPoints);
    if (!BuildTerrainModel(models.OuterPoints, zone.PolyhedralBody, false, models.Outer, models.OuterBody))
        return false;
    if (!models.HasInner) return true;
    ModelPoints(grid, x, y, inner, models.N, method, zone.InnerCircle, models.InnerPoints);
    return BuildTerrainModel(models.InnerPoints, zone.PolyhedralBody, true, models.Inner, models.InnerBody);
}

double TPrismDensitySource::Of(const TModelPoints& points, const TTriangulatedModel& model, int t) const
{
    // Engine is dereferenced only past this test, so a constant source may leave it null.
    if (Grid == nullptr) return Constant;
    return TrianglePrismDensity(points, model, t, *Grid, DensityCoord, GridCoord, Method, *Engine, Rule);
}

TPrismDensitySource PrismDensitySource(const TZoneCall& call, const TPrismDensityRule& rule)
{
    TPrismDensitySource d;
    if (call.Settings.UseDensityGrid) d.Grid = call.Settings.DensityGrid;
    d.Constant = call.Settings.ConstDensity;
    d.DensityCoord = call.Settings.DensityGridType;
    // The station's type, as for the station's own density: the user grid
    // item of the grid list is the user type here.
    d.GridCoord = call.TargetType;
    d.Method = call.MethodCode;
    // Only the address is kept, so the source must not outlive the coordinates it points to.
    d.Engine = &call.Coordinates;
    d.Rule = rule;
    return d;
}

TPlanarResult SumTrianglePrisms(const TModelPoints& points, const TTriangulatedModel& model, double x, double y,
                                double h, const TPrismDensitySource& density, bool caps)
{
    TPlanarResult sums;
    TTrianglePrism prism;
    for (int t = 0; t < model.TriangleCount; ++t) {
        const double rho = density.Of(points, model, t);
        double gt = 0;
        BuildTrianglePrism(points, model, t, true, h, prism);
        PolyhedronGz(prism, x, y, h, rho, gt);
        if (caps) {
            double gc = 0;
            BuildTrianglePrism(points, model, t, false, h, prism);
            PolyhedronGz(prism, x, y, h, rho, gc);
            // With gt = 12 and gc = 15, T grows by 3 and Nte by 12.
            sums.T += gc - gt;
        }
        sums.Nte += gt;
    }
    return sums;
}

TPlanarResult StationPrismSums(const TPlanarModels& models, double x, double y, double h,
                               const TPrismDensitySource& density, bool caps)
{
    TPlanarResult sums = SumTrianglePrisms(models.OuterPoints, models.Outer, x, y, h, density, caps);
    if (models.HasInner) {
        const TPlanarResult inner = SumTrianglePrisms(models.InnerPoints, models.Inner, x, y, h, density, caps);
        // The outer model also covers the inner area, so subtracting leaves the ring between the
        // two distances: 40 outer less 15 inner gives 25.
        sums.Nte -= inner.Nte;
        if (caps) sums.T -= inner.T;
    }
    return sums;
}

TStationEnd PrismRows(const TPlanarModels& models, const TPrismDensitySource& density, bool caps,
                      const TZoneStation& station, TZoneRows& rows)
{
    for (double h : station.Heights) {
        const TPlanarResult r = StationPrismSums(models, station.Tx, station.Ty, h, density, caps);
        // A refused row ends the whole call, leaving the remaining heights uncomputed. Without
        // caps r.T is 0.
        if (!rows.Row(h, r.Nte, r.T)) return TStationEnd::EndCall;
    }
    return TStationEnd::Done;
}

}  // namespace zones
