#include "zones/CalcHeights.h"

#include <gtest/gtest.h>

#include <vector>

using zones::FillCalcHeights;

namespace {

struct HeightCase {
    const char* Name;
    bool IncrementOnly;
    double Increment;
    int PointsAround;
    std::vector<double> Expected;  // for a base height of 100 m
};

}  // namespace

TEST(CalcHeights, ListFollowsTheBoxTheIncrementAndThePointsAround)
{
    const HeightCase cases[] = {
        {"box checked: one row at hc + increment", true, 5, 3, {105}},
        {"box checked with increment 0", true, 0, 0, {100}},
        {"increment 0: one row at hc", false, 0, 4, {100}},
        {"k = 2, increment 5: lowest first, hc in the middle", false, 5, 2, {90, 95, 100, 105, 110}},
        {"k = 0, increment 5: hc then hc + increment", false, 5, 0, {100, 105}},
        {"negative increment keeps the order of i", false, -5, 1, {105, 100, 95}},
        {"negative k: no computation height", false, 5, -1, {}},
    };
    for (const HeightCase& c : cases) {
        std::vector<double> heights{1, 2, 3, 4, 5, 6, 7};
        FillCalcHeights(100, c.IncrementOnly, c.Increment, c.PointsAround, heights);
        EXPECT_EQ(heights, c.Expected) << c.Name;
        EXPECT_EQ(zones::CalcHeightCount(c.IncrementOnly, c.Increment, c.PointsAround), static_cast<int>(c.Expected.size()))
            << c.Name;
    }
}
