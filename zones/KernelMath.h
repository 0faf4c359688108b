// Small helpers of the gravity kernels.
#pragma once

namespace zones {

// 1 for x > 0, -1 for x < 0, 0 otherwise (also for a NaN).
inline int Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

inline double Sqr(double x) { return x * x; }

}  // namespace zones
