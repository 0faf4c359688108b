#include "triangulation/Triangulation.h"

#include "platform/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

// The three failure messages of DTRIS2.
const std::string NoTriangleMessage = "\nDTRIS2 - Fatal error!\n";
const std::string StackOverflowMessage = "\nDTRIS2 - Fatal error!\n  Stack overflow.\n";
const std::string SwapErrorMessage = "\nDTRIS2 - Fatal error!\n  Error return from SWAPEC.\n";

// Relative tolerance of the side test: a point closer to the line than this
// fraction of the largest coordinate difference counts as on the line.
constexpr double LineSideTolerance = 1e-7;

// The circumcircle test accepts rounding noise of this many units of
// MachineEpsilon, scaled by the largest coordinate difference.
constexpr double DiagonalToleranceFactor = 100.0;

// The value of MachineEpsilon: the spacing of the 64-bit-significand
// extended format at 1.
constexpr double ExtendedSpacingAtOne = 0x1p-63;

// Input that breaks a helper's contract can come only from a programming
// error; the program ends at once without a message.
[[noreturn]] void EndOnInvalidInput() { std::exit(InvalidHelperInputExitCode); }

// Table entry e (1..3) of triangle t (1-based) in a vertex or neighbour table.
template <class Int>
Int& At(Int* table, int t, int e)
{
    return table[3 * static_cast<std::ptrdiff_t>(t) + e - 4];
}

// The three entries of triangle t (1-based) in a vertex or neighbour table.
template <class Int>
Int* Row(Int* table, int t)
{
    return table + (3 * static_cast<std::ptrdiff_t>(t) - 3);
}

double X(const double* points, int k) { return points[2 * static_cast<std::ptrdiff_t>(k) - 2]; }
double Y(const double* points, int k) { return points[2 * static_cast<std::ptrdiff_t>(k) - 1]; }

// Hull links: -(3t + e - 1) names edge e of triangle t.
int HullLink(int t, int e) { return -(3 * t + e - 1); }
int LinkTriangle(int link) { return -link / 3; }
int LinkEdge(int link) { return -link % 3 + 1; }

// The corners after and before corner e of a triangle: IntWrap (e +- 1, 1,
// 3), read from a table on the hot paths.
constexpr int NextCornerOf[4] = {0, 2, 3, 1};
constexpr int PreviousCornerOf[4] = {0, 3, 1, 2};
int NextCorner(int e) { return NextCornerOf[e]; }
int PreviousCorner(int e) { return PreviousCornerOf[e]; }

// The edge of triangle t that ends at point b (b is a corner of t).
int EdgeEndingAt(const int* triVert, int t, int b)
{
    if (At(triVert, t, 1) == b)
        return 3;
    if (At(triVert, t, 2) == b)
        return 1;
    return 2;
}

// Starting at edge e of triangle t, whose end is point b, turns around b
// through the triangles across interior edges until the edge is a hull
// edge; t and e then name the hull edge that ends at b.
void RotateToHullEdge(const int* triVert, const int* triNabe, int b, int& t, int& e)
{
    while (At(triNabe, t, e) > 0) {
        t = At(triNabe, t, e);
        e = EdgeEndingAt(triVert, t, b);
    }
}

// The hull edge that ends at the hull point b, as (t, e). With hullEnd (the
// caller's table of that edge for every hull point) it is read from there;
// otherwise it is found by turning around b from edge e of triangle t,
// which must end at b. Both give the same edge; the table saves the turn
// around points of high degree, which long fans at the hull make common.
inline void FindHullEdgeEndingAt(const int* triVert, const int* triNabe, const int* hullEnd, int b,
                                 int& t, int& e)
{
    if (hullEnd != nullptr) {
        t = LinkTriangle(hullEnd[b - 1]);
        e = LinkEdge(hullEnd[b - 1]);
        return;
    }
    RotateToHullEdge(triVert, triNabe, b, t, e);
}

// The neighbour entry of the hull edge that ends at the hull point b, to be
// relinked. With hullEnd its place is read from there: the entry of edge
// (t, e) sits at flat index 3(t - 1) + e - 1 = -link - 3. Otherwise it is
// found by turning around b from edge e of triangle t, which ends at b.
inline int& HullEntryEndingAt(const int* triVert, int* triNabe, const int* hullEnd, int b, int t,
                              int e)
{
    if (hullEnd != nullptr)
        return triNabe[-hullEnd[b - 1] - 3];
    RotateToHullEdge(triVert, triNabe, b, t, e);
    return At(triNabe, t, e);
}

