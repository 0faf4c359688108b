// Zone T1, the innermost zone: around each station the planar terrain model
// of radius R (the zone's outer distance) and, for an inner distance r above
// 0, the model of radius r, whose attraction is subtracted.
//
// By the polyhedral body (the method of constant density) each model is one
// closed body between the model surface and height 0, of the station's
// density; T1 is the cylinder of height |h| over the ring less NTE1. By
// triangular prisms (the method of the density grid) every model triangle is
// a prism of the density at its centroid; with constant density T1 sums the
// cap prisms (top at the computation height) less the terrain prisms, the
// same terrain correction as zone T2 by prisms gives.
#pragma once

#include "zones/PlanarStation.h"
#include "zones/ZoneFrame.h"

namespace zones {

// CYL: the vertical attraction [mGal] at the centre of its top of a vertical
// cylinder of the given radius [m] and height |h| [m], density rho [g.cm-3].
double CylinderTerm(double radius, double h, double rho);

// NTE1 and T1 at (x, y, h) from the station's closed bodies of density rho
// for the subzone from `inner` to `outer`. False when the outer body's
// computation fails: that height gets no row. When the inner body's fails,
// the inner terms count 0.
bool T1PolyhedralResult(const TPlanarModels& models, double x, double y, double h, double rho, double inner,
                        double outer, TPlanarResult& result);

// The rows of a station by the polyhedral body: one per computation height
// whose outer body could be computed; the cancel rule after every height,
// with or without its row.
TStationEnd T1PolyhedralRows(const TPlanarModels& models, double inner, double outer, const TZoneStation& station,
                             TZoneRows& rows);

// One call of CalcT1 on the frame, by the method of settings.CalcMethodT1
// (1 the polyhedral body, 0 triangular prisms). A point list that cannot be
// allocated raises std::bad_alloc, the platform's out-of-memory error.
bool RunZoneT1(const TZoneArguments& args, const TRunSettings& settings, TProgressFields& fields,
               const TProgressHooks& hooks);

}  // namespace zones
