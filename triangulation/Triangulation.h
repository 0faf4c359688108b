// Delaunay triangulation of planar points (DTRIS2) and the sorting,
// permutation and integer helpers it rests on. Free functions without state.
//
// Numbering is 1-based throughout: point k is the pair points[2(k-1)],
// points[2(k-1)+1]; triangle t has its corners at triVert[3(t-1) + c-1] and
// its neighbour entries at triNabe[3(t-1) + e-1] (c, e = 1..3). Edge e of a
// triangle runs from its corner e to corner e+1 (after 3 comes 1). A
// neighbour entry is the triangle across that edge (positive) or, on the
// convex hull, the negative link -(3s + f - 1) to the hull edge (s, f) that
// follows it counterclockwise.
#pragma once

#include <vector>

// Results of DTRIS2.
inline constexpr int TriangulationSuccess = 0;
inline constexpr int TriangulationCollinear = 1;       // n < 3, or all points on one line
inline constexpr int TriangulationStackOverflow = 3;   // new fan larger than the stack
inline constexpr int TriangulationSwapError = 8;       // SWAPEC's stack would overflow

// Exit code of the program when a helper gets input that breaks its
// contract (only a programming error can cause it).
inline constexpr int InvalidHelperInputExitCode = 1;

// --- integer and real helpers ------------------------------------------

int IntMax(int a, int b);
int IntMin(int a, int b);
// Remainder of a / b moved into 0 .. |b|-1. b = 0 ends the program.
int IntModPositive(int a, int b);
// -1 for a < 0, else 1 (also for 0).
int IntSign(int a);
// v wrapped cyclically into min(lo, hi) .. max(lo, hi).
int IntWrap(int v, int lo, int hi);
double RealMax(double a, double b);
// 2^-63, the spacing of the 64-bit-significand extended format at 1.
double MachineEpsilon();

// --- permutations and the point sort -----------------------------------
// A permutation of n holds each of 1..n once; p[k-1] is entry k.

// 1, 2, ..., n (empty for n < 1).
std::vector<int> IdentityPermutation(int n);
// True when each of 1..n occurs among the n entries (true for n <= 0).
bool IsPermutation(int n, const int* p);
// Replaces p by its inverse in place. n <= 0 or p not a permutation ends
// the program.
void InvertPermutation(int n, int* p);
// Position k receives the point that was at position p[k-1]. p is
// unchanged on return. p not a permutation ends the program.
void PermutePoints(int n, double* points, int* p);
// Point numbers in ascending order of x, then y; the points are not moved.
// Empty for n < 1.
std::vector<int> SortPointsIndex(int n, const double* points);

// --- geometric predicates ------------------------------------------------

// Side of u relative to the directed line a -> b shifted sideways by dv:
// 1 right, 0 on the line (within 1e-7 of the largest difference), -1 left.
int LineSide(double xu, double yu, double xa, double ya, double xb, double yb, double dv);
// For the counterclockwise quadrilateral 0, 1, 2, 3: 1 when the
// circumcircle criterion chooses the diagonal 0-2, -1 for 1-3, 0 when the
// four points are cocircular within the tolerance.
int DiagonalEdgeTest(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                     double y3);

// --- triangulation ---------------------------------------------------------
// hullEnd, where given, is a table of n entries holding for every hull point
// the link of the hull edge that ends there; SWAPEC keeps it up to date.
// Without it that edge is found by turning around the point.

// Hull edges seen from (x, y), which lies outside the hull. On entry
// (rtri, redg) is a visible hull edge; ltri = 0 asks for the left end to be
// searched from it, otherwise (ltri, ledg) is kept. On return (rtri, redg)
// is the last visible edge counterclockwise and (ltri, ledg) the first
// invisible edge clockwise of the visible chain.
void VisibleBoundaryEdges(double x, double y, int n, const double* points, int triNum,
                          const int* triVert, const int* triNabe, int& ltri, int& ledg, int& rtri,
                          int& redg, const int* hullEnd = nullptr);

// Restores the empty-circumcircle property around the new point i by
// diagonal swaps of the triangles on the stack (entries stack[0..top-1]).
// (btri, bedg) is a hull edge that is followed through the swaps. Returns
// 0, or TriangulationSwapError when the stack would exceed n entries.
int SWAPEC(int i, int& top, int& btri, int& bedg, int n, const double* points, int triNum,
           int* triVert, int* triNabe, int* stack, int* hullEnd = nullptr);

// Delaunay triangulation of n points (2n doubles x, y; unchanged on
// success, left in sorted order on failure). triVert and triNabe need
// room for 2n triangles (6n ints each). The number of exact duplicates is
// written to duplicates when there are any, otherwise it keeps its value.
// Returns TriangulationSuccess or one of the failure codes above, after
// showing its message; on failure the points stay in sorted order and, for
// TriangulationCollinear, triNum is not written.
int DTRIS2(int n, double* points, int& triNum, int* triVert, int* triNabe, int& duplicates);
