// A plain, step-by-step triangulation by insertion and diagonal swaps, kept
// deliberately simple: no table of hull edges (the hull edge that ends at a
// point is always found by turning around the point), the corner opposite
// a shared edge found through the neighbour entry, its own side and
// circumcircle tests. DTRIS2 must give exactly the same tables, in the same
// numbering, for every input; the comparison test holds the fast version
// to that.
#pragma once

#include "triangulation/Triangulation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace referencetriangulation {

// Sorts the points, makes a first fan from the leading collinear run, then joins each later point
// to the hull edges it sees and swaps diagonals until the stack is empty. Triangles, corners and
// edges are numbered from 1, and a hull edge holds a negative link to the next hull edge
// counterclockwise in place of a neighbour. Run keeps the hull edge that ends at the newest point
// in lt and le, and Swap updates that pair by reference. Corners carry sorted numbers until the
// last step of a successful run.
struct TResult {
    int Code = -1;  // 0 success, 1 no triangle, 3 or 8 stack overflow
    int TriNum = 0;
    int Duplicates = 0;
    std::vector<int> Vert, Nabe;  // 3 per triangle, TriNum triangles
    std::vector<double> Points;   // the points after the call
};

class TReference {
public:
    // N reads the size of P because points has already been moved from; this relies on P being
    // declared before N.
    explicit TReference(std::vector<double> points) : P(std::move(points)), N(static_cast<int>(P.size() / 2))
    {
        V.assign(6 * N + 6, 0);
        B.assign(6 * N + 6, 0);
        Stack.assign(N + 1, 0);
    }

    TResult Run()
    {
        TResult r;
        // index[k - 1] is the caller's number of the k-th point in sorted order; it is needed
        // again at the end to renumber the corners.
        const std::vector<int> index = SortPointsIndex(N, P.data());
        std::vector<double> sorted(P.size());
        for (int k = 1; k <= N; ++k) {
            sorted[2 * (k - 1)] = P[2 * (index[k - 1] - 1)];
            sorted[2 * (k - 1) + 1] = P[2 * (index[k - 1] - 1) + 1];
        }
        const std::vector<double> original = P;
        P = sorted;
        // Sorting puts equal points next to each other, so comparing neighbours finds them all.
        // Three equal points count as 2.
        for (int k = 2; k <= N; ++k)
            if (X(k) == X(k - 1) && Y(k) == Y(k - 1))
                ++r.Duplicates;

        int j = 3;
        int side = 0;
        for (;; ++j) {
            // With fewer than three points, or all of them on one line within the tolerance, there
            // is no triangle, and the result carries the points in sorted order.
            if (j > N) {
                r.Code = 1;
                r.Points = P;
                return r;
            }
            side = Side(j, 1, 2);
            if (side != 0)
                break;
        }
        // Points 1 to j - 1 lie on one line, so joining j to its j - 2 segments gives the first
        // triangles; j = 5 gives T = 3.
        int T = j - 2;
        int lt, le;
        for (int k = 1; k <= T; ++k) {
            // Point j is left of 1 -> 2, so k, k + 1, j runs counterclockwise. In the other branch
            // the first two corners are exchanged to keep that orientation, which also reverses
            // the order of the hull links.
            if (side < 0) {
                Set(V, k, k, k + 1, j);
                Nb(k, 1) = -3 * (k + 1);
                if (k < T) {
                    Nb(k, 2) = k + 1;
                    Nb(k + 1, 3) = k;
                }
            } else {
                Set(V, k, k + 1, k, j);
                if (k >= 2)
                    Nb(k, 1) = -3 * (k - 1);
                if (k < T) {
                    Nb(k, 3) = k + 1;
                    Nb(k + 1, 2) = k;
                }
            }
        }
        if (side < 0) {
            Nb(1, 3) = -3;
            // Closes the hull cycle through j. With T = 2 the link is -7, which Decode turns into
            // triangle 2, edge 2.
            Nb(T, 1) = -(3 * T + 1);
            Nb(T, 2) = -5;
            lt = T;
            le = 2;
        } else {
            Nb(1, 1) = -4;
            Nb(1, 2) = -(3 * T + 2);
            Nb(T, 3) = -3 * T;
            lt = 1;
            le = 2;
        }

        int top = 0;
        for (int m = j + 1; m <= N; ++m) {
            int rt, re;
            // Only the hull edge ending at the previous point is tested. If m does not see it, the
            // hull edge after it is taken as the first visible one; if m does, lt = 0 asks for a
            // search in both directions.
            if (Side(m, Vx(lt, le), Vx(lt, Next(le))) > 0) {
                rt = lt;
                re = le;
                lt = 0;
            } else {
                Decode(-Nb(lt, le), rt, re);
            }
            // Visible hull edges.
            if (lt == 0) {
                lt = rt;
                le = re;
                VisibleRight(m, rt, re);
                int t = lt, e = le;
                // Steps clockwise along the hull: b is the start of the current edge, and the hull
                // edge ending at b comes next. The loop stops at the first edge m does not see,
                // which is the one just before the visible chain.
                for (;;) {
                    const int b = Vx(t, e);
                    e = Prev(e);
                    TurnToHullEdge(b, t, e);
                    if (Side(m, Vx(t, e), b) <= 0)
                        break;
                }
                lt = t;
                le = e;
            } else {
                VisibleRight(m, rt, re);
            }
            // The new fan.
            const int q = T + 1;
            int link = -Nb(lt, le);
            for (;;) {
                int t, e;
                Decode(link, t, e);
                // The link must be read before the entry is overwritten with the new triangle, or
                // the rest of the hull would be lost.
                link = -Nb(t, e);
                const int m2 = Vx(t, e), m1 = Vx(t, Next(e));
                ++T;
                Nb(t, e) = T;
                // The old edge runs m2 -> m1, so the new triangle takes it reversed as its edge 1.
                // Edges 2 and 3 meet the previous and next fan triangles; the two outer ends get
                // provisional numbers that are replaced by hull links after the loop.
                Set(V, T, m1, m2, m);
                Set(B, T, t, T - 1, T + 1);
                ++top;
                if (top > N) {
                    r.Code = 3;
                    return Finish(r, T);
                }
                Stack[top] = T;
                if (t == rt && e == re)
                    break;
            }
            Nb(lt, le) = -(3 * q + 1);
            Nb(q, 2) = -(3 * T + 2);
            // link now names the hull edge that follows the last visible one, so the hull closes
            // again behind m.
            Nb(T, 3) = -link;
            lt = q;
            le = 2;
            if (Swap(m, top, lt, le) != 0) {
                r.Code = 8;
                return Finish(r, T);
            }
        }
        // Reached only on success: codes 3 and 8 return earlier, with sorted corner numbers and
        // sorted points that still match each other.
        for (int k = 0; k < 3 * T; ++k)
            V[k] = index[V[k] - 1];
        P = original;
        r.Code = 0;
        return Finish(r, T);
    }

private:
    std::vector<double> P;
    int N;
    std::vector<int> V, B, Stack;