// In triangle s, the neighbour entry that names `from` (entries 1, 2, 3
// tried in order) is made to name `to`.
void ReplaceNeighbour(int* triNabe, int s, int from, int to)
{
    if (At(triNabe, s, 1) == from)
        At(triNabe, s, 1) = to;
    else if (At(triNabe, s, 2) == from)
        At(triNabe, s, 2) = to;
    else
        At(triNabe, s, 3) = to;
}

// Side of point u relative to the directed line through points a and b.
int PointSide(const double* points, int u, int a, int b)
{
    return LineSide(X(points, u), Y(points, u), X(points, a), Y(points, a), X(points, b),
                    Y(points, b), 0.0);
}

}  // namespace

// --- integer and real helpers ------------------------------------------

int IntMax(int a, int b) { return a > b ? a : b; }

int IntMin(int a, int b) { return b <= a ? b : a; }

int IntModPositive(int a, int b)
{
    if (b == 0)
        EndOnInvalidInput();
    // In 64 bits, so that a = INT_MIN with b = -1 (which traps in int) and
    // |b| of b = INT_MIN stay defined; the result always fits an int.
    long long r = static_cast<long long>(a) % b;  // truncating: r has the sign of a
    if (r < 0)
        r += std::llabs(static_cast<long long>(b));
    return static_cast<int>(r);
}

int IntSign(int a) { return a < 0 ? -1 : 1; }

int IntWrap(int v, int lo, int hi)
{
    const int m = IntMin(lo, hi);
    const int M = IntMax(lo, hi);
    if (M == m)
        return m;
    return m + IntModPositive(v - m, M - m + 1);
}

double RealMax(double a, double b) { return b < a ? a : b; }

// The tolerance of the circumcircle test was tuned for arithmetic with
// 64-bit significands, whose spacing at 1 is 2^-63. The value is fixed here
// so that the test behaves the same whatever arithmetic the machine uses
// (the spacing of doubles, 2^-52, would make it 2048 times coarser).
double MachineEpsilon() { return ExtendedSpacingAtOne; }

// --- permutations and the point sort -----------------------------------

std::vector<int> IdentityPermutation(int n)
{
    std::vector<int> p(n > 0 ? n : 0);
    for (int k = 1; k <= n; ++k)
        p[k - 1] = k;
    return p;
}

bool IsPermutation(int n, const int* p)
{
    if (n <= 0)
        return true;
    // n entries contain each of 1..n exactly when none is out of range and
    // none repeats.
    std::vector<bool> seen(n, false);
    for (int k = 0; k < n; ++k) {
        const int v = p[k];
        if (v < 1 || v > n || seen[v - 1])
            return false;
        seen[v - 1] = true;
    }
    return true;
}

void InvertPermutation(int n, int* p)
{
    if (n <= 0 || !IsPermutation(n, p))
        EndOnInvalidInput();

    // Pass 1: each cycle is flagged once. Walking from its smallest member i
    // negates every other member; then the sign of entry i is flipped, which
    // makes the cycle's leader negative and turns the members walked
    // earlier back to positive when their own turn comes.
    for (int i = 1; i <= n; ++i) {
        int i1 = p[i - 1];
        while (i < i1) {
            const int i2 = p[i1 - 1];
            p[i1 - 1] = -i2;
            i1 = i2;
        }
        const int sign = -IntSign(p[i - 1]);
        p[i - 1] = sign * std::abs(p[i - 1]);
    }
    // Pass 2: every leader starts a walk of its cycle that writes into each
    // member the number of its predecessor; the walk ends at the leader,
    // whose negative entry is the last one read.
    for (int i = 1; i <= n; ++i) {
        int i1 = -p[i - 1];
        if (i1 < 0)
            continue;
        int i0 = i;
        for (;;) {
            const int i2 = p[i1 - 1];
            p[i1 - 1] = i0;
            if (i2 < 0)
                break;
            i0 = i1;
            i1 = i2;
        }
    }
}

