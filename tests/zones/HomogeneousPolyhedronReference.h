// A plain, step-by-step homogeneous polyhedron kernel: each face on its own,
// each edge with its own distances, logarithm and arc tangent, exactly in the
// order of the algorithm's description. It refuses an edge of length 0 and a
// face of zero normal, as that description does; tests use it on bodies
// without such edges. `Magnitude` collects the sum of the absolute edge terms,
// the scale of the rounding errors of the sum. Run in long double, the same
// steps give the body's value to about 2^-64 of that scale.
#pragma once

#include <cmath>
#include <type_traits>
#include <vector>

namespace reference {

struct TPolyhedronResult {
    bool Ok = false;
    double G[3] = {0, 0, 0};
    double Magnitude = 0;
};

// Faces of more vertices are not taken (the tests use none).
constexpr int MaxFaceVertices = 64;

template <class Real>
int Sgn(Real x)
{
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

template <class Real = double>
TPolyhedronResult LiteralPolyhedronGravity(const std::vector<int>& faces, const std::vector<double>& vertices,
                                           int maxVertex, double px, double py, double pz, double eps = 1e-8)
{
    // In double the vertices are used as they are, so that the steps can be
    // timed without copying them.
    std::vector<Real> copy;
    if constexpr (!std::is_same_v<Real, double>) copy.assign(vertices.begin(), vertices.end());
    const Real* v = nullptr;
    if constexpr (std::is_same_v<Real, double>)
        v = vertices.data();
    else
        v = copy.data();
    Real G[3] = {0, 0, 0};
    TPolyhedronResult res;
    int left = static_cast<int>(faces.size());
    std::size_t pos = 0;
    while (left > 0) {
        const int k = faces[pos++];
        --left;
        if (k < 3 || k > left) return res;
        if (k > MaxFaceVertices) return res;
        const Real* x[MaxFaceVertices];
        for (int i = 0; i < k; ++i) {
            const int n = faces[pos + i];
            if (n < 0 || n > maxVertex) return res;
            x[i] = &v[3 * n];
        }
        Real N[3] = {0, 0, 0};
        for (int j = 2; j < k; ++j) {
            const Real a[3] = {x[j - 1][0] - x[0][0], x[j - 1][1] - x[0][1], x[j - 1][2] - x[0][2]};
            const Real b[3] = {x[j][0] - x[0][0], x[j][1] - x[0][1], x[j][2] - x[0][2]};
            N[0] += a[1] * b[2] - a[2] * b[1];
            N[1] += a[2] * b[0] - a[0] * b[2];
            N[2] += a[0] * b[1] - a[1] * b[0];
        }
        const Real nl = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
        if (nl == 0) return res;
        const Real n[3] = {N[0] / nl, N[1] / nl, N[2] / nl};
        for (int j = 0; j < k; ++j) {
            const Real* A = x[j];
            const Real* B = x[(j + 1) % k];
            const Real e[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
            const Real L = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
            if (L == 0) return res;
            const Real t[3] = {e[0] / L, e[1] / L, e[2] / L};
            const Real m[3] = {t[1] * n[2] - t[2] * n[1], t[2] * n[0] - t[0] * n[2], t[0] * n[1] - t[1] * n[0]};
            const Real r[3] = {A[0] - px, A[1] - py, A[2] - pz};
            const Real h = n[0] * r[0] + n[1] * r[1] + n[2] * r[2];
            const Real u1 = t[0] * r[0] + t[1] * r[1] + t[2] * r[2];
            const Real u2 = u1 + L;
            const Real vv = m[0] * r[0] + m[1] * r[1] + m[2] * r[2];
            const Real hh = std::fabs(h) == 0 ? eps : std::fabs(h);
            const Real q = vv * vv + hh * hh;
            const Real s1 = std::sqrt(q + u1 * u1);
            const Real s2 = std::sqrt(q + u2 * u2);
            const Real S = s1 + s2;
            const Real D = std::fabs(S - L) * (S + L) + 2 * S * hh;
            Real lambda;
            if (Sgn(u1) == Sgn(u2))
                lambda = Sgn(u2) * std::log((s2 + std::fabs(u2)) / (s1 + std::fabs(u1)));
            else
                lambda = std::log((s2 + std::fabs(u2)) * (s1 + std::fabs(u1)) / q);
            const Real logTerm = vv * lambda;
            const Real angleTerm = 2 * std::fabs(h) * std::atan(2 * vv * L / D);
            const Real term = logTerm - angleTerm;
            res.Magnitude += static_cast<double>(std::fabs(logTerm) + std::fabs(angleTerm));
            for (int c = 0; c < 3; ++c) G[c] += n[c] * term;
        }
        pos += k;
        left -= k;
    }
    for (int c = 0; c < 3; ++c) res.G[c] = static_cast<double>(G[c]);
    res.Ok = true;
    return res;
}

}  // namespace reference