    double X(int k) const { return P[2 * (k - 1)]; }
    double Y(int k) const { return P[2 * (k - 1) + 1]; }
    int& Vx(int t, int c) { return V[3 * (t - 1) + c - 1]; }
    // Positive is the neighbour across edge e, which runs from corner e to the next corner; a hull
    // edge holds -(3 * t + e - 1) for the following hull edge.
    int& Nb(int t, int e) { return B[3 * (t - 1) + e - 1]; }
    static void Set(std::vector<int>& table, int t, int a, int b, int c)
    {
        table[3 * (t - 1)] = a;
        table[3 * (t - 1) + 1] = b;
        table[3 * (t - 1) + 2] = c;
    }
    static int Next(int e) { return IntWrap(e + 1, 1, 3); }
    static int Prev(int e) { return IntWrap(e - 1, 1, 3); }
    static void Decode(int link, int& t, int& e)  // link > 0
    {
        // Link 14 gives triangle 4, edge 3, since 3 * 4 + 3 - 1 = 14.
        t = link / 3;
        e = link % 3 + 1;
    }

    TResult Finish(TResult& r, int T)
    {
        r.TriNum = T;
        r.Vert.assign(V.begin(), V.begin() + 3 * T);
        r.Nabe.assign(B.begin(), B.begin() + 3 * T);
        r.Points = P;
        return r;
    }

    // Side of point u against the line a -> b: 1 right, -1 left, 0 within
    // 1e-7 of the largest coordinate difference.
    int Side(int u, int a, int b) const
    {
        const double dx = X(b) - X(a), dy = Y(b) - Y(a);
        const double dxu = X(u) - X(a), dyu = Y(u) - Y(a);
        const double tl = 1e-7 * std::max({std::fabs(dx), std::fabs(dy), std::fabs(dxu), std::fabs(dyu), 0.0});
        // Cross product whose sign gives the side: for a = (0, 0), b = (1, 0), u = (0, 1) it is
        // -1, so u is left.
        const double w = dy * dxu - dx * dyu + 0.0 * std::sqrt(dx * dx + dy * dy);
        return w > tl ? 1 : (w < -tl ? -1 : 0);
    }