void PermutePoints(int n, double* points, int* p)
{
    if (!IsPermutation(n, p))
        EndOnInvalidInput();

    // Follow each cycle once; entries are negated as they are visited.
    for (int start = 1; start <= n; ++start) {
        if (p[start - 1] < 0)
            continue;
        if (p[start - 1] == start) {
            p[start - 1] = -p[start - 1];
            continue;
        }
        const double savedX = X(points, start);
        const double savedY = Y(points, start);
        int get = start;
        for (;;) {
            const int put = get;
            get = p[get - 1];
            p[put - 1] = -p[put - 1];
            if (get < 1 || get > n)
                EndOnInvalidInput();
            if (get == start) {
                points[2 * (put - 1)] = savedX;
                points[2 * (put - 1) + 1] = savedY;
                break;
            }
            points[2 * (put - 1)] = X(points, get);
            points[2 * (put - 1) + 1] = Y(points, get);
        }
    }
    for (int k = 0; k < n; ++k)
        p[k] = -p[k];
}

std::vector<int> SortPointsIndex(int n, const double* points)
{
    if (n < 1)
        return {};
    std::vector<int> index = IdentityPermutation(n);
    if (n == 1)
        return index;

    // Points that are all distinct have only one order, which the heap
    // sort below also gives; a merge sort of the index finds it faster
    // (runs already in order, as in lattices listed row by row, cost it
    // little, and it has no hard-to-predict sift-down). Exactly equal
    // points (0 and -0 count as equal) are left in the heap sort's own
    // order among themselves, so then, and when a coordinate is not a
    // number (no order at all), the result is made by the heap sort.
    bool comparable = true;
    for (int k = 0; k < 2 * n; ++k)
        comparable = comparable && points[k] == points[k];
    if (comparable) {
        std::stable_sort(index.begin(), index.end(), [points](int p, int q) {
            return X(points, p) < X(points, q) || (X(points, p) == X(points, q) && Y(points, p) < Y(points, q));
        });
        bool distinct = true;
        for (int k = 1; k < n && distinct; ++k)
            distinct = X(points, index[k]) != X(points, index[k - 1]) ||
                       Y(points, index[k]) != Y(points, index[k - 1]);
        if (distinct)
            return index;
        index = IdentityPermutation(n);
    }

    // The heap holds each entry of the index together with its point, so
    // that the comparisons read one contiguous array instead of following
    // the index into the points.
    struct TKey {
        double X, Y;
        int Number;
    };
    std::vector<TKey> heap(n);
    for (int k = 1; k <= n; ++k)
        heap[k - 1] = {X(points, index[k - 1]), Y(points, index[k - 1]), index[k - 1]};

    // The order of comparisons and moves is that of a heap sort of the
    // index itself.
    auto entry = [&heap](int pos) -> TKey& { return heap[pos - 1]; };
    // Lexicographic order on (x, y), evaluated without branches (its
    // outcome is unpredictable).
    auto before = [](const TKey& p, const TKey& q) {
        return static_cast<int>(p.X < q.X) | (static_cast<int>(p.X == q.X) & static_cast<int>(p.Y < q.Y));
    };

    // Heap sort (positions 1..n): the heap is built from position n/2 + 1
    // downwards (l), then the top is exchanged with the last entry of the
    // shrinking heap (ir) and the moved entry sifted down.
    int l = n / 2 + 1;
    int ir = n;
    for (;;) {
        TKey moved;
        if (l > 1) {
            --l;
            moved = entry(l);
        } else {
            moved = entry(ir);
            entry(ir) = entry(1);
            --ir;
            if (ir == 1) {
                entry(1) = moved;
                break;
            }
        }
        int i = l;
        int j = l + l;
        while (j <= ir) {
            if (j < ir)
                j += before(entry(j), entry(j + 1));
            if (before(moved, entry(j))) {
                entry(i) = entry(j);
                i = j;
                j += j;
            } else {
                j = ir + 1;
            }
        }
        entry(i) = moved;
    }
    for (int k = 1; k <= n; ++k)
        index[k - 1] = entry(k).Number;
    return index;
}

// --- geometric predicates ------------------------------------------------

