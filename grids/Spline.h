// Natural cubic splines of the bicubic spline interpolation: second
// derivatives and evaluation in one dimension, and the two-dimensional
// spline over a small window of nodes built from them.
#pragma once

#include "grids/NRTypes.h"

// Natural cubic splines along the second coordinate: for each row j of ya
// (one per x1a element), its second derivatives at the abscissae x2a into row
// j of y2a.
void SplineRows(const NRVec<double>& x1a, const NRVec<double>& x2a, const NRMat<double>& ya, NRMat<double>& y2a);

// Value at (x1, x2) of the two-dimensional spline given by SplineRows. False
// (y = BlankValue) when an abscissa pair is equal.
bool SplineEvaluate2D(const NRVec<double>& x1a, const NRVec<double>& x2a, const NRMat<double>& ya,
                      const NRMat<double>& y2a, double x1, double x2, double& y);

// Second derivatives y2 of the cubic spline through (x[i], y[i]), with end
// slopes yp1 and ypn; a slope above 0.99e30 makes that end natural. The
// number of points is the size of y2.
void SplineSecondDerivatives(const NRVec<double>& x, const NRVec<double>& y, double yp1, double ypn,
                             NRVec<double>& y2);

// Value y at x of the cubic spline through (xa, ya) with second derivatives
// y2a. Two equal abscissae around x: message, y = BlankValue, false.
bool splint(const NRVec<double>& xa, const NRVec<double>& ya, const NRVec<double>& y2a, double x, double& y);
