// Integer and real helpers, the point sort and the permutation routines.
#include "triangulation/Triangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {

struct IntCase {
    int a, b, c, expected;
};

TEST(IntegerHelpers, IntWrapWrapsCyclicallyEitherWayRound)
{
    const IntCase cases[] = {
        {0, 1, 3, 3},  {4, 1, 3, 1},  {2, 1, 3, 2},   {-5, 1, 3, 1}, {1, 1, 3, 1},
        {3, 1, 3, 3},  {0, 3, 1, 3},  {4, 3, 1, 1},   {-5, 3, 1, 1}, {7, 5, 5, 5},
        {-9, 5, 5, 5}, {10, 0, 9, 0}, {-1, 0, 9, 9},  {25, -2, 2, 0},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(IntWrap(c.a, c.b, c.c), c.expected) << c.a << " in " << c.b << ".." << c.c;
}

TEST(IntegerHelpers, IntModPositiveLiesInZeroToDivisor)
{
    const IntCase cases[] = {
        {-7, 3, 0, 2}, {7, -3, 0, 1}, {-7, -3, 0, 2}, {7, 3, 0, 1}, {-6, 3, 0, 0}, {0, 5, 0, 0},
        // Extremes: INT_MIN / -1 overflows in int; |INT_MIN| is 2^31.
        {INT_MIN, -1, 0, 0}, {-7, INT_MIN, 0, 2147483641}, {INT_MAX, INT_MIN, 0, INT_MAX},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(IntModPositive(c.a, c.b), c.expected) << c.a << " mod " << c.b;
}

TEST(IntegerHelpers, SignMaxMin)
{
    EXPECT_EQ(IntSign(0), 1);
    EXPECT_EQ(IntSign(-3), -1);
    EXPECT_EQ(IntSign(8), 1);
    EXPECT_EQ(IntMax(-2, 5), 5);
    EXPECT_EQ(IntMax(5, -2), 5);
    EXPECT_EQ(IntMin(-2, 5), -2);
    EXPECT_EQ(IntMin(5, -2), -2);
    EXPECT_EQ(RealMax(1.5, -2.0), 1.5);
    EXPECT_EQ(RealMax(-2.0, 1.5), 1.5);
}

TEST(IntegerHelpers, MachineEpsilonIsTheExtendedSpacingNotTheDoubleOne)
{
    EXPECT_EQ(MachineEpsilon(), std::ldexp(1.0, -63));
    EXPECT_EQ(MachineEpsilon(), 1.0842021724855044e-19);
    EXPECT_NE(MachineEpsilon(), DBL_EPSILON);
}

void InvertRepeatedEntries()
{
    int p[] = {1, 1, 3};
    InvertPermutation(3, p);
}

void PermuteWithEntryOutOfRange()
{
    int p[] = {2, 4, 1};
    double xy[6] = {};
    PermutePoints(3, xy, p);
}

// Input that only a programming error can produce ends the program with
// code 1 and shows nothing (nothing reaches standard error either, where
// the default message handler would write).
TEST(HelpersDeathTest, InvalidInputEndsTheProgramWithCodeOneAndNoMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(IntModPositive(5, 0), ::testing::ExitedWithCode(InvalidHelperInputExitCode), "^$");
    EXPECT_EXIT(InvertRepeatedEntries(), ::testing::ExitedWithCode(1), "^$");
    EXPECT_EXIT(InvertPermutation(0, nullptr), ::testing::ExitedWithCode(1), "^$");
    EXPECT_EXIT(PermuteWithEntryOutOfRange(), ::testing::ExitedWithCode(1), "^$");
}

TEST(Permutations, IdentityAndIsPermutation)
{
    EXPECT_EQ(IdentityPermutation(4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(IdentityPermutation(0).empty());

    const int repeated[] = {1, 1, 3};
    const int valid[] = {3, 1, 2};
    const int outOfRange[] = {0, 1, 2};
    const int tooLarge[] = {1, 2, 4};
    EXPECT_FALSE(IsPermutation(3, repeated));
    EXPECT_TRUE(IsPermutation(3, valid));
    EXPECT_FALSE(IsPermutation(3, outOfRange));
    EXPECT_FALSE(IsPermutation(3, tooLarge));
    EXPECT_TRUE(IsPermutation(0, nullptr));
}

TEST(Permutations, InvertPermutation)
{
    int p[] = {3, 1, 2};
    InvertPermutation(3, p);
    EXPECT_EQ(std::vector<int>(p, p + 3), (std::vector<int>{2, 3, 1}));

    int single[] = {1};
    InvertPermutation(1, single);
    EXPECT_EQ(single[0], 1);

    // Random permutations with cycles of every length against the definition
    // inverse[p[k]] = k.
    std::mt19937 rng(7);
    for (int n : {2, 5, 17, 100, 1000}) {
        std::vector<int> perm = IdentityPermutation(n);
        std::shuffle(perm.begin(), perm.end(), rng);
        std::vector<int> expected(n);
        for (int k = 1; k <= n; ++k)
            expected[perm[k - 1] - 1] = k;
        InvertPermutation(n, perm.data());
        EXPECT_EQ(perm, expected) << "n = " << n;
    }
}

TEST(Permutations, PermutePointsMovesPointsAndLeavesTheIndexAlone)
{
    double xy[] = {10, 11, 20, 21, 30, 31, 40, 41};
    int p[] = {3, 1, 4, 2};
    PermutePoints(4, xy, p);
    EXPECT_EQ(std::vector<double>(xy, xy + 8), (std::vector<double>{30, 31, 10, 11, 40, 41, 20, 21}));
    EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{3, 1, 4, 2}));

    PermutePoints(0, nullptr, nullptr);  // nothing to do
}

TEST(PointSort, StatedExamples)
{
    const double four[] = {2, 1, 1, 5, 1, 2, 0, 9};
    EXPECT_EQ(SortPointsIndex(4, four), (std::vector<int>{4, 3, 2, 1}));
    const double one[] = {5, 5};
    EXPECT_EQ(SortPointsIndex(1, one), (std::vector<int>{1}));
    EXPECT_TRUE(SortPointsIndex(0, nullptr).empty());

    // Equal points (0 and -0 are equal) stay in the heap sort's order: by
    // hand, building the heap changes nothing, then the three exchanges
    // give 4 2 3 1, 3 2 4 1 and 2 3 4 1.
    const double equal[] = {0, 0, -0.0, 0, 0, -0.0, 0, 0};
    EXPECT_EQ(SortPointsIndex(4, equal), (std::vector<int>{2, 3, 4, 1}));
}

// Random point sets with many equal x values against an independent sort
// (the index is unique because the points are distinct), then sorted and
// restored bit for bit (negative zeros and subnormal values included).
TEST(PointSort, AgreesWithAnIndependentSortAndRestoresBitForBit)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coarse(-20, 20);
    std::uniform_real_distribution<double> fine(-1, 1);
    for (int n : {2, 3, 8, 64, 1001}) {
        std::vector<double> xy;
        while (static_cast<int>(xy.size()) < 2 * n) {
            double x = coarse(rng) * 0.25;  // few x values: many ties
            const double y = xy.size() % 14 == 0 ? 1e-310 * coarse(rng) : fine(rng);
            bool repeated = false;
            for (std::size_t k = 0; k < xy.size(); k += 2)
                repeated = repeated || (xy[k] == x && xy[k + 1] == y);
            if (repeated)
                continue;
            if (x == 0 && xy.size() % 4 == 0)
                x = -0.0;
            xy.push_back(x);
            xy.push_back(y);
        }
        std::vector<int> expected = IdentityPermutation(n);
        std::sort(expected.begin(), expected.end(), [&](int a, int b) {
            const double xa = xy[2 * (a - 1)], xb = xy[2 * (b - 1)];
            return xa < xb || (xa == xb && xy[2 * (a - 1) + 1] < xy[2 * (b - 1) + 1]);
        });
        std::vector<int> index = SortPointsIndex(n, xy.data());
        ASSERT_EQ(index, expected) << "n = " << n;

        const std::vector<double> before = xy;
        PermutePoints(n, xy.data(), index.data());
        for (int k = 1; k <= n; ++k)
            ASSERT_EQ(std::memcmp(&xy[2 * (k - 1)], &before[2 * (expected[k - 1] - 1)], 2 * sizeof(double)), 0);
        InvertPermutation(n, index.data());
        PermutePoints(n, xy.data(), index.data());
        EXPECT_EQ(std::memcmp(xy.data(), before.data(), xy.size() * sizeof(double)), 0) << "n = " << n;
    }
}

}  // namespace
