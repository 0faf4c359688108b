// The list of computation heights of a station: its length is fixed for a
// whole call of a zone computation by the zone's "Calc only Increment" box,
// the increment and the number of points around the station.
#pragma once

#include <cstddef>
#include <vector>

namespace zones {

// Number of computation heights per station: 1 with the box checked or a zero
// increment; 2k + 1 for k = pointsAround != 0 (none when k < 0); 2 for k = 0.
int CalcHeightCount(bool incrementOnly, double increment, int pointsAround);

// Fills `heights` (resized to CalcHeightCount) from the base height hc:
// box checked: hc + increment; zero increment: hc; k != 0: hc + i * increment
// for i = -k ... k, lowest first; k = 0: hc, then hc + increment.
void FillCalcHeights(double hc, bool incrementOnly, double increment, int pointsAround, std::vector<double>& heights);

}  // namespace zones
