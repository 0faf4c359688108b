// Zone T2 by triangular prisms: around each station the planar terrain model
// of the outer distance and, for an inner distance above 0, the model of the
// inner distance; a vertical prism over every model triangle, from height 0
// to the model surface (terrain prism) and, with constant density, to the
// computation height (cap prism). NTE2 sums the terrain prisms, T2 the cap
// prisms less the terrain prisms, the inner model's sums subtracted.
#pragma once

#include "zones/ZoneFrame.h"

namespace zones {

// Shown when the point lists of the call cannot be allocated.
extern const char* const ModelMemoryMessage;

// One call of CalcT2Prisms on the frame.
bool RunT2Prisms(const TZoneArguments& args, const TRunSettings& settings, TProgressFields& fields,
                 const TProgressHooks& hooks);

}  // namespace zones
