// Zones T31 and T32 by triangular prisms on a sphere of radius 6371001 m: for
// every computation height of a station the cells of the elevation grid
// window are cut into triangles, clipped to the zone's ring around the
// station and summed as prisms between the sphere and the terrain
// (SumPrisms, zones/SphericalPrisms.h); with a constant density the cap
// prisms up to the computation height give T = cap - NTE.
//
// A confirmed cancel inside the cell loop (or the program closing there)
// ends the call with false, which ends the whole run; the row of that
// height is not written. The cancel questions after a row and at the end of
// a station are the frame's.
#pragma once

#include "zones/SphericalPrisms.h"
#include "zones/ZoneFrame.h"

namespace zones {

// The computation height h [m] above the sphere, the station's unit vector u
// at latitude lat0 and longitude lon0 [degrees] and the computation point
// P = (R + h) u, into s.
void SetComputationPoint(TPrismSettings& s, double lat0, double lon0, double h);

// One computation height: ResetPrismBuffers, the computation point, SumPrisms;
// nte the topography sum, t the cap sum less it with a constant density (0
// with the density grid) [mGal]. False when SumPrisms was cancelled; nte and
// t are then of no use.
bool SphericalPrismSums(TPrismSettings& s, TPrismWorkspace& w, double lat0, double lon0, double h, double& nte,
                        double& t);

// One call of CalcT3Prisms on the frame; `zone` is T31Prisms or T32Prisms,
// settings.Inner and Outer the call's inner and outer distance [m].
bool RunSphericalPrisms(TZoneComputation zone, const TZoneArguments& args, const TRunSettings& settings,
                        TProgressFields& fields, const TProgressHooks& hooks);

// The same with the window's arguments inner and outer [m] in place of the
// run parameters' distances.
bool RunSphericalPrisms(TZoneComputation zone, const TZoneArguments& args, TRunSettings settings, double inner,
                        double outer, TProgressFields& fields, const TProgressHooks& hooks);

}  // namespace zones
