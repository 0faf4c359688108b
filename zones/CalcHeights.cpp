#include "zones/CalcHeights.h"

#include <stdexcept>

namespace zones {

std::string PointsAroundTooLargeMessage()
{
    return "Number of points around point of calc must not be greater than " + std::to_string(MaxPointsAround);
}

int CalcHeightCount(bool incrementOnly, double increment, int pointsAround)
{
    if (incrementOnly || increment == 0) return 1;
    if (pointsAround < 0) return 0;
    if (pointsAround == 0) return 2;
    // Checked before 2k + 1 is formed, which would overflow near INT_MAX / 2.
    if (pointsAround > MaxPointsAround)
        throw std::length_error(PointsAroundTooLargeMessage());
    return 2 * pointsAround + 1;
}

void FillCalcHeights(double hc, bool incrementOnly, double increment, int pointsAround, std::vector<double>& heights)
{
    const int count = CalcHeightCount(incrementOnly, increment, pointsAround);
    heights.resize(static_cast<std::size_t>(count));
    if (count == 0) return;  // k < 0, down to INT_MIN, whose -k would overflow
    if (incrementOnly) {
        heights[0] = hc + increment;
    } else if (increment == 0) {
        heights[0] = hc;
    } else if (pointsAround != 0) {
        // 0 < k <= MaxPointsAround here: -k and i <= k cannot overflow.
        for (int i = -pointsAround; i <= pointsAround; ++i)
            heights[static_cast<std::size_t>(pointsAround + i)] = hc + i * increment;
    } else {
        heights[0] = hc;
        heights[1] = hc + increment;
    }
}

}  // namespace zones
