/*
 * Runs the height list and its count function side by side over tables of cases, so that the two
 * must agree on how many heights a setting gives. The first test fixes the contents and order of
 * short lists. The second goes to the limit on the points around, where larger counts must throw
 * and leave the caller's list alone, and then to extreme counts that must not matter.
 */
#include "zones/CalcHeights.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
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
        // Seven old values, more than any case expects, show that the list is replaced and not
        // appended to, even when the result is empty.
        std::vector<double> heights{1, 2, 3, 4, 5, 6, 7};
        FillCalcHeights(100, c.IncrementOnly, c.Increment, c.PointsAround, heights);
        EXPECT_EQ(heights, c.Expected) << c.Name;
        EXPECT_EQ(zones::CalcHeightCount(c.IncrementOnly, c.Increment, c.PointsAround), static_cast<int>(c.Expected.size()))
            << c.Name;
    }
}

TEST(CalcHeights, AMillionPointsAroundAtMostAndNoOverflowBeyond)
{
    // The limit itself: 2 000 001 heights, hc - 10^6 * 0.5 to hc + 10^6 * 0.5.
    std::vector<double> heights;
    FillCalcHeights(100, false, 0.5, 1000000, heights);
    ASSERT_EQ(heights.size(), 2000001u);
    EXPECT_EQ(heights.front(), -499900.0);
    // The base height sits at index k, after the k heights below it. The step 0.5 is exact in
    // binary, so these comparisons need no tolerance.
    EXPECT_EQ(heights[1000000], 100.0);
    EXPECT_EQ(heights.back(), 500100.0);
    EXPECT_EQ(zones::CalcHeightCount(false, 0.5, 1000000), 2000001);

    // Above it, up to where 2k + 1 would leave int, the list is refused
    // before it is formed; the old list stays.
    for (const int k : {1000001, 1073741823, 1073741824, INT_MAX}) {
        std::vector<double> kept{1, 2, 3};
        // 2 * 1073741823 + 1 is just INT_MAX, while the next k already overflows; both must be
        // refused like 1000001.
        EXPECT_THROW(zones::CalcHeightCount(false, 1, k), std::length_error) << k;
        // Caught by hand because the message is compared too; reaching ADD_FAILURE means nothing
        // was thrown.
        try {
            FillCalcHeights(100, false, 1, k, kept);
            ADD_FAILURE() << k;
        } catch (const std::length_error& e) {
            EXPECT_STREQ(e.what(), "Number of points around point of calc must not be greater than 1000000") << k;
        }
        EXPECT_EQ(kept, (std::vector<double>{1, 2, 3})) << k;
    }

    // Counts that the list does not use are no error, and the most negative
    // count gives no height.
    const struct {
        bool IncrementOnly;
        double Increment;
        int PointsAround;
        std::vector<double> Expected;
    } unused[] = {
        {true, 5, INT_MAX, {105}},
        {false, 0, INT_MAX, {100}},
        {false, 5, INT_MIN, {}},
    };
    for (const auto& c : unused) {
        // The list still holds the 2000001 heights from above on the first round, so each call
        // must also shrink it.
        FillCalcHeights(100, c.IncrementOnly, c.Increment, c.PointsAround, heights);
        EXPECT_EQ(heights, c.Expected) << c.PointsAround;
    }
}
