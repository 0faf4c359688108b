// The bicubic coefficients, the one-dimensional natural spline and the
// numeric vector and matrix types.
#include "grids/Gridimport.h"
#include "grids/NRTypes.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A vector of four given values.
struct TVec4 : NRVec<double> {
    TVec4(double a, double b, double c, double d) : NRVec<double>(4)
    {
        Elements[0] = a;
        Elements[1] = b;
        Elements[2] = c;
        Elements[3] = d;
    }
};

// k-th derivative of s^p at s.
double Power(int p, int k, double s)
{
    double f = 1;
    for (int q = 0; q < k; ++q) f *= p - q;
    return k > p ? 0 : f * std::pow(s, p - k);
}

}  // namespace

// For each monomial t^a u^b the conditions at the corners, given as
// derivatives in x and y of a cell of sides d1 x d2, must give back that one
// coefficient: this checks every column of the weight table.
TEST(Numerics, BicubicCoefficientsRecoverEachMonomial)
{
    const double d1 = 2.0, d2 = 0.5;
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            double y[4], y1[4], y2[4], y12[4], c[4][4];
            for (int k = 0; k < 4; ++k) {
                const double t = corners[k][0], u = corners[k][1];
                y[k] = Power(a, 0, t) * Power(b, 0, u);
                y1[k] = Power(a, 1, t) * Power(b, 0, u) / d1;
                y2[k] = Power(a, 0, t) * Power(b, 1, u) / d2;
                y12[k] = Power(a, 1, t) * Power(b, 1, u) / (d1 * d2);
            }
            BicubicCoefficients(y, y1, y2, y12, d1, d2, c);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_NEAR(c[i][j], i == a && j == b ? 1.0 : 0.0, 1e-12) << "t^" << a << " u^" << b;
        }
    }
}

// Natural spline through (0,0), (1,1), (2,0), (3,1): with unit spacing the
// interior second derivatives solve 4 M1 + M2 = -12, M1 + 4 M2 = 12.
TEST(Numerics, NaturalSplineByHand)
{
    const TVec4 x(0, 1, 2, 3);
    const TVec4 y(0, 1, 0, 1);
    NRVec<double> y2(4);
    SplineSecondDerivatives(x, y, 1e30, 1e30, y2);
    const double expected[4] = {0, -4, 4, 0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(y2[i], expected[i], 1e-12);
    struct {
        double at, value;
    } cases[] = {
        {0.5, 0.5 + (0.125 - 0.5) * -4 / 6},  // a = b = 1/2 in [0, 1]
        {2, 0},
        {-1, -1},                             // first interval's cubic: a = 2, b = -1
        {3.5, 0.5 + 1.5 + (-0.375 * 4) / 6},  // last interval's cubic: a = -0.5, b = 1.5
    };
    for (const auto& k : cases) {
        double v = 0;
        EXPECT_TRUE(splint(x, y, y2, k.at, v));
        EXPECT_NEAR(v, k.value, 1e-12) << k.at;
    }
}

// Clamped ends: the end slopes are met (the spline of x^2 with slopes 0 and
// 6 on 0..3 is x^2 itself).
TEST(Numerics, ClampedSplineEnds)
{
    const TVec4 x(0, 1, 2, 3);
    const TVec4 y(0, 1, 4, 9);
    NRVec<double> y2(4);
    SplineSecondDerivatives(x, y, 0.0, 6.0, y2);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(y2[i], 2.0, 1e-12);
    double v = 0;
    EXPECT_TRUE(splint(x, y, y2, 1.7, v));
    EXPECT_NEAR(v, 1.7 * 1.7, 1e-12);
}

// Abscissae that are not distinct: no second derivatives (and no division
// by zero); an interval of zero length gives the message and the blank value.
TEST(Numerics, EqualAbscissae)
{
    const TVec4 x(0, 1, 1, 2);
    const TVec4 y(0, 1, 2, 3);
    NRVec<double> y2(4);
    SplineSecondDerivatives(x, y, 1e30, 1e30, y2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(y2[i], 0.0);
    const TVec4 same(1, 1, 1, 1);
    SplineSecondDerivatives(same, y, 1e30, 1e30, y2);
    testsupport::DialogScript script;
    double v = 0;
    EXPECT_FALSE(splint(same, y, y2, 1.0, v));
    EXPECT_EQ(v, TGridImport::BlankValue);
    EXPECT_EQ(script.Messages(), std::vector<std::string>{"Bad xa input to routine splint"});
}

// Two-dimensional: a surface z = p(x) q(y) with p, q linear is reproduced
// at every point of the window, also beyond it.
TEST(Numerics, SplineOf2DWindow)
{
    const TVec4 x1a(10, 12, 14, 16);
    const TVec4 x2a(-3, -2, -1, 0);
    NRMat<double> ya(4, 4), y2a(4, 4);
    auto f = [](double x, double y) { return (1 + 0.5 * x) * (2 - y); };
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ya[c][r] = f(x1a[c], x2a[r]);
    SplineRows(x1a, x2a, ya, y2a);
    for (double x : {9.0, 11.3, 15.9, 17.0})
        for (double y : {-3.5, -1.2, 0.4}) {
            double v = 0;
            EXPECT_TRUE(SplineEvaluate2D(x1a, x2a, ya, y2a, x, y, v));
            EXPECT_NEAR(v, f(x, y), 1e-12) << x << " " << y;
        }
}

TEST(Numerics, MatrixRowsLieInOneBlock)
{
    NRMat<double> m(3, 5);
    EXPECT_EQ(m.RowCount, 3);
    EXPECT_EQ(m.ColCount, 5);
    for (int i = 1; i < 3; ++i) EXPECT_EQ(m.Rows[i], m.Rows[0] + 5 * i);
    NRVec<double> v(7);
    EXPECT_EQ(v.Size, 7);
    EXPECT_NE(v.Elements, nullptr);
}