    // Diagonal chosen for the counterclockwise quadrilateral 0 1 2 3.
    int Diagonal(int p0, int p1, int p2, int p3) const
    {
        const double tol = 100 * std::ldexp(1.0, -63);
        const double dx10 = X(p1) - X(p0), dy10 = Y(p1) - Y(p0);
        const double dx12 = X(p1) - X(p2), dy12 = Y(p1) - Y(p2);
        const double dx30 = X(p3) - X(p0), dy30 = Y(p3) - Y(p0);
        const double dx32 = X(p3) - X(p2), dy32 = Y(p3) - Y(p2);
        double ta = tol * std::max({std::fabs(dx10), std::fabs(dy10), std::fabs(dx30), std::fabs(dy30)});
        const double tb = tol * std::max({std::fabs(dx12), std::fabs(dy12), std::fabs(dx32), std::fabs(dy32)});
        const double ca = dx10 * dx30 + dy10 * dy30;
        const double cb = dx12 * dx32 + dy12 * dy32;
        // ca and cb have the signs of the cosines of the angles at p0 and p2. Both acute means the
        // angles sum to less than 180 degrees, so diagonal 1-3 stays; both obtuse selects 0-2.
        if (ta < ca && tb < cb)
            return -1;
        if (ca < -ta && cb < -tb)
            return 1;
        ta = std::max(ta, tb);
        // In the mixed case s has the sign of the sine of the angle sum. The corners of a square
        // give s = 0 and the result 0, so Swap leaves the existing diagonal alone.
        const double s = (dx10 * dy30 - dx30 * dy10) * cb + (dx32 * dy12 - dx12 * dy32) * ca;
        return s > ta ? -1 : (s < -ta ? 1 : 0);
    }

    // On entry rt, re must already be a visible edge; it is advanced to the last visible one
    // counterclockwise.
    void VisibleRight(int m, int& rt, int& re)
    {
        for (;;) {
            int t, e;
            Decode(-Nb(rt, re), t, e);
            if (Side(m, Vx(t, e), Vx(t, Next(e))) <= 0)
                return;
            rt = t;
            re = e;
        }
    }

    // From edge e of t, which ends at b, to the hull edge that ends at b.
    void TurnToHullEdge(int b, int& t, int& e)
    {
        // b has to lie on the hull, otherwise the turn would never meet an entry that ends the
        // loop.
        while (Nb(t, e) > 0) {
            t = Nb(t, e);
            e = Vx(t, 1) == b ? 3 : (Vx(t, 2) == b ? 1 : 2);
        }
    }

    // Edge 3 is taken without a test, so from must be a neighbour of s.
    void Relink(int s, int from, int to)
    {
        for (int g = 1; g <= 3; ++g)
            if (Nb(s, g) == from || g == 3) {
                Nb(s, g) = to;
                return;
            }
    }

    int Swap(int i, int& top, int& bt, int& be)
    {
        // Each stacked triangle has i as a corner and a neighbour across the edge e opposite i; a
        // and b are the ends of e, and c is the far corner of that neighbour u.
        while (top > 0) {
            const int t = Stack[top--];
            int e, b;
            if (Vx(t, 1) == i) {
                e = 2;
                b = Vx(t, 3);
            } else if (Vx(t, 2) == i) {
                e = 3;
                b = Vx(t, 1);
            } else {
                e = 1;
                b = Vx(t, 2);
            }
            const int a = Vx(t, e);
            const int u = Nb(t, e);
            int f, c;
            if (Nb(u, 1) == t) {
                f = 1;
                c = Vx(u, 3);
            } else if (Nb(u, 2) == t) {
                f = 2;
                c = Vx(u, 1);
            } else {
                f = 3;
                c = Vx(u, 2);
            }
            if (Diagonal(i, a, c, b) != 1)
                continue;
            const int em = Prev(e), ep = Next(e), fm = Prev(f), fp = Next(f);
            // Triangle t changes from a, b, i to a, c, i and u from b, a, c to b, i, c, so both
            // stay counterclockwise and i - c is the new shared edge.
            Vx(t, ep) = c;
            Vx(u, fp) = i;
            const int r = Nb(t, ep), s = Nb(u, fp);
            Nb(t, ep) = u;
            Nb(u, fp) = t;
            Nb(t, e) = s;
            Nb(u, f) = r;
            // The pop above freed a slot, so this push needs no limit test; the second one below
            // does.
            if (Nb(u, fm) > 0)
                Stack[++top] = u;
            if (s > 0) {
                Relink(s, u, t);
                if (++top > N)
                    return 8;
                Stack[top] = t;
            } else {
                if (bt == u && be == fp) {
                    bt = t;
                    be = e;
                }
                // Edge a -> c is on the hull and now belongs to t, so the hull edge ending at a
                // must have its link redirected there.
                int tt = t, ee = em;
                TurnToHullEdge(a, tt, ee);
                Nb(tt, ee) = -(3 * t + e - 1);
            }
            if (r > 0) {
                Relink(r, t, u);
            } else {
                // Edge b -> i moved from t to u; if it is the tracked hull edge, the caller's pair
                // has to follow it.
                if (bt == t && be == ep) {
                    bt = u;
                    be = f;
                }
                int tt = u, ee = fm;
                TurnToHullEdge(b, tt, ee);
                Nb(tt, ee) = -(3 * u + f - 1);
            }
        }
        return 0;
    }
};

inline TResult Triangulate(const std::vector<double>& points) { return TReference(points).Run(); }

}  // namespace referencetriangulation
