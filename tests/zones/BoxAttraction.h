// The attraction of a homogeneous rectangular box with faces parallel to the
// axes, per unit of gravitational constant and density: the integral over the
// box of (Q - P) / |Q - P|^3, in closed form. With Q - P = (x, y, z),
// the integral of z / r^3 over z is -1 / r, and the integral of 1 / r over
// x and y is x ln(y + r) + y ln(x + r) - z atan(x y / (z r)); the box takes
// the alternating sum of that primitive over its eight corners. The other two
// components follow by turning the axes round. Far from the box the eight
// primitives cancel to a small part of their size, so the sum is taken in
// long double.
#pragma once

#include <array>
#include <cmath>

namespace boxattraction {

using TVector = std::array<double, 3>;

using TReal = long double;

// ln(a + r) with r = sqrt(a^2 + rest2), without the cancellation of a < 0.
inline TReal LogPlus(TReal a, TReal r, TReal rest2) { return a >= 0 ? std::log(a + r) : std::log(rest2 / (r - a)); }

// Double integral of 1 / r over the first two coordinates at (a, b, c).
inline TReal Primitive(TReal a, TReal b, TReal c)
{
    const TReal r = std::sqrt(a * a + b * b + c * c);
    TReal value = 0;
    if (a != 0) value += a * LogPlus(b, r, a * a + c * c);
    if (b != 0) value += b * LogPlus(a, r, b * b + c * c);
    if (c != 0) value -= c * std::atan(a * b / (c * r));
    return value;
}

// Bounds of the box relative to P: x in [x1, x2], y in [y1, y2], z in [z1, z2].
inline TVector BoxAttraction(double x1, double x2, double y1, double y2, double z1, double z2)
{
    const TReal x[2] = {x1, x2}, y[2] = {y1, y2}, z[2] = {z1, z2};
    TReal g[3] = {0, 0, 0};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k) {
                const TReal sign = ((i + j + k) % 2 == 1) ? 1 : -1;  // + at the far corner (1, 1, 1)
                // The component along an axis integrates its own coordinate first
                // (giving -1/r) and the primitive over the other two.
                g[0] -= sign * Primitive(y[j], z[k], x[i]);
                g[1] -= sign * Primitive(z[k], x[i], y[j]);
                g[2] -= sign * Primitive(x[i], y[j], z[k]);
            }
    return {static_cast<double>(g[0]), static_cast<double>(g[1]), static_cast<double>(g[2])};
}

}  // namespace boxattraction