int LineSide(double xu, double yu, double xa, double ya, double xb, double yb, double dv)
{
    const double dx = xb - xa;
    const double dy = yb - ya;
    const double dxu = xu - xa;
    const double dyu = yu - ya;
    const double tl =
        LineSideTolerance *
        RealMax(std::fabs(dx),
                RealMax(std::fabs(dy),
                        RealMax(std::fabs(dxu), RealMax(std::fabs(dyu), std::fabs(dv)))));
    // Cross product of (b - a) and (u - a), shifted by dv times |b - a|:
    // positive when u lies to the right.
    const double w = dy * dxu - dx * dyu + dv * std::sqrt(dx * dx + dy * dy);
    if (w > tl)
        return 1;
    if (w < -tl)
        return -1;
    return 0;
}

namespace {

constexpr double DiagonalTolerance = DiagonalToleranceFactor * ExtendedSpacingAtOne;

// An upper bound of every tolerance that the circumcircle test forms from
// these n points: DiagonalTolerance times the largest coordinate
// difference between any two of them. Rounding is monotone, so no rounded
// difference of two coordinates exceeds the rounded difference of the
// extremes, and no rounded tolerance exceeds this bound. A coordinate that
// is not finite makes the bound infinite or the scaled cosines of the
// test not a number, and no decision is then taken from the bound.
double DiagonalToleranceBound(int n, const double* points)
{
    if (n < 1)
        return 0.0;
    double xMin = X(points, 1), xMax = xMin, yMin = Y(points, 1), yMax = yMin;
    for (int k = 2; k <= n; ++k) {
        const double x = X(points, k), y = Y(points, k);
        xMin = x < xMin ? x : xMin;
        xMax = x > xMax ? x : xMax;
        yMin = y < yMin ? y : yMin;
        yMax = y > yMax ? y : yMax;
    }
    return DiagonalTolerance * RealMax(xMax - xMin, yMax - yMin);
}

// The circumcircle test itself, kept inline for the swap loop. bound is at
// least every tolerance ta, tb of the test (see DiagonalToleranceBound):
// when both scaled cosines clear it with the same sign, the first two
// steps decide exactly as they would with the tolerances themselves, and
// the tolerances need not be formed.
inline int CircumcircleDiagonal(double x0, double y0, double x1, double y1, double x2, double y2,
                                double x3, double y3, double bound)
{
    const double dx10 = x1 - x0;
    const double dy10 = y1 - y0;
    const double dx12 = x1 - x2;
    const double dy12 = y1 - y2;
    const double dx30 = x3 - x0;
    const double dy30 = y3 - y0;
    const double dx32 = x3 - x2;
    const double dy32 = y3 - y2;
    // Scaled cosines of the angles at vertices 0 and 2.
    const double ca = dx10 * dx30 + dy10 * dy30;
    const double cb = dx12 * dx32 + dy12 * dy32;
    if (ca > bound && cb > bound)
        return -1;
    if (ca < -bound && cb < -bound)
        return 1;

    const double tol = DiagonalToleranceFactor * MachineEpsilon();
    double ta = tol * RealMax(std::fabs(dx10),
                              RealMax(std::fabs(dy10), RealMax(std::fabs(dx30), std::fabs(dy30))));
    const double tb =
        tol * RealMax(std::fabs(dx12), RealMax(std::fabs(dy12), RealMax(std::fabs(dx32), std::fabs(dy32))));

    if (ta < ca && tb < cb)  // both acute: their sum is below 180 degrees
        return -1;
    if (ca < -ta && cb < -tb)  // both obtuse: their sum is above 180 degrees
        return 1;
    // Mixed: the sign of sin(angle 0 + angle 2), from the sines (cross
    // products) and the cosines above.
    ta = RealMax(ta, tb);
    const double s = (dx10 * dy30 - dx30 * dy10) * cb + (dx32 * dy12 - dx12 * dy32) * ca;
    if (s > ta)
        return -1;
    if (s < -ta)
        return 1;
    return 0;
}

}  // namespace

int DiagonalEdgeTest(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                     double y3)
{
    // No bound: the tolerances decide every case.
    return CircumcircleDiagonal(x0, y0, x1, y1, x2, y2, x3, y3, HUGE_VAL);
}

// --- triangulation ---------------------------------------------------------

