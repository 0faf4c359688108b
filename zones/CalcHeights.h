// The list of computation heights of a station: its length is fixed for a
// whole call of a zone computation by the zone's "Calc only Increment" box,
// the increment and the number of points around the station.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zones {

// The most points above and below a station: 2k + 1 heights then stay far
// inside int, the list takes 16 MB at most (made on any machine the program
// runs on), and it spans +-1000 km at an increment of 1 m or +-10 km at 1 cm,
// far beyond any profile that a relief model serves.
inline constexpr int MaxPointsAround = 1000000;

// "Number of points around point of calc must not be greater than 1000000":
// the run's answer to a larger k, and the message of the error below.
std::string PointsAroundTooLargeMessage();

// Number of computation heights per station: 1 with the box checked or a zero
// increment; 2k + 1 for k = pointsAround != 0 (none when k < 0); 2 for k = 0.
// A k above MaxPointsAround raises std::length_error with that message.
int CalcHeightCount(bool incrementOnly, double increment, int pointsAround);

// Fills `heights` (resized to CalcHeightCount) from the base height hc:
// box checked: hc + increment; zero increment: hc; k != 0: hc + i * increment
// for i = -k ... k, lowest first; k = 0: hc, then hc + increment.
void FillCalcHeights(double hc, bool incrementOnly, double increment, int pointsAround, std::vector<double>& heights);

}  // namespace zones
