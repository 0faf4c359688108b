// Test references for the polyhedron kernel, written independently of it.
//
// LiteralPolyhedron: the kernel's algorithm step by step as it is described
// (one face after the other, one edge after the other, every quantity in the
// order of the description), for any real type: double, long double (the
// formula's value with 11 more bits), or TRandomRounding.
//
// TRandomRounding: a double whose every operation moves its correctly
// rounded result one unit in the last place up or down at random (random
// rounding). The spread of the literal steps over a few such runs estimates
// the rounding error of the literal steps in double at that point, however
// strongly the formula amplifies it there (far from a small body the terms of
// the edges are many orders of magnitude larger than their sum).
// RoundingTolerance turns that spread into a tolerance.
//
// PrismGravityClosedForm: the attraction of a homogeneous rectangular prism
// from the classical closed form (sum over the eight corners of
// x ln(y + r) + y ln(x + r) - z atan(xy / (zr)) and its cyclic forms).
#pragma once

#include "zones/KernelMath.h"
#include "zones/ZoneConstants.h"

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace polytest {

using TIntegrals = std::array<double, 12>;
using TIntegralsL = std::array<long double, 12>;


class TRandomRounding {
public:
    TRandomRounding(double v = 0) : Value(Round(v)) {}
    explicit operator double() const { return Value; }
    double Value;

    static std::mt19937_64& Random()
    {
        static std::mt19937_64 random(20240607);
        return random;
    }
    // An exact zero stays zero, so that the literal steps take the same
    // branches for faces and edges of no size.
    static double Round(double v)
    {
        if (v == 0 || !std::isfinite(v)) return v;
        return std::nextafter(v, (Random()() & 1) ? HUGE_VAL : -HUGE_VAL);
    }
};

inline TRandomRounding operator+(TRandomRounding a, TRandomRounding b) { return a.Value + b.Value; }
inline TRandomRounding operator-(TRandomRounding a, TRandomRounding b) { return a.Value - b.Value; }
inline TRandomRounding operator*(TRandomRounding a, TRandomRounding b) { return a.Value * b.Value; }
inline TRandomRounding operator/(TRandomRounding a, TRandomRounding b) { return a.Value / b.Value; }
inline TRandomRounding& operator+=(TRandomRounding& a, TRandomRounding b) { return a = a + b; }
inline bool operator>(TRandomRounding a, TRandomRounding b) { return a.Value > b.Value; }
inline bool operator<(TRandomRounding a, TRandomRounding b) { return a.Value < b.Value; }

// The functions of the literal steps: the standard ones for double and
// long double, randomly rounded ones for TRandomRounding.
template <class T>
T Abs(T v) { return std::fabs(v); }
template <class T>
T Sqrt(T v) { return std::sqrt(v); }
template <class T>
T Log(T v) { return std::log(v); }
template <class T>
T Atan(T v) { return std::atan(v); }
inline TRandomRounding Abs(TRandomRounding v) { return std::fabs(v.Value); }
inline TRandomRounding Sqrt(TRandomRounding v) { return std::sqrt(v.Value); }
inline TRandomRounding Log(TRandomRounding v) { return std::log(v.Value); }
inline TRandomRounding Atan(TRandomRounding v) { return std::atan(v.Value); }

// Literal steps. out: I0..I2, then Jij at 3 + 3i + j.
template <class T>
bool LiteralPolyhedron(const int* list, const double* vertex, int n, int L, double px, double py, double pz,
                       std::array<T, 12>& out)
{
    const T eps = 1e-8;
    out.fill(0);
    if (L <= 0) return true;
    const T P[3] = {px, py, pz};
    int pos = 0;
    int remaining = L;
    while (true) {
        const int k = list[pos];
        pos += 1;
        remaining -= 1;
        if (k < 3 || k > remaining) return false;
        for (int j = 0; j < k; ++j)
            if (list[pos + j] < 0 || list[pos + j] > n - 1) return false;
        std::vector<std::array<T, 3>> V(k);
        for (int j = 0; j < k; ++j)
            for (int d = 0; d < 3; ++d) V[j][d] = vertex[3 * list[pos + j] + d];

        // Normal: sum of (Pi - P0) x (Pi+1 - P0).
        T N[3] = {0, 0, 0};
        for (int i = 1; i <= k - 2; ++i) {
            T a[3], b[3];
            for (int d = 0; d < 3; ++d) {
                a[d] = V[i][d] - V[0][d];
                b[d] = V[i + 1][d] - V[0][d];
            }
            N[0] += a[1] * b[2] - a[2] * b[1];
            N[1] += a[2] * b[0] - a[0] * b[2];
            N[2] += a[0] * b[1] - a[1] * b[0];
        }
        T N2 = N[0] * N[0] + N[1] * N[1] + N[2] * N[2];
        if (!(N2 > 0)) N2 = eps;
        const T nn[3] = {N[0] / Sqrt(N2), N[1] / Sqrt(N2), N[2] / Sqrt(N2)};

        for (int j = 0; j < k; ++j) {
            const std::array<T, 3>& A = V[j];
            const std::array<T, 3>& B = V[j + 1 < k ? j + 1 : 0];
            const T e[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
            const T r[3] = {A[0] - P[0], A[1] - P[1], A[2] - P[2]};
            T lambda2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
            if (!(lambda2 > 0)) lambda2 = eps;
            const T lambda = Sqrt(lambda2);
            const T ee[3] = {e[0] / lambda, e[1] / lambda, e[2] / lambda};
            const T m[3] = {ee[1] * nn[2] - ee[2] * nn[1], ee[2] * nn[0] - ee[0] * nn[2],
                            ee[0] * nn[1] - ee[1] * nn[0]};
            const T h = nn[0] * r[0] + nn[1] * r[1] + nn[2] * r[2];
            const T s1 = ee[0] * r[0] + ee[1] * r[1] + ee[2] * r[2];
            const T s2 = s1 + lambda;
            const T c = m[0] * r[0] + m[1] * r[1] + m[2] * r[2];
            const T hh = Abs(h) + eps;
            const T q = hh * hh + c * c;
            const T R1 = Sqrt(s1 * s1 + q);
            const T R2 = Sqrt(s2 * s2 + q);
            const T S = R1 + R2;
            T Lambda;
            if (zones::Sign(static_cast<double>(s1)) == zones::Sign(static_cast<double>(s2)))
                Lambda = T(zones::Sign(static_cast<double>(s2))) * Log((R2 + Abs(s2)) / (R1 + Abs(s1)));
            else
                Lambda = Log((R2 + Abs(s2)) * (R1 + Abs(s1)) / q);
            const T Theta = Atan(T(2) * c * lambda / (Abs(S - lambda) * (S + lambda) + T(2) * S * hh));
            const T W = c * Lambda - T(2) * Abs(h) * Theta;
            const T M = T(0.5) * ((Abs(h) * Abs(h) + c * c) * Lambda + T(0.5) * lambda * ((s1 + s2) * (s1 + s2) / S + S));
            T U[3];
            for (int d = 0; d < 3; ++d) U[d] = P[d] * W + m[d] * M + nn[d] * (h * W);
            const T H = T(0.5) * h * W;
            for (int i = 0; i < 3; ++i) {
                out[i] += nn[i] * W;
                for (int d = 0; d < 3; ++d) out[3 + 3 * i + d] += nn[i] * U[d] - (i == d ? H : T(0));
            }
        }
        pos += k;
        remaining -= k;
        if (!(remaining > 0)) return true;
    }
}

// Tolerance for results computed in double at this point: four times the
// largest distance of eight randomly rounded runs of the literal steps from
// the literal steps in double, plus four roundings of the integral itself.
inline TIntegrals RoundingTolerance(const int* list, const double* vertex, int n, int L, double px, double py,
                                    double pz)
{
    TIntegrals plain;
    LiteralPolyhedron<double>(list, vertex, n, L, px, py, pz, plain);
    TIntegrals spread{};
    for (int run = 0; run < 8; ++run) {
        std::array<TRandomRounding, 12> randomised;
        LiteralPolyhedron<TRandomRounding>(list, vertex, n, L, px, py, pz, randomised);
        for (int i = 0; i < 12; ++i)
            spread[i] = std::fmax(spread[i], std::fabs(static_cast<double>(randomised[i]) - plain[i]));
    }
    TIntegrals tolerance;
    for (int i = 0; i < 12; ++i) tolerance[i] = 4 * spread[i] + 4 * std::ldexp(std::fabs(plain[i]), -53) + 1e-300;
    return tolerance;
}

// a atan(b / c), which goes to 0 with a (and c = a r).
inline double Angle(double a, double b, double c) { return a == 0 ? 0.0 : a * std::atan(b / c); }

// g = (gx, gy, gz) [mGal] of the homogeneous box x1..x2, y1..y2, z1..z2 of
// density rho [g.cm-3] at P, with z positive for the box below P.
inline std::array<double, 3> PrismGravityClosedForm(double x1, double x2, double y1, double y2, double z1, double z2,
                                                    double rho, double px, double py, double pz)
{
    // Corner coordinates relative to P; the sign of each corner term
    // alternates with the number of lower bounds it takes.
    const double xs[2] = {x1 - px, x2 - px}, ys[2] = {y1 - py, y2 - py}, zs[2] = {z1 - pz, z2 - pz};
    double gx = 0, gy = 0, gz = 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const double x = xs[i], y = ys[j], z = zs[k];
                const double r = std::sqrt(x * x + y * y + z * z);
                const double sign = ((i + j + k) % 2 == 1) ? 1.0 : -1.0;  // + for an odd count of upper bounds
                // The mixed third derivative of each term is -(its coordinate) / r^3.
                gz += sign * (x * std::log(y + r) + y * std::log(x + r) - Angle(z, x * y, z * r));
                gx += sign * (y * std::log(z + r) + z * std::log(y + r) - Angle(x, y * z, x * r));
                gy += sign * (z * std::log(x + r) + x * std::log(z + r) - Angle(y, z * x, y * r));
            }
    // The sums are the integrals of (P - r') / |P - r'|^3 over the box; G
    // [m^3 kg^-1 s^-2] times 1000 rho [kg m^-3] gives m s^-2, times 1e5 mGal.
    const double f = zones::GravitationalConstant * 1000 * rho * 100000;
    return {f * gx, f * gy, f * gz};
}

}  // namespace polytest
