// Any of the seven computations called through its entry point of the zone
// core, as its progress window calls it: for the tests and benchmarks that
// run every computation alike.
#pragma once

#include "zones/PrismSphere.h"
#include "zones/T2Prisms.h"
#include "zones/TemplatePlane.h"
#include "zones/TemplateSphere.h"
#include "zones/ZoneFrame.h"
#include "zones/ZoneT1.h"

namespace zonetest {

// The eight computations (T1 by either method), in the order of their enum.
inline constexpr zones::TZoneComputation AllComputations[] = {
    zones::TZoneComputation::T1Prisms,    zones::TZoneComputation::T1Polyhedral,
    zones::TZoneComputation::T2Template,  zones::TZoneComputation::T2Prisms,
    zones::TZoneComputation::T31Template, zones::TZoneComputation::T31Prisms,
    zones::TZoneComputation::T32Template, zones::TZoneComputation::T32Prisms};

// A computation's name in test messages.
inline const char* ComputationName(zones::TZoneComputation c)
{
    static const char* const names[] = {"T1 prisms",    "T1 polyhedral", "T2 template",  "T2 prisms",
                                        "T31 template", "T31 prisms",    "T32 template", "T32 prisms"};
    return names[static_cast<int>(c)];
}

// T1 by either method goes through RunZoneT1, which picks the method from
// settings.CalcMethodT1.
inline bool RunComputation(zones::TZoneComputation computation, const zones::TZoneArguments& args,
                           const zones::TRunSettings& settings, zones::TProgressFields& fields,
                           const zones::TProgressHooks& hooks)
{
    using C = zones::TZoneComputation;
    switch (computation) {
    case C::T1Prisms:
    case C::T1Polyhedral: return zones::RunZoneT1(args, settings, fields, hooks);
    case C::T2Template: return zones::RunTemplatePlane(args, settings, fields, hooks);
    case C::T2Prisms: return zones::RunT2Prisms(args, settings, fields, hooks);
    case C::T31Template:
    case C::T32Template: return zones::RunTemplateSphere(computation, args, settings, fields, hooks);
    case C::T31Prisms:
    case C::T32Prisms: break;
    }
    return zones::RunSphericalPrisms(computation, args, settings, fields, hooks);
}

}  // namespace zonetest
