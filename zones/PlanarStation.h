// What zone T1 and zone T2 by triangular prisms share around the planar
// terrain model (zones/PlanarModel.h): the model lists of one call, the outer
// and the inner model of a station, the density of a prism, and the sums of
// the triangular prisms over a station's models.
#pragma once

#include "zones/PlanarModel.h"
#include "zones/ZoneFrame.h"

#include <cstdint>

class TCoordinate;
class TGridImport;

namespace zones {

// The model lists of one call. The point lists are allocated once, with the
// capacity of the zone's outer distance (the inner list only when the inner
// distance is above 0), and filled anew for every station; the triangulated
// models and bodies belong to the current station.
struct TPlanarModels {
    int N = 0;              // half width of the node window [grid steps], from the outer distance
    bool HasInner = false;  // an inner model is subtracted
    TModelPoints OuterPoints, InnerPoints;
    TTriangulatedModel Outer, Inner;
    TPolyhedralBody OuterBody, InnerBody;  // T1's polyhedral method only
};

// How a zone builds its two models.
struct TPlanarZoneModels {
    TModelCircle OuterCircle;
    TModelCircle InnerCircle;
    bool PolyhedralBody;  // closed bodies (T1's polyhedral method), else the triangles only
};
inline constexpr TPlanarZoneModels T1PolyhedralModels = {T1OuterCircle, T1InnerCircle, true};
inline constexpr TPlanarZoneModels T1PrismModels = {T1OuterCircle, T1InnerCircle, false};
inline constexpr TPlanarZoneModels T2PrismModels = {T2Circle, T2Circle, false};

// Sizes the point lists for the loaded grid window and the zone's distances.
// False when a list cannot be had (the caller decides what to show).
bool AllocatePlanarModels(TPlanarModels& models, const TGridImport& grid, double inner, double outer);

// The models of the station (x, y in the grid's type): the outer model points
// and model, then, when the call has an inner model, the inner ones. False
// when either cannot be built (DTRIS2's or the body's message has been
// shown): the station is skipped.
bool BuildStationModels(TPlanarModels& models, TGridImport& grid, std::uint32_t method, double x, double y,
                        double inner, double outer, const TPlanarZoneModels& zone);

// Where the prisms take their density from: one constant value, or the
// density grid at each triangle's centroid by the zone's rule.
struct TPrismDensitySource {
    TGridImport* Grid = nullptr;  // none: every prism takes Constant
    double Constant = 1;          // [g.cm-3]
    int DensityCoord = 0;         // item of cmb_densgrd
    int GridCoord = 0;            // the elevation grid's type (data list index)
    std::uint32_t Method = 2;
    TCoordinate* Engine = nullptr;
    TPrismDensityRule Rule = T2PrismDensity;

    // The density of the prism over triangle t.
    double Of(const TModelPoints& points, const TTriangulatedModel& model, int t) const;
};

// The density source of a call of the frame: the density grid when the call
// uses it, else ConstDensity.
TPrismDensitySource PrismDensitySource(const TZoneCall& call, const TPrismDensityRule& rule);

// The two results of a computation height [mGal].
struct TPlanarResult {
    double Nte = 0;  // the terrain masses from height 0 up to the model surface
    double T = 0;    // the terrain correction: the masses between the surface and the computation height
};

// Over the triangles of a model, in the corner table's order, at the point
// (x, y, h): Nte adds the terrain prism's gz; with caps, T adds the cap
// prism's gz (its top at h) less the terrain prism's.
TPlanarResult SumTrianglePrisms(const TModelPoints& points, const TTriangulatedModel& model, double x, double y,
                                double h, const TPrismDensitySource& density, bool caps);

// The prism sums of the station's outer model less those of its inner model.
TPlanarResult StationPrismSums(const TPlanarModels& models, double x, double y, double h,
                               const TPrismDensitySource& density, bool caps);

// The rows of a station by prisms, one per computation height: NTE the
// terrain sums, the second result the cap sums (with caps).
TStationEnd PrismRows(const TPlanarModels& models, const TPrismDensitySource& density, bool caps,
                      const TZoneStation& station, TZoneRows& rows);

}  // namespace zones
