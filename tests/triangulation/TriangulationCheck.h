// Independent checks of a triangulation result: orientation, neighbour
// symmetry, the hull list, the empty-circumcircle property and the
// triangle count against a convex hull computed here.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace triangulationcheck {

// The numbering is 1-based throughout, for points, triangles, corners and edges alike. Edge e of a
// triangle runs from corner e to corner e % 3 + 1, so edge 3 closes from corner 3 to corner 1. A
// positive entry names the triangle across that edge. A negative one marks a hull edge and holds
// the next hull edge (s, f) as -(3 * s + f - 1): -7 gives 7 / 3 = 2 and 7 % 3 + 1 = 2, edge 2 of
// triangle 2.
struct TTables {
    int TriNum = 0;
    std::vector<int> Vert;  // three corners per triangle, 1-based points
    std::vector<int> Nabe;  // three neighbour entries per triangle

    // No range check here: t must lie in 1..TriNum and c in 1..3, so callers test a triangle
    // number read from the table before using it.
    int Corner(int t, int c) const { return Vert[3 * (t - 1) + (c - 1)]; }
    int Entry(int t, int e) const { return Nabe[3 * (t - 1) + (e - 1)]; }
};

// Twice the signed area of triangle a, b, c: positive when they turn counterclockwise, zero when
// they lie on one line. For (0,0), (2,0), (0,2) it is 4.
inline long double Cross(const std::vector<double>& xy, int a, int b, int c)
{
    const long double ax = xy[2 * (a - 1)], ay = xy[2 * (a - 1) + 1];
    return (xy[2 * (b - 1)] - ax) * (xy[2 * (c - 1) + 1] - ay) -
           (xy[2 * (b - 1) + 1] - ay) * (xy[2 * (c - 1)] - ax);
}

