#include "platform/FloatingPoint.h"

#include <cfenv>

namespace platform {

namespace {
constexpr int kWatched = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;
}

void ClearFloatingPointErrors() { std::feclearexcept(kWatched); }

bool FloatingPointErrorRaised() { return std::fetestexcept(kWatched) != 0; }

void RaiseFloatingPointErrors()
{
    const int raised = std::fetestexcept(kWatched);
    if (raised == 0) return;
    std::feclearexcept(kWatched);
    if (raised & FE_DIVBYZERO) throw EZeroDivide();
    if (raised & FE_OVERFLOW) throw EOverflow();
    throw EInvalidOp();
}

TFloatingPointFlagsKept::TFloatingPointFlagsKept() : Before(std::fetestexcept(kWatched)) {}

TFloatingPointFlagsKept::~TFloatingPointFlagsKept()
{
    // Testing the flags is cheap; clearing and raising them reloads the
    // floating-point environment, so it is done only when they changed.
    if (std::fetestexcept(kWatched) == Before) return;
    std::feclearexcept(kWatched);
    if (Before != 0) std::feraiseexcept(Before);
}

}  // namespace platform