void VisibleBoundaryEdges(double x, double y, int /*n*/, const double* points, int /*triNum*/,
                          const int* triVert, const int* triNabe, int& ltri, int& ledg, int& rtri,
                          int& redg, const int* hullEnd)
{
    const bool searchLeft = ltri == 0;
    if (searchLeft) {
        ltri = rtri;
        ledg = redg;
    }

    auto side = [&](int a, int b) {
        return LineSide(x, y, X(points, a), Y(points, a), X(points, b), Y(points, b), 0.0);
    };

    // Right search: follow the hull links counterclockwise while the next
    // edge is still visible.
    for (;;) {
        const int link = At(triNabe, rtri, redg);
        const int t = LinkTriangle(link);
        const int e = LinkEdge(link);
        const int a = At(triVert, t, e);
        const int b = At(triVert, t, NextCorner(e));
        if (side(a, b) <= 0)
            break;
        rtri = t;
        redg = e;
    }

    if (!searchLeft)
        return;

    // Left search: step clockwise along the hull by turning around the start
    // point of the current edge to the hull edge that ends there.
    int t = ltri;
    int e = ledg;
    for (;;) {
        const int b = At(triVert, t, e);
        e = PreviousCorner(e);
        FindHullEdgeEndingAt(triVert, triNabe, hullEnd, b, t, e);
        const int a = At(triVert, t, e);
        if (side(a, b) <= 0)
            break;
    }
    ltri = t;
    ledg = e;
}

namespace {

// SWAPEC with the bound of the circumcircle tolerances of these points
// (DiagonalToleranceBound), which DTRIS2 forms once for all insertions.
int SwapDiagonals(int i, int& stackTop, int& trackedTriangle, int& trackedEdge, int n,
                  const double* points, int* triVert, int* triNabe, int* stack, int* hullEnd,
                  double bound)
{
    // Local copies: the caller's variables could alias the tables, which
    // would force a reload after every table write.
    int top = stackTop;
    int btri = trackedTriangle;
    int bedg = trackedEdge;
    int code = TriangulationSuccess;
    const double xi = X(points, i);
    const double yi = Y(points, i);
    // The triangle t being checked, its edge e opposite i, from a to b, and
    // the triangle u beyond that edge. known: they are already set, because
    // t was pushed last and its edge e is known (see the end of the loop).
    int t = 0;
    int e = 0;
    int a = 0;
    int b = 0;
    int u = 0;
    bool known = false;
    for (;;) {
        if (!known) {
            if (top == 0)
                break;
            t = stack[top - 1];
            --top;
            // Edge e of t opposite the new point i runs from a to b: e is
            // the corner after i's corner, b the corner after e.
            const int* tVert = Row(triVert, t);
            e = tVert[0] == i ? 2 : (tVert[1] == i ? 3 : 1);
            a = tVert[e - 1];
            b = tVert[NextCorner(e) - 1];
            u = At(triNabe, t, e);
        }
        known = false;
        int* tVert = Row(triVert, t);
        int* tNabe = Row(triNabe, t);
        const int em = PreviousCorner(e);
        const int ep = NextCorner(e);
        int* uVert = Row(triVert, u);
        int* uNabe = Row(triNabe, u);

        // c is the corner of u opposite the shared edge: the one that is
        // neither a nor b (found without locating the edge first, which
        // keeps the circumcircle test off that dependency).
        const int c = uVert[0] + uVert[1] + uVert[2] - a - b;

        if (CircumcircleDiagonal(xi, yi, X(points, a), Y(points, a), X(points, c), Y(points, c),
                                 X(points, b), Y(points, b), bound) != 1)
            continue;

        // Edge f of u is the shared edge; c is its corner before f.
        const int f = uNabe[0] == t ? 1 : (uNabe[1] == t ? 2 : 3);
        const int fm = PreviousCorner(f);
        const int fp = NextCorner(f);

        // Swap the diagonal a-b for i-c: t becomes (i, a, c) and u (c, b, i)
        // in their own corner order.
        tVert[ep - 1] = c;
        uVert[fp - 1] = i;
        const int r = tNabe[ep - 1];
        const int s = uNabe[fp - 1];
        tNabe[ep - 1] = u;
        uNabe[fp - 1] = t;
        tNabe[e - 1] = s;
        uNabe[f - 1] = r;

        // The edge of u opposite i is interior: check it later. The pop
        // above made room, so this push cannot overflow.
        if (uNabe[fm - 1] > 0) {
            ++top;
            stack[top - 1] = u;
        }

        if (s > 0) {
            ReplaceNeighbour(triNabe, s, u, t);
            ++top;
            if (top > n) {
                code = TriangulationSwapError;
                break;
            }
            stack[top - 1] = t;
        } else {
            // Edge e of t is now the hull edge that u held; the hull edge
            // that ends at a must link to it.
            if (u == btri && fp == bedg) {
                btri = t;
                bedg = e;
            }
            if (hullEnd != nullptr)
                hullEnd[c - 1] = HullLink(t, e);
            HullEntryEndingAt(triVert, triNabe, hullEnd, a, t, em) = HullLink(t, e);
        }

        if (r > 0) {
            ReplaceNeighbour(triNabe, r, t, u);
        } else {
            // Edge f of u is now the hull edge that t held; the hull edge
            // that ends at b must link to it.
            if (t == btri && ep == bedg) {
                btri = u;
                bedg = f;
            }
            if (hullEnd != nullptr)
                hullEnd[i - 1] = HullLink(u, f);
            HullEntryEndingAt(triVert, triNabe, hullEnd, b, u, fm) = HullLink(u, f);
        }

        // t = (i, a, c) was pushed last: pop it at once. Its edge opposite i
        // is still edge e, now from a to c, with s beyond it; nothing above
        // changed these entries of t.
        if (s > 0) {
            --top;
            b = c;
            u = s;
            known = true;
        }
    }
    stackTop = top;
    trackedTriangle = btri;
    trackedEdge = bedg;
    return code;
}

}  // namespace

