// The S-JTSK latitude grid answers the stated lookups through its own class:
// nodes, a node line that falls into the cell below, a point inside a cell
// and points outside the grid on both sides.
#include "coordinates/Jtskdfi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(StatedCorrections, SJtskLatitudeLookups)
{
    auto grid = std::make_unique<TJTSKdfi>();
    struct Case {
        double lat, lon, expected, tolerance;
    };
    const Case cases[] = {
        {47.7, 16.8, 1.9265836215254e-07, 0.0},            // first node, exactly
        {49.65, 22.55, 3.9583469515492e-06, 1e-17},        // last node, t = u = 1 of cell (229, 77)
        {48.5, 19.0, -3.1874985779723e-06, 1e-18},         // node (88, 32) read from cell (87, 31)
        {48.1234, 17.5678, -2.2261922e-06, 5e-14},         // inside cell (30, 16)
        {47.6, 16.7, 7.5875805e-07, 5e-15},                // south-west, t = u = -4
        {50.0, 23.0, 3.2237872e-06, 5e-14},                // north-east, t = 19, u = 15
    };
    for (const Case& c : cases)
        EXPECT_NEAR(grid->CorrectionAt(c.lat, c.lon), c.expected, c.tolerance) << c.lat << ", " << c.lon;
    EXPECT_EQ(grid->CorrectionAt(47.7, 16.8), grid->Values[0][0]);
}