// Number of points on the boundary of the convex hull (corners and points
// on its edges), by a monotone chain over the distinct points.
inline int HullBoundaryPointCount(const std::vector<double>& xy)
{
    const int n = static_cast<int>(xy.size() / 2);
    std::vector<int> idx(n);
    for (int k = 0; k < n; ++k)
        idx[k] = k + 1;
    auto X = [&](int k) { return xy[2 * (k - 1)]; };
    auto Y = [&](int k) { return xy[2 * (k - 1) + 1]; };
    // The chain needs the points in order of x; y breaks ties so that points on a vertical line
    // are also met in order along it.
    std::sort(idx.begin(), idx.end(), [&](int a, int b) { return X(a) < X(b) || (X(a) == X(b) && Y(a) < Y(b)); });
    std::vector<int> hull;
    for (int pass = 0; pass < 2; ++pass) {
        // The second pass runs back over the reversed order, and base keeps it from popping points
        // that the first pass left.
        const std::size_t base = hull.size();
        for (int k : idx) {
            // The <= 0 also drops points in the middle of a straight edge, so hull keeps corners
            // only; the count below brings those points back.
            while (hull.size() >= base + 2 && Cross(xy, hull[hull.size() - 2], hull.back(), k) <= 0)
                hull.pop_back();
            hull.push_back(k);
        }
        // The last point of each pass is the first of the other, so it is dropped here to appear
        // once.
        hull.pop_back();
        std::reverse(idx.begin(), idx.end());
    }
    int count = 0;
    for (int p = 1; p <= n; ++p) {
        for (std::size_t h = 0; h < hull.size(); ++h) {
            const int a = hull[h], b = hull[(h + 1) % hull.size()];
            if (p == a) {
                ++count;
                break;
            }
            // A zero cross product only puts p on the line through a and b; the coordinate ranges
            // restrict it to the segment. The break counts a point once even if it would match
            // several edges.
            if (Cross(xy, a, b, p) == 0 && std::min(X(a), X(b)) <= X(p) && X(p) <= std::max(X(a), X(b)) &&
                std::min(Y(a), Y(b)) <= Y(p) && Y(p) <= std::max(Y(a), Y(b))) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The hull edges in the order of their links, starting at the first
// boundary entry of the table; each as (triangle, edge).
inline std::vector<std::pair<int, int>> HullCycle(const TTables& r)
{
    std::vector<std::pair<int, int>> cycle;
    int t0 = 0, e0 = 0;
    for (int t = 1; t <= r.TriNum && t0 == 0; ++t)
        for (int e = 1; e <= 3 && t0 == 0; ++e)
            if (r.Entry(t, e) < 0) {
                // Setting t0 ends both loops through their conditions, so the first boundary entry
                // is kept.
                t0 = t;
                e0 = e;
            }
    int t = t0, e = e0;
    do {
        cycle.emplace_back(t, e);
        // Undoes the packing of the link: 3 * s + f - 1 splits into triangle s and edge f.
        const int link = -r.Entry(t, e);
        t = link / 3;
        e = link % 3 + 1;
    } while ((t != t0 || e != e0) && cycle.size() <= r.Nabe.size() && t >= 1 && t <= r.TriNum &&
             r.Entry(t, e) < 0);
    return cycle;
}

// Full check of a successful triangulation of the distinct points xy.
// relativeCircleTolerance: how far inside a circumcircle (as a fraction of
// its radius squared) a point may lie before it counts as inside.
inline ::testing::AssertionResult IsDelaunayTriangulation(const std::vector<double>& xy, const TTables& r,
                                                          double relativeCircleTolerance = 1e-9)
{
    const int n = static_cast<int>(xy.size() / 2);
    std::ostringstream why;
    // Only a coarse limit before the table is walked; the exact count is tested once the hull is
    // known.
    if (r.TriNum < 1 || r.TriNum > 2 * n)
        return ::testing::AssertionFailure() << "triangle count " << r.TriNum;

    std::vector<bool> used(n + 1, false);
    int boundary = 0;
    long double area = 0;
    for (int t = 1; t <= r.TriNum; ++t) {
        for (int c = 1; c <= 3; ++c) {
            const int p = r.Corner(t, c);
            if (p < 1 || p > n)
                return ::testing::AssertionFailure() << "triangle " << t << " corner " << c << " = " << p;
            used[p] = true;
        }
        const long double twice = Cross(xy, r.Corner(t, 1), r.Corner(t, 2), r.Corner(t, 3));
        // Written as a negated comparison so that a NaN fails as well as a zero or clockwise area.
        if (!(twice > 0))
            return ::testing::AssertionFailure() << "triangle " << t << " not counterclockwise";
        area += twice / 2;
        for (int e = 1; e <= 3; ++e) {
            const int a = r.Corner(t, e), b = r.Corner(t, e % 3 + 1);
            const int v = r.Entry(t, e);
            if (v > 0) {
                if (v > r.TriNum)
                    return ::testing::AssertionFailure() << "triangle " << t << " names triangle " << v;
                int back = 0;
                // Both triangles are counterclockwise, so the neighbour must run along the shared
                // edge the other way, from b to a, and its entry there must name t.
                for (int g = 1; g <= 3; ++g)
                    if (r.Corner(v, g) == b && r.Corner(v, g % 3 + 1) == a)
                        back = g;
                if (back == 0 || r.Entry(v, back) != t)
                    return ::testing::AssertionFailure() << "edge " << e << " of " << t << " and triangle " << v
                                                         << " are not neighbours both ways";
            } else {
                ++boundary;
                const int link = -v;
                const int s = link / 3, f = link % 3 + 1;
                // The linked edge must itself be a hull edge and start at b, where this one ends.
                // An entry of 0 fails too, since it gives s = 0. The range test on s comes first
                // because Entry and Corner index with it.
                if (s < 1 || s > r.TriNum || r.Entry(s, f) >= 0 || r.Corner(s, f) != b)
                    return ::testing::AssertionFailure() << "hull edge " << e << " of " << t << " has a bad link " << v;
            }
        }
    }
    for (int p = 1; p <= n; ++p)
        if (!used[p])
            return ::testing::AssertionFailure() << "point " << p << " is in no triangle";

    // One counterclockwise cycle through every hull edge, enclosing the
    // area of all triangles.
    const auto cycle = HullCycle(r);
    // Links that split into several cycles give too few edges. Links that never return to the
    // start run until the size limit in HullCycle and give too many.
    if (static_cast<int>(cycle.size()) != boundary)
        return ::testing::AssertionFailure() << "hull cycle has " << cycle.size() << " of " << boundary << " edges";
    long double hullArea = 0;
    // Coordinates are taken from the first hull corner, which keeps the products small when the
    // points lie far from the origin.
    const long double x0 = xy[2 * (r.Corner(cycle[0].first, cycle[0].second) - 1)];
    const long double y0 = xy[2 * (r.Corner(cycle[0].first, cycle[0].second) - 1) + 1];
    for (auto [t, e] : cycle) {
        const int a = r.Corner(t, e), b = r.Corner(t, e % 3 + 1);
        hullArea += ((xy[2 * (a - 1)] - x0) * (xy[2 * (b - 1) + 1] - y0) -
                     (xy[2 * (b - 1)] - x0) * (xy[2 * (a - 1) + 1] - y0)) / 2;
    }
    if (!(hullArea > 0) || std::fabs(static_cast<double>(hullArea - area)) > 1e-9 * static_cast<double>(area))
        return ::testing::AssertionFailure() << "hull area " << static_cast<double>(hullArea)
                                             << ", triangle area " << static_cast<double>(area);

    // With h points on the hull boundary, n points make 2n - 2 - h triangles: a square with its
    // centre has n = 5, h = 4 and 4 triangles. Points on a straight hull edge count in h, so each
    // must also split that edge in the table.
    const int h = HullBoundaryPointCount(xy);
    if (boundary != h || r.TriNum != 2 * n - 2 - h)
        return ::testing::AssertionFailure() << r.TriNum << " triangles and " << boundary << " hull edges for " << n
                                             << " points of which " << h << " on the hull";

    // Empty circumcircles, relative to each triangle's first corner.
    for (int t = 1; t <= r.TriNum; ++t) {
        const int a = r.Corner(t, 1), b = r.Corner(t, 2), c = r.Corner(t, 3);
        const long double ax = xy[2 * (a - 1)], ay = xy[2 * (a - 1) + 1];
        const long double bx = xy[2 * (b - 1)] - ax, by = xy[2 * (b - 1) + 1] - ay;
        const long double cx = xy[2 * (c - 1)] - ax, cy = xy[2 * (c - 1) + 1] - ay;
        // Four times the triangle's area, already found positive above, so the divisions are
        // defined. Corners (0,0), (2,0), (0,2) give d = 8, the centre (1, 1) and r2 = 2.
        const long double d = 2 * (bx * cy - by * cx);
        const long double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
        const long double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
        const long double r2 = ux * ux + uy * uy;
        for (int p = 1; p <= n; ++p) {
            if (p == a || p == b || p == c)
                continue;
            const long double px = xy[2 * (p - 1)] - ax - ux, py = xy[2 * (p - 1) + 1] - ay - uy;
            // The tolerance lets points on the circle pass despite rounding, so either diagonal of
            // a square is accepted.
            if (px * px + py * py < r2 * (1 - relativeCircleTolerance))
                return ::testing::AssertionFailure() << "point " << p << " lies inside the circumcircle of triangle "
                                                     << t;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace triangulationcheck