int SWAPEC(int i, int& stackTop, int& trackedTriangle, int& trackedEdge, int n, const double* points,
           int /*triNum*/, int* triVert, int* triNabe, int* stack, int* hullEnd)
{
    return SwapDiagonals(i, stackTop, trackedTriangle, trackedEdge, n, points, triVert, triNabe, stack,
                         hullEnd, DiagonalToleranceBound(n, points));
}

int DTRIS2(int n, double* points, int& triNum, int* triVert, int* triNabe, int& duplicates)
{
    // The stack of triangles to check, shared by the insertion and SWAPEC,
    // and for every hull point the link of the hull edge that ends there.
    std::vector<int> stack(n > 0 ? n : 0);
    std::vector<int> hullEnd(n > 0 ? n : 0);

    // Sort the points by x, then y; from here on point numbers are
    // positions in the sorted array. The sorted points are a copy (what
    // PermutePoints with the index would make of the caller's array): on
    // success the caller's array then already holds its own order, bit for
    // bit what the inverse permutation would restore, and on failure it
    // receives the sorted order.
    std::vector<int> index = SortPointsIndex(n, points);
    std::vector<double> sortedPoints(n > 0 ? 2 * n : 0);
    for (int k = 1; k <= n; ++k) {
        sortedPoints[2 * (k - 1)] = X(points, index[k - 1]);
        sortedPoints[2 * (k - 1) + 1] = Y(points, index[k - 1]);
    }
    auto leaveSorted = [&] { std::copy(sortedPoints.begin(), sortedPoints.end(), points); };
    const double* work = sortedPoints.data();

    // Exact duplicates are counted, not removed.
    int duplicateCount = 0;
    for (int k = 2; k <= n; ++k) {
        if (X(work, k) == X(work, k - 1) && Y(work, k) == Y(work, k - 1)) {
            ++duplicateCount;
            duplicates = duplicateCount;
        }
    }

    // The first point off the line through points 1 and 2; the points
    // between lie on that line.
    const int m1 = 1;
    const int m2 = 2;
    int j = 3;
    int side;
    for (;; ++j) {
        if (j > n) {
            leaveSorted();
            platform::ShowMessage(NoTriangleMessage);
            return TriangulationCollinear;
        }
        side = PointSide(work, j, m1, m2);
        if (side != 0)
            break;
    }
    int m = j;

    // First fan: one triangle over each segment k, k+1 of the line, all
    // with the apex m, ordered counterclockwise.
    int T = j - 2;
    triNum = T;
    int ltri;
    int ledg;
    if (side == -1) {
        // m left of 1 -> 2: triangle k = (k, k+1, m), edge 2 joins k + 1.
        for (int k = 1; k <= T; ++k) {
            At(triVert, k, 1) = k;
            At(triVert, k, 2) = k + 1;
            At(triVert, k, 3) = m;
        }
        for (int k = 1; k < T; ++k) {
            At(triNabe, k, 2) = k + 1;
            At(triNabe, k + 1, 3) = k;
            At(triNabe, k, 1) = HullLink(k + 1, 1);
        }
        At(triNabe, 1, 3) = HullLink(1, 1);
        At(triNabe, T, 1) = HullLink(T, 2);
        At(triNabe, T, 2) = HullLink(1, 3);
        ltri = T;
        ledg = 2;
    } else {
        // m right of 1 -> 2: triangle k = (k+1, k, m), edge 3 joins k + 1.
        for (int k = 1; k <= T; ++k) {
            At(triVert, k, 1) = k + 1;
            At(triVert, k, 2) = k;
            At(triVert, k, 3) = m;
        }
        for (int k = 1; k < T; ++k) {
            At(triNabe, k, 3) = k + 1;
            At(triNabe, k + 1, 2) = k;
            At(triNabe, k + 1, 1) = HullLink(k, 1);
        }
        At(triNabe, 1, 1) = HullLink(1, 2);
        At(triNabe, 1, 2) = HullLink(T, 3);
        At(triNabe, T, 3) = HullLink(T, 1);
        ltri = 1;
        ledg = 2;
    }
    // (ltri, ledg) is the hull edge that ends at m. Record, for every hull
    // point, the hull edge that ends there.
    for (int t = ltri, e = ledg;;) {
        const int link = At(triNabe, t, e);
        hullEnd[At(triVert, t, NextCorner(e)) - 1] = HullLink(t, e);
        t = LinkTriangle(link);
        e = LinkEdge(link);
        if (t == ltri && e == ledg)
            break;
    }

    // Insert the remaining points in sorted order; each lies outside the
    // hull of the points before it.
    const double toleranceBound = DiagonalToleranceBound(n, work);
    int top = 0;
    for (m = j + 1; m <= n; ++m) {
        int rtri;
        int redg;
        const int a = At(triVert, ltri, ledg);
        const int b = At(triVert, ltri, NextCorner(ledg));
        if (PointSide(work, m, a, b) > 0) {
            // The left edge is visible: start from it and search both ends.
            rtri = ltri;
            redg = ledg;
            ltri = 0;
        } else {
            const int link = At(triNabe, ltri, ledg);
            rtri = LinkTriangle(link);
            redg = LinkEdge(link);
        }
        VisibleBoundaryEdges(X(work, m), Y(work, m), n, work, T, triVert, triNabe, ltri, ledg,
                             rtri, redg, hullEnd.data());

        // One new triangle over each visible hull edge, counterclockwise
        // from the left edge to the right edge.
        const int q = T + 1;
        int link = At(triNabe, ltri, ledg);
        for (;;) {
            const int t = LinkTriangle(link);
            const int e = LinkEdge(link);
            link = At(triNabe, t, e);
            const int c2 = At(triVert, t, e);
            const int c1 = At(triVert, t, NextCorner(e));
            ++T;
            triNum = T;
            At(triNabe, t, e) = T;
            At(triVert, T, 1) = c1;
            At(triVert, T, 2) = c2;
            At(triVert, T, 3) = m;
            At(triNabe, T, 1) = t;
            At(triNabe, T, 2) = T - 1;
            At(triNabe, T, 3) = T + 1;
            ++top;
            if (top > n) {
                leaveSorted();
                platform::ShowMessage(StackOverflowMessage);
                return TriangulationStackOverflow;
            }
            stack[top - 1] = T;
            if (t == rtri && e == redg)
                break;
        }

        // Close the fan into the hull list: left edge -> edge 2 of the first
        // new triangle -> ... -> edge 3 of the last -> what followed the
        // right edge.
        At(triNabe, ltri, ledg) = HullLink(q, 2);
        At(triNabe, q, 2) = HullLink(T, 3);
        At(triNabe, T, 3) = link;
        hullEnd[m - 1] = HullLink(q, 2);
        hullEnd[At(triVert, T, 1) - 1] = HullLink(T, 3);
        ltri = q;
        ledg = 2;

        const int code = SwapDiagonals(m, top, ltri, ledg, n, work, triVert, triNabe, stack.data(),
                                       hullEnd.data(), toleranceBound);
        if (code != 0) {
            leaveSorted();
            platform::ShowMessage(SwapErrorMessage);
            return code;
        }
    }

    // Back to the caller's point numbers; its point array was not moved.
    for (int k = 0; k < 3 * T; ++k)
        triVert[k] = index[triVert[k] - 1];
    return TriangulationSuccess;
}
