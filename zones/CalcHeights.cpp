#include "zones/CalcHeights.h"

namespace zones {

int CalcHeightCount(bool incrementOnly, double increment, int pointsAround)
{
    if (incrementOnly || increment == 0) return 1;
    if (pointsAround != 0) return pointsAround > 0 ? 2 * pointsAround + 1 : 0;
    return 2;
}

void FillCalcHeights(double hc, bool incrementOnly, double increment, int pointsAround, std::vector<double>& heights)
{
    heights.resize(static_cast<std::size_t>(CalcHeightCount(incrementOnly, increment, pointsAround)));
    if (incrementOnly) {
        heights[0] = hc + increment;
    } else if (increment == 0) {
        heights[0] = hc;
    } else if (pointsAround != 0) {
        for (int i = -pointsAround; i <= pointsAround; ++i) heights[static_cast<std::size_t>(pointsAround + i)] = hc + i * increment;
    } else {
        heights[0] = hc;
        heights[1] = hc + increment;
    }
}

}  // namespace zones
