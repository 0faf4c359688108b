/*
 * Builds and evaluates natural cubic splines over a window of grid nodes. SplineRows stores the
 * second derivatives along x2 for each row; SplineEvaluate2D then interpolates the rows at x2 and
 * runs a fresh spline through those results along x1. Derivatives come from
 * SplineSecondDerivatives and values from splint, so SplineRows has to fill y2a before the first
 * evaluation.
 */
#include "grids/Spline.h"

#include "grids/Gridimport.h"
#include "platform/Dialogs.h"

#include <cstdint>
#include <string>

namespace {

const std::string MsgBadSplint = "Bad xa input to routine splint";

constexpr double NaturalEndSlope = 1e30;  // end slope that asks for a natural spline end
constexpr double NaturalEndLimit = 0.99e30;

}  // namespace

// x1a contributes just the row count; y2a must already have m rows of n columns.
void SplineRows(const NRVec<double>& x1a, const NRVec<double>& x2a, const NRMat<double>& ya, NRMat<double>& y2a)
{
    const std::int32_t m = x1a.size();
    const std::int32_t n = x2a.size();
    NRVec<double> ytmp(n), y2tmp(n);
    for (std::int32_t j = 0; j < m; ++j) {
        for (std::int32_t k = 0; k < n; ++k) ytmp[k] = ya[j][k];
        SplineSecondDerivatives(x2a, ytmp, NaturalEndSlope, NaturalEndSlope, y2tmp);
        for (std::int32_t k = 0; k < n; ++k) y2a[j][k] = y2tmp[k];
    }
}

bool SplineEvaluate2D(const NRVec<double>& x1a, const NRVec<double>& x2a, const NRMat<double>& ya,
                      const NRMat<double>& y2a, double x1, double x2, double& y)
{
    const std::int32_t m = x1a.size();
    const std::int32_t n = x2a.size();
    NRVec<double> yaRow(n), y2aRow(n), ytmp(m), yytmp(m);
    for (std::int32_t j = 0; j < m; ++j) {
        for (std::int32_t k = 0; k < n; ++k) {
            yaRow[k] = ya[j][k];
            y2aRow[k] = y2a[j][k];
        }
        // One message is enough: every row has the same abscissae.
        if (!splint(x2a, yaRow, y2aRow, x2, yytmp[j])) {
            y = TGridImport::BlankValue;
            return false;
        }
    }
    // This spline cannot be prepared in advance, because its ordinates yytmp depend on x2.
    SplineSecondDerivatives(x1a, yytmp, NaturalEndSlope, NaturalEndSlope, ytmp);
    return splint(x1a, yytmp, ytmp, x1, y);
}

void SplineSecondDerivatives(const NRVec<double>& x, const NRVec<double>& y, double yp1, double ypn,
                             NRVec<double>& y2)
{
    const std::int32_t n = y2.size();
    // Equal abscissae have no spline; splint reports them, and the second
    // derivatives stay 0 instead of dividing by zero.
    bool distinct = n >= 2;
    for (std::int32_t i = 0; distinct && i + 1 < n; ++i) distinct = x[i + 1] != x[i];
    // Guards the divisor x[i + 1] - x[i - 1] below: abscissae 0, 1, 0 pass the neighbour test but
    // would still divide by zero.
    for (std::int32_t i = 1; distinct && i + 1 < n; ++i) distinct = x[i + 1] != x[i - 1];
    if (!distinct) {
        for (std::int32_t i = 0; i < n; ++i) y2[i] = 0.0;
        return;
    }
    NRVec<double> u(n - 1);
    if (yp1 > NaturalEndLimit) {
        y2[0] = u[0] = 0.0;
    } else {
        y2[0] = -0.5;
        u[0] = (3.0 / (x[1] - x[0])) * ((y[1] - y[0]) / (x[1] - x[0]) - yp1);
    }
    // Tridiagonal system by forward elimination...
    for (std::int32_t i = 1; i < n - 1; ++i) {
        // Until back substitution y2 holds the elimination factors and u the reduced right side.
        // For x = 0, 1, 2 and y = 0, 1, 0 with natural ends: sig = 0.5, p = 2, y2[1] = -0.25, u[1]
        // = -3, and the final second derivatives are 0, -3, 0.
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6.0 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    double qn, un;
    if (ypn > NaturalEndLimit) {
        qn = un = 0.0;
    } else {
        qn = 0.5;
        un = (3.0 / (x[n - 1] - x[n - 2])) * (ypn - (y[n - 1] - y[n - 2]) / (x[n - 1] - x[n - 2]));
    }
    y2[n - 1] = (un - qn * u[n - 2]) / (qn * y2[n - 2] + 1.0);
    // ... and back substitution.
    for (std::int32_t k = n - 2; k >= 0; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

bool splint(const NRVec<double>& xa, const NRVec<double>& ya, const NRVec<double>& y2a, double x, double& y)
{
    // Bisection for the interval; beyond either end the end interval's cubic
    // is used.
    std::int32_t klo = 0;
    // The search relies on ascending abscissae. A single one leaves klo = khi = 0, so h is 0 and
    // the message appears.
    std::int32_t khi = xa.size() - 1;
    while (khi - klo > 1) {
        const std::int32_t k = (khi + klo) / 2;
        if (xa[k] > x)
            khi = k;
        else
            klo = k;
    }
    const double h = xa[khi] - xa[klo];
    if (h == 0.0) {
        platform::ShowMessage(MsgBadSplint);
        y = TGridImport::BlankValue;
        return false;
    }
    const double a = (xa[khi] - x) / h;
    const double b = (x - xa[klo]) / h;
    // At a node one weight is 1 and the other 0, so the cubic terms vanish and the node's value is
    // met exactly. In the example above, x = 0.5 gives a = b = 0.5 and y = 0.5 + 1.125 / 6 =
    // 0.6875.
    y = a * ya[klo] + b * ya[khi] + ((a * a * a - a) * y2a[klo] + (b * b * b - b) * y2a[khi]) * (h * h) / 6.0;
    return true;
}
