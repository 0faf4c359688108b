// Spherical prisms: unit vectors, the clipping of a triangle to the zone ring
// row by row, cut points, prism densities from a density grid, and the sums
// over a grid window with their cursor, cancel question and physics.
#include "zones/SphericalPrisms.h"

#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "platform/FloatingPoint.h"
#include "platform/Messages.h"
#include "tests/grids/GridFiles.h"
#include "tests/support/DialogScript.h"
#include "tests/zones/HomogeneousPolyhedronReference.h"
#include "tests/zones/Quadrature.h"
#include "zones/PolyhedronGravity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zones;

namespace {

using TVector = std::array<double, 3>;

// ---------------------------------------------------------------------------
// Triangles for the clipping: the station at the north pole, u = (0, 0, 1)
// exactly, and the corners in the plane z = 1 above it, so that a corner's
// chord from the station is its distance from the axis and a circle of chord
// c is the circle of radius c in that plane. Cut points and heights follow
// from plane geometry, independently of the code; the code moves cut points
// onto the unit sphere, q / |q|.

struct TPlanePoint {
    double X, Y, H;
};

// The angle whose chord 2 sin(psi / 2) is exactly c (for the c used here).
double AngleOfChord(double c)
{
    const double psi = 2 * std::asin(c / 2);
    EXPECT_EQ(2 * std::sin(psi * 0.5), c);
    return psi;
}

constexpr double Hc = 120;
constexpr double Density = 2.67;

struct TScene {
    TPrismSettings S;
    TPrismWorkspace W;
};

std::unique_ptr<TScene> Scene(const TPlanePoint (&corners)[3], double psiIn, double psiOut)
{
    auto scene = std::make_unique<TScene>();
    TPrismSettings& s = scene->S;
    s.PsiIn = psiIn;
    s.PsiOut = psiOut;
    s.Hc = Hc;
    s.Density = Density;
    SphereUnitVector(90, 0, s.U);
    for (int k = 0; k < 3; ++k) s.P[k] = (s.R + Hc) * s.U[k];
    for (int k = 0; k < 3; ++k) scene->W.Corners[k] = {corners[k].X, corners[k].Y, 1, corners[k].H};
    scene->W.Triangles[0][0] = 0;
    scene->W.Triangles[0][1] = 1;
    scene->W.Triangles[0][2] = 2;
    scene->W.TriangleCount = 1;
    return scene;
}

// A top point of a prism as expected: a corner (Edge 0) or the Index-th cut
// point, counted from the edge's first corner, of edge 1 (corner 1 to 2),
// 2 (1 to 3) or 3 (2 to 3) with the circle of radius c.
struct TTop {
    int Corner = 0;  // 1 .. 3 when a corner
    int Edge = 0, Index = 0;
};
TTop K(int corner) { return {corner, 0, 0}; }
TTop Cut(int edge, int index) { return {0, edge, index}; }

struct TPointOnSphere {
    TVector E;  // direction (unit for cut points)
    double H;
};

TPointOnSphere Expected(const TPlanePoint (&c)[3], const TTop& t, double radius)
{
    if (t.Corner) {
        const TPlanePoint& p = c[t.Corner - 1];
        return {{p.X, p.Y, 1}, p.H};
    }
    static constexpr int ends[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const TPlanePoint& a = c[ends[t.Edge - 1][0]];
    const TPlanePoint& b = c[ends[t.Edge - 1][1]];
    // |a + t (b - a)| = radius in the plane; the roots in [0, 1], smaller first.
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double qa = dx * dx + dy * dy, qb = 2 * (a.X * dx + a.Y * dy), qc = a.X * a.X + a.Y * a.Y - radius * radius;
    const double disc = std::max(qb * qb - 4 * qa * qc, 0.0);
    std::vector<double> roots;
    for (double r : {(-qb - std::sqrt(disc)) / (2 * qa), (-qb + std::sqrt(disc)) / (2 * qa)})
        if (r >= -1e-12 && r <= 1 + 1e-12 && (roots.empty() || r != roots.back())) roots.push_back(r);
    EXPECT_LT(t.Index, static_cast<int>(roots.size()));
    const double u = roots[static_cast<std::size_t>(std::min<int>(t.Index, static_cast<int>(roots.size()) - 1))];
    const TVector q{a.X + u * dx, a.Y + u * dy, 1};
    const double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + 1);
    return {{q[0] / n, q[1] / n, q[2] / n}, a.H + u * (b.H - a.H)};
}

// Checks the prisms in the slots against the expected top points.
void CheckPrisms(const TScene& scene, const TPlanePoint (&corners)[3], double radius,
                 const std::vector<std::array<TTop, 3>>& prisms, const char* name)
{
    const double R = scene.S.R;
    for (std::size_t k = 0; k < 3; ++k) {
        const TPrismSlot& slot = scene.W.Slots[k];
        if (k >= prisms.size()) {
            EXPECT_EQ(slot.FaceCount, 0) << name;
            continue;
        }
        EXPECT_EQ(slot.FaceCount, PrismFaceListLength) << name;
        EXPECT_TRUE(std::equal(PrismFaceList, PrismFaceList + PrismFaceListLength, slot.Faces)) << name;
        EXPECT_EQ(slot.Density, Density) << name;
        for (int j = 0; j < 3; ++j) {
            const TPointOnSphere p = Expected(corners, prisms[k][static_cast<std::size_t>(j)], radius);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(slot.Terrain[3 * j + c], (R + p.H) * p.E[c], 1e-6)
                    << name << " prism " << k << " top " << j;
                EXPECT_NEAR(slot.Terrain[9 + 3 * j + c], R * p.E[c], 1e-6) << name << " prism " << k << " bottom " << j;
                EXPECT_NEAR(slot.Cap[3 * j + c], (R + Hc) * p.E[c], 1e-6) << name << " prism " << k << " cap " << j;
            }
        }
    }
}

// Three corner layouts, each clockwise seen from above: one corner at
// (0, -0.1) inside a circle of radius 0.25 and two outside whose edge misses
// the circle (2 cuts in all), touches it at (0, 0.25) (3 cuts) or crosses it
// twice (4 cuts); and two corners inside with one outside (2 cuts).
constexpr TPlanePoint In1{0, -0.1, 300};
constexpr TPlanePoint MissA{-0.5, 0.4, 500}, MissB{0.5, 0.4, 700};
constexpr TPlanePoint TouchA{-0.5, 0.25, 500}, TouchB{0.5, 0.25, 700};
constexpr TPlanePoint CrossA{-0.5, 0.2, 500}, CrossB{0.5, 0.2, 700};
constexpr TPlanePoint In2a{-0.1, -0.1, 200}, In2b{0.1, -0.1, 400}, Far{0, 0.5, 900};

struct TRowCase {
    const char* Name;
    bool Inner;                // which circle has radius 0.25
    TPlanePoint Corners[3];
    int Result;
    std::vector<std::array<TTop, 3>> Prisms;
};

// W, T(a, b; P) and O(a; P, Q) as top points.
std::array<TTop, 3> Wp() { return {K(1), K(2), K(3)}; }
std::array<TTop, 3> Tp(int a, int b, TTop p) { return {K(a), K(b), p}; }
std::array<TTop, 3> Op(int a, TTop p, TTop q) { return {K(a), p, q}; }

}  // namespace

TEST(SphericalPrisms, UnitVectorsOfTheCornerFormula)
{
    double u[3];
    SphereUnitVector(90, 17.3, u);
    EXPECT_EQ(u[0], 0.0);
    EXPECT_EQ(u[1], 0.0);
    EXPECT_EQ(u[2], 1.0);
    SphereUnitVector(0, 0, u);
    EXPECT_NEAR(u[0], -1, 1e-15);
    EXPECT_NEAR(u[1], 0, 1e-15);
    EXPECT_NEAR(u[2], 0, 1e-15);
    // (-cos lat cos lon, -cos lat sin lon, sin lat), and back.
    SphereUnitVector(48.7, 19.2, u);
    const double d = Pi / 180;
    EXPECT_NEAR(u[0], -std::cos(48.7 * d) * std::cos(19.2 * d), 1e-15);
    EXPECT_NEAR(u[1], -std::cos(48.7 * d) * std::sin(19.2 * d), 1e-15);
    EXPECT_NEAR(u[2], std::sin(48.7 * d), 1e-15);
    double lat, lon;
    SphereLatLon(3 * u[0], 3 * u[1], 3 * u[2], lat, lon);
    EXPECT_NEAR(lat, 48.7, 1e-12);
    EXPECT_NEAR(lon, 19.2, 1e-12);
    SphereLatLon(-0.3, -0.5, 0.2, lat, lon);  // a western longitude
    SphereUnitVector(lat, lon, u);
    const double n = std::sqrt(0.09 + 0.25 + 0.04);
    EXPECT_NEAR(u[0], -0.3 / n, 1e-15);
    EXPECT_NEAR(u[1], -0.5 / n, 1e-15);
    EXPECT_NEAR(u[2], 0.2 / n, 1e-15);
    EXPECT_EQ(ChordDistance(1, 2, 3, 4, 6, 3), 5.0);
}

TEST(SphericalPrisms, CellTrianglesFacesAndReset)
{
    TPrismWorkspace w;
    TPrismSettings s;
    EXPECT_TRUE(SetCellTriangles(w));
    EXPECT_EQ(w.TriangleCount, 2);
    EXPECT_EQ((std::vector<int>(w.Triangles[0], w.Triangles[0] + 3)), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ((std::vector<int>(w.Triangles[1], w.Triangles[1] + 3)), (std::vector<int>{0, 3, 1}));
    int faces[24] = {};
    int length = 0;
    SetPrismFaces(faces, length);
    EXPECT_EQ(length, 23);
    EXPECT_EQ((std::vector<int>(faces, faces + 23)),
              (std::vector<int>{3, 0, 1, 2, 3, 3, 5, 4, 4, 2, 1, 4, 5, 4, 1, 0, 3, 4, 4, 0, 2, 5, 3}));

    for (TPrismSlot& slot : w.Slots) {
        slot.Density = 2.5;
        slot.FaceCount = 23;
        slot.Terrain[4] = slot.Cap[7] = slot.Result[1] = 1;
        slot.Faces[3] = 9;
    }
    w.Corners[2] = {1, 2, 3, 4};
    w.Cuts[1][1] = {1, 1, 1, 1};
    s.U[0] = s.P[2] = 5;
    ResetPrismBuffers(w, s);
    EXPECT_EQ(w.TriangleCount, 0);
    EXPECT_EQ(w.Triangles[1][1], 0);
    for (const TPrismSlot& slot : w.Slots) {
        EXPECT_EQ(slot.Density, 2.5);  // kept
        EXPECT_EQ(slot.FaceCount, 0);
        EXPECT_EQ(slot.Faces[3], 0);
        EXPECT_EQ(slot.Terrain[4], 0);
        EXPECT_EQ(slot.Cap[7], 0);
        EXPECT_EQ(slot.Result[1], 0);
    }
    EXPECT_EQ(w.Corners[2].H, 0);
    EXPECT_EQ(w.Cuts[1][1].X, 0);
    EXPECT_EQ(s.U[0], 0);
    EXPECT_EQ(s.P[2], 0);
}

// Every row of the clipping that a triangle can reach gives its prisms, with
// top points at the triangle's corners and at the cut points of its edges.
// (With two corners inside the outer circle the rows of 1 and of 4 cut
// points, the whole prism and none, need an edge between two inside corners
// to cross the circle, which a straight edge cannot; only corners within the
// tolerance of a circle could reach them.)
TEST(SphericalPrisms, ClipTriangleGivesThePrismsOfEachRow)
{
    const TRowCase cases[] = {
        {"inner 1, 2 cuts", true, {In1, MissA, MissB}, 2, {Tp(2, 3, Cut(2, 0)), Op(2, Cut(2, 0), Cut(1, 0))}},
        {"inner 1, 3 cuts", true, {In1, TouchA, TouchB}, 2, {Op(2, Cut(3, 0), Cut(1, 0)), Op(3, Cut(2, 0), Cut(3, 0))}},
        {"inner 1, 4 cuts", true, {In1, CrossA, CrossB}, 2, {Op(2, Cut(3, 0), Cut(1, 0)), Op(3, Cut(2, 0), Cut(3, 1))}},
        {"inner 2, 2 cuts", true, {MissB, In1, MissA}, 2, {Tp(3, 1, Cut(1, 0)), Op(3, Cut(1, 0), Cut(3, 0))}},
        {"inner 2, 3 cuts", true, {TouchB, In1, TouchA}, 2, {Op(3, Cut(2, 0), Cut(3, 0)), Op(1, Cut(1, 0), Cut(2, 0))}},
        {"inner 2, 4 cuts", true, {CrossB, In1, CrossA}, 2, {Op(3, Cut(2, 1), Cut(3, 0)), Op(1, Cut(1, 0), Cut(2, 0))}},
        {"inner 3, 2 cuts", true, {MissA, MissB, In1}, 2, {Tp(1, 2, Cut(3, 0)), Op(1, Cut(3, 0), Cut(2, 0))}},
        {"inner 3, 3 cuts", true, {TouchA, TouchB, In1}, 2, {Op(1, Cut(1, 0), Cut(2, 0)), Op(2, Cut(3, 0), Cut(1, 0))}},
        {"inner 3, 4 cuts", true, {CrossA, CrossB, In1}, 2, {Op(1, Cut(1, 0), Cut(2, 0)), Op(2, Cut(3, 0), Cut(1, 1))}},
        {"inner 1 and 2", true, {In2b, In2a, Far}, 1, {Op(3, Cut(2, 0), Cut(3, 0))}},
        {"inner 1 and 3", true, {In2a, Far, In2b}, 1, {Op(2, Cut(3, 0), Cut(1, 0))}},
        {"inner 2 and 3", true, {Far, In2b, In2a}, 1, {Op(1, Cut(1, 0), Cut(2, 0))}},
        {"outer 1, 2 cuts", false, {In1, MissA, MissB}, 1, {Op(1, Cut(1, 0), Cut(2, 0))}},
        {"outer 1, 3 cuts", false, {In1, TouchA, TouchB}, 2, {
         Op(1, Cut(1, 0), Cut(3, 0)), Op(1, Cut(3, 0), Cut(2, 0))}},
        {"outer 1, 4 cuts",
         false,
         {In1, CrossA, CrossB},
         3,
         {Op(1, Cut(1, 0), Cut(3, 0)), Op(1, Cut(3, 0), Cut(3, 1)), Op(1, Cut(3, 1), Cut(2, 0))}},
        {"outer 2, 2 cuts", false, {MissB, In1, MissA}, 1, {Op(2, Cut(3, 0), Cut(1, 0))}},
        {"outer 2, 3 cuts", false, {TouchB, In1, TouchA}, 2, {
         Op(2, Cut(3, 0), Cut(2, 0)), Op(2, Cut(2, 0), Cut(1, 0))}},
        {"outer 2, 4 cuts",
         false,
         {CrossB, In1, CrossA},
         3,
         {Op(2, Cut(3, 0), Cut(2, 1)), Op(2, Cut(2, 1), Cut(2, 0)), Op(2, Cut(2, 0), Cut(1, 0))}},
        {"outer 3, 2 cuts", false, {MissA, MissB, In1}, 1, {Op(3, Cut(2, 0), Cut(3, 0))}},
        {"outer 3, 3 cuts", false, {TouchA, TouchB, In1}, 2, {
         Op(3, Cut(2, 0), Cut(1, 0)), Op(3, Cut(1, 0), Cut(3, 0))}},
        {"outer 3, 4 cuts",
         false,
         {CrossA, CrossB, In1},
         3,
         {Op(3, Cut(2, 0), Cut(1, 0)), Op(3, Cut(1, 0), Cut(1, 1)), Op(3, Cut(1, 1), Cut(3, 0))}},
        {"outer 1 and 2", false, {In2b, In2a, Far}, 2, {Tp(1, 2, Cut(3, 0)), Op(1, Cut(3, 0), Cut(2, 0))}},
        {"outer 1 and 3", false, {In2a, Far, In2b}, 2, {Tp(3, 1, Cut(1, 0)), Op(3, Cut(1, 0), Cut(3, 0))}},
        {"outer 2 and 3", false, {Far, In2b, In2a}, 2, {Tp(2, 3, Cut(2, 0)), Op(2, Cut(2, 0), Cut(1, 0))}},
    };
    const double psi = AngleOfChord(0.25);
    for (const TRowCase& c : cases) {
        // The other circle out of the way: no inner circle, or an outer one
        // beyond every corner.
        auto scene = c.Inner ? Scene(c.Corners, psi, 1.2) : Scene(c.Corners, 0, psi);
        EXPECT_EQ(ClipTriangle(scene->S, scene->W, 0), c.Result) << c.Name;
        CheckPrisms(*scene, c.Corners, 0.25, c.Prisms, c.Name);
    }
}

// Before the rows: inside the inner circle, outside the outer one, and the
// whole prism when every corner lies in the ring, leniently by 1e-12.
TEST(SphericalPrisms, ClipTriangleWholeInsideAndOutside)
{
    const double psiIn = AngleOfChord(0.25), psiOut = AngleOfChord(0.75);
    struct TCase {
        const char* Name;
        TPlanePoint Corners[3];
        int Result;
    };
    const double tol = 1e-12;
    const TCase cases[] = {
        {"inside the inner circle", {{0, 0.2, 1}, {0.2, 0, 2}, {0, -0.2, 3}}, -1},
        {"up to the inner circle", {{0, 0.25, 1}, {0.25, 0, 2}, {0, -0.25 - 0.5 * tol, 3}}, -1},
        {"outside the outer circle", {{0, 0.8, 1}, {0.8, 0, 2}, {0.7, 0.7, 3}}, 0},
        {"from the outer circle on", {{0, 0.75, 1}, {0.75 - 0.5 * tol, 0, 2}, {0.7, 0.7, 3}}, 0},
        {"in the ring", {{0, 0.3, 1}, {0.3, 0, 2}, {0.5, 0.5, 3}}, 1},
        {"on both circles", {{0, 0.25, 1}, {0.75, 0, 2}, {0.5, 0.5, 3}}, 1},
        {"just inside the inner one", {{0, 0.25 - 0.5 * tol, 1}, {0.3, 0, 2}, {0.5, 0.5, 3}}, 1},
        {"just outside the outer one", {{0, 0.3, 1}, {0.75 + 0.5 * tol, 0, 2}, {0.5, 0.5, 3}}, 1},
    };
    for (const TCase& c : cases) {
        auto scene = Scene(c.Corners, psiIn, psiOut);
        EXPECT_EQ(ClipTriangle(scene->S, scene->W, 0), c.Result) << c.Name;
        if (c.Result == 1) CheckPrisms(*scene, c.Corners, 0, {Wp()}, c.Name);
    }
}

// A corner exactly on a circle is outside it, and a cut point that falls on
// it takes its height: the station at corner 1, corner 2 on the inner circle
// and corner 3 outside give the row of corner 1 inside with 4 cuts (edge 3
// leaves corner 2 on the circle and dips into it again).
TEST(SphericalPrisms, CornerExactlyOnACircle)
{
    const TPlanePoint corners[3] = {{0, 0, 50}, {0.25, 0, 800}, {0, -0.5, 300}};
    auto scene = Scene(corners, AngleOfChord(0.25), 1.2);
    TPrismPoint cut[2];
    ASSERT_EQ(CutEdgeWithCircle(scene->S, scene->W, 0, 1, 0.25, cut), 1);
    EXPECT_EQ(cut[0].H, 800);
    EXPECT_EQ(ClipTriangle(scene->S, scene->W, 0), 2);
    EXPECT_EQ(scene->W.Cuts[2][0].H, 800);  // edge 3 starts on the circle
    CheckPrisms(*scene, corners, 0.25, {Op(2, Cut(3, 0), Cut(1, 0)), Op(3, Cut(2, 0), Cut(3, 1))}, "on the circle");
}

// A corner whose chord lies within the tolerance below a circle's is inside
// and outside at once. The first row by corners and count would then read a
// cut point that an edge did not give (the edge from that corner into the
// circle); the prisms are those of the row that takes the corner as inside.
TEST(SphericalPrisms, CornerWithinTheToleranceBelowACircle)
{
    const double justInside = 0.25 - 5e-13;  // the tolerance is 1e-12
    const double psi = AngleOfChord(0.25);
    const TRowCase cases[] = {
        // Corner 1 inside the inner circle, corner 2 on it, corner 3 outside:
        // the piece beyond the circle between edges 2 and 3.
        {"inner", true, {{0, -0.1, 300}, {-justInside, 0, 500}, {-0.6, 0.3, 700}}, 1,
         {Op(3, Cut(2, 0), Cut(3, 0))}},
        // Corner 1 on the outer circle, corner 2 inside, corner 3 outside:
        // the quadrilateral inside it.
        {"outer", false, {{justInside, 0, 300}, {0, 0.1, 500}, {0.6, 0.3, 700}}, 2,
         {Tp(1, 2, Cut(3, 0)), Op(1, Cut(3, 0), Cut(2, 0))}},
    };
    for (const TRowCase& c : cases) {
        auto scene = c.Inner ? Scene(c.Corners, psi, 1.2) : Scene(c.Corners, 0, psi);
        EXPECT_EQ(ClipTriangle(scene->S, scene->W, 0), c.Result) << c.Name;
        CheckPrisms(*scene, c.Corners, 0.25, c.Prisms, c.Name);
    }
}

namespace {

// Plane geometry of the scenes, apart from the code: a direction v of the
// prisms is the point (vx / vz, vy / vz) of the plane z = 1, where straight
// chords between unit vectors and planes through the centre are straight
// lines, and a circle of chord c is the circle of radius c about the origin.
struct TXY {
    double X, Y;
};

TXY InPlane(const double* v) { return {v[0] / v[2], v[1] / v[2]}; }

// The crossing of the segment from a to b with the circle of radius r, the
// index-th counted from a.
TXY Crossing(const TPlanePoint& a, const TPlanePoint& b, double r, int index)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double qa = dx * dx + dy * dy, qb = 2 * (a.X * dx + a.Y * dy), qc = a.X * a.X + a.Y * a.Y - r * r;
    const double root = std::sqrt(qb * qb - 4 * qa * qc);
    const double t0 = (-qb - root) / (2 * qa), t1 = (-qb + root) / (2 * qa);
    double t = index == 0 ? t0 : t1;
    if (index == 0 && t0 < 0) t = t1;  // a inside the circle: its one crossing
    EXPECT_TRUE(t >= 0 && t <= 1) << "no such crossing";
    return {a.X + t * dx, a.Y + t * dy};
}

// Twice the signed area of the triangle p, q, r: negative when clockwise.
double Turn(TXY p, TXY q, TXY r) { return (q.X - p.X) * (r.Y - p.Y) - (q.Y - p.Y) * (r.X - p.X); }

double PolygonArea(const std::vector<TXY>& poly)
{
    double twice = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const TXY& a = poly[i];
        const TXY& b = poly[(i + 1) % poly.size()];
        twice += a.X * b.Y - b.X * a.Y;
    }
    return std::fabs(twice) / 2;
}

// Inside a simple polygon by the count of its edges crossed by a ray to +x;
// near: within d of one of its edges.
bool InPolygon(const std::vector<TXY>& poly, TXY p, double d, bool& near)
{
    bool in = false;
    near = false;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const TXY& a = poly[i];
        const TXY& b = poly[(i + 1) % poly.size()];
        if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) in = !in;
        const double lx = b.X - a.X, ly = b.Y - a.Y;
        const double t = std::clamp(((p.X - a.X) * lx + (p.Y - a.Y) * ly) / (lx * lx + ly * ly), 0.0, 1.0);
        if (std::hypot(a.X + t * lx - p.X, a.Y + t * ly - p.Y) < d) near = true;
    }
    return in;
}

// A triangle that reaches from inside the inner circle (radius 0.25) to
// beyond the outer one (radius 0.28125), with the polygons of its part in
// the ring: bounded by the triangle's edges and by the chords between the
// crossings of its edges with each circle. As in a grid of cells the ring is
// wider than a chord's sagitta, so that every chord's points lie in the ring.
struct TAcrossCase {
    const char* Name;
    TPlanePoint Corners[3];
    std::vector<std::vector<TXY>> Ring;
};

constexpr double RingIn = 0.25, RingOut = 0.28125;

std::vector<TAcrossCase> AcrossCases()
{
    auto in = [](const TPlanePoint& a, const TPlanePoint& b, int k = 0) { return Crossing(a, b, RingIn, k); };
    auto out = [](const TPlanePoint& a, const TPlanePoint& b, int k = 0) { return Crossing(a, b, RingOut, k); };
    std::vector<TAcrossCase> cases;
    {
        // The far edge beyond both circles: a quadrilateral.
        const TPlanePoint a{0, 0.24, 300}, b{-0.04, 0.3, 500}, c{0.05, 0.3, 700};
        cases.push_back({"one corner inside", {a, b, c}, {{in(a, b), out(a, b), out(a, c), in(a, c)}}});
    }
    {
        // The far edge dips into the outer circle: a hexagon.
        const TPlanePoint a{0, 0.24, 300}, b{-0.1, 0.275, 500}, c{0.1, 0.275, 700};
        cases.push_back({"far edge into the outer circle",
                         {a, b, c},
                         {{in(a, b), out(a, b), out(b, c, 0), out(b, c, 1), out(a, c), in(a, c)}}});
    }
    {
        // The far edge dips into the inner circle too: two quadrilaterals.
        const TPlanePoint a{0, 0.2, 300}, b{-0.16, 0.245, 500}, c{0.16, 0.245, 700};
        cases.push_back({"far edge into both circles",
                         {a, b, c},
                         {{in(a, b), out(a, b), out(b, c, 0), in(b, c, 0)},
                          {in(b, c, 1), out(b, c, 1), out(a, c), in(a, c)}}});
    }
    {
        // Two corners inside the inner circle.
        const TPlanePoint p{0.02, 0.23, 200}, q{-0.02, 0.23, 400}, r{0, 0.3, 900};
        cases.push_back({"two corners inside", {p, q, r}, {{in(p, r), out(p, r), out(q, r), in(q, r)}}});
    }
    {
        // One corner in the ring: a pentagon with that corner.
        const TPlanePoint a{0, 0.24, 300}, b{-0.03, 0.26, 500}, c{0.05, 0.3, 700};
        cases.push_back(
            {"one corner in the ring", {a, b, c}, {{in(a, b), {b.X, b.Y}, out(b, c), out(a, c), in(a, c)}}});
    }
    return cases;
}

}  // namespace

// A triangle that reaches across both circles (a ring narrower than the
// triangle) gives prisms over its part in the ring alone, whichever corner
// comes first: every top point lies between the circles, the prisms keep
// the triangle's turning, and together they cover the ring's polygons once,
// no more and no less. Their bottoms lie under their tops, their caps at the
// computation height; the slots beyond them are empty.
TEST(SphericalPrisms, TriangleAcrossBothCirclesGivesItsPartInTheRing)
{
    const double tol = 1e-12, R = SphereRadius;
    for (const TAcrossCase& c : AcrossCases()) {
        double ringArea = 0;
        for (const auto& poly : c.Ring) ringArea += PolygonArea(poly);
        for (int turn = 0; turn < 3; ++turn) {
            const TPlanePoint corners[3] = {c.Corners[turn], c.Corners[(turn + 1) % 3], c.Corners[(turn + 2) % 3]};
            const std::string name = std::string(c.Name) + ", corner " + std::to_string(turn + 1) + " first";
            auto scene = Scene(corners, AngleOfChord(RingIn), AngleOfChord(RingOut));
            const int n = ClipTriangle(scene->S, scene->W, 0);
            ASSERT_GE(n, 1) << name;
            ASSERT_LE(n, TPrismWorkspace::SlotCount) << name;
            std::vector<std::array<TXY, 3>> pieces;
            double area = 0;
            for (int k = 0; k < TPrismWorkspace::SlotCount; ++k) {
                const TPrismSlot& slot = scene->W.Slots[k];
                if (k >= n) {
                    EXPECT_EQ(slot.FaceCount, 0) << name << " slot " << k;
                    continue;
                }
                EXPECT_EQ(slot.FaceCount, PrismFaceListLength) << name;
                EXPECT_TRUE(std::equal(PrismFaceList, PrismFaceList + PrismFaceListLength, slot.Faces)) << name;
                EXPECT_EQ(slot.Density, Density) << name;
                std::array<TXY, 3> top;
                for (int j = 0; j < 3; ++j) {
                    const double* t = slot.Terrain + 3 * j;
                    const double* b = slot.Terrain + 9 + 3 * j;
                    const double* cap = slot.Cap + 3 * j;
                    top[static_cast<std::size_t>(j)] = InPlane(t);
                    const double r = std::hypot(top[j].X, top[j].Y);
                    EXPECT_GE(r, RingIn - tol) << name << " prism " << k << " top " << j;
                    EXPECT_LE(r, RingOut + tol) << name << " prism " << k << " top " << j;
                    // Bottom and cap on the same radius, at R and R + Hc; the
                    // top at a height between the corners' heights.
                    const double e = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]) / R;
                    const double h = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) / e - R;
                    EXPECT_GE(h, 200 - 1e-6) << name;
                    EXPECT_LE(h, 900 + 1e-6) << name;
                    for (int i = 0; i < 3; ++i) {
                        EXPECT_NEAR(t[i], b[i] * (R + h) / R, 1e-6) << name;
                        EXPECT_NEAR(cap[i], b[i] * (R + Hc) / R, 1e-6) << name;
                    }
                }
                const double twice = Turn(top[0], top[1], top[2]);
                EXPECT_LE(twice, 0) << name << " prism " << k << " turns the other way";
                area += -twice / 2;
                pieces.push_back(top);
            }
            EXPECT_NEAR(area, ringArea, 1e-12) << name;

            // Samples over the triangle: inside the ring's polygons each lies
            // in one prism, elsewhere in none.
            const TXY t0{corners[0].X, corners[0].Y}, t1{corners[1].X, corners[1].Y}, t2{corners[2].X, corners[2].Y};
            const double x0 = std::min({t0.X, t1.X, t2.X}), y0 = std::min({t0.Y, t1.Y, t2.Y});
            const double dx = (std::max({t0.X, t1.X, t2.X}) - x0) / 120, dy = (std::max({t0.Y, t1.Y, t2.Y}) - y0) / 120;
            int inRing = 0;
            for (int i = 0; i < 120; ++i)
                for (int j = 0; j < 120; ++j) {
                    const TXY p{x0 + (i + 0.37) * dx, y0 + (j + 0.61) * dy};
                    if (Turn(t0, t1, p) > 0 || Turn(t1, t2, p) > 0 || Turn(t2, t0, p) > 0) continue;
                    bool expected = false, nearEdge = false;
                    for (const auto& poly : c.Ring) {
                        bool nearThis;
                        expected = InPolygon(poly, p, 1e-9, nearThis) || expected;
                        nearEdge = nearEdge || nearThis;
                    }
                    if (nearEdge) continue;
                    int covering = 0;
                    for (const auto& q : pieces)
                        if (Turn(q[0], q[1], p) <= 0 && Turn(q[1], q[2], p) <= 0 && Turn(q[2], q[0], p) <= 0)
                            ++covering;
                    EXPECT_EQ(covering, expected ? 1 : 0) << name << " at " << p.X << " " << p.Y;
                    inRing += expected;
                }
            EXPECT_GT(inRing, 20) << name;
        }
    }
}

// The same for a cell of a 30-second grid 4.6 to 5.6 km north of the station
// with a ring of 5240 to 5400 m, on a terrain linear in latitude and
// longitude: both of its triangles reach across the ring. Every top point
// lies between the circles (the cut points, found on the straight edges
// below the sphere, move by up to 2e-12 in chord as they are put onto it),
// and its height is the terrain's at its latitude and longitude: heights
// run linear along the straight chords, which leave the lines of latitude
// and longitude by no more than a few 1e-5 of the cell, a few millimetres.
TEST(SphericalPrisms, CellAcrossANarrowRing)
{
    const double lat0 = 48.7, lon0 = 19.3, step = 30.0 / 3600, R = SphereRadius;
    const double south = lat0 + 5 * step, west = lon0 - 0.5 * step;
    auto terrain = [&](double lat, double lon) { return 500 + 2e4 * (lat - south) + 1e4 * (lon - west); };
    TPrismSettings s;
    s.PsiIn = 5240 / R;
    s.PsiOut = 5400 / R;
    s.Hc = 800;
    s.Density = Density;
    SphereUnitVector(lat0, lon0, s.U);
    for (int k = 0; k < 3; ++k) s.P[k] = (R + s.Hc) * s.U[k];
    TPrismWorkspace w;
    const double nodes[4][2] = {{south, west}, {south, west + step}, {south + step, west}, {south + step, west + step}};
    for (int k = 0; k < 4; ++k) {
        double u[3];
        SphereUnitVector(nodes[k][0], nodes[k][1], u);
        w.Corners[k] = {u[0], u[1], u[2], terrain(nodes[k][0], nodes[k][1])};
    }
    SetCellTriangles(w);
    const double cin = 2 * std::sin(s.PsiIn / 2), cout = 2 * std::sin(s.PsiOut / 2);
    for (int t = 0; t < 2; ++t) {
        const int n = ClipTriangle(s, w, t);
        ASSERT_GE(n, 1) << t;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < 3; ++j) {
                const double* v = w.Slots[k].Terrain + 3 * j;
                const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                const double chord = std::hypot(v[0] / r - s.U[0], v[1] / r - s.U[1], v[2] / r - s.U[2]);
                EXPECT_GE(chord, cin - 1e-11) << t << " " << k << " " << j;
                EXPECT_LE(chord, cout + 1e-11) << t << " " << k << " " << j;
                const double lat = std::atan2(v[2], std::hypot(v[0], v[1])) * 180 / Pi;
                const double lon = std::atan2(-v[1], -v[0]) * 180 / Pi;
                EXPECT_NEAR(r - R, terrain(lat, lon), 0.005) << t << " " << k << " " << j;
            }
    }
}

// A triangle that meets one circle keeps the table's prisms also with the
// other circle close by: the outer circle just beyond its farthest corner,
// or within the tolerance short of it; the inner circle within the
// tolerance below its nearest corner. After a triangle across both circles
// that filled more than three slots, the slots beyond the table's prisms
// are empty again.
TEST(SphericalPrisms, TriangleMeetingOneCircleKeepsTheTablesPrisms)
{
    const TPlanePoint corners[3] = {In1, MissA, MissB};
    const double far = std::hypot(MissA.X, MissA.Y);  // MissA and MissB alike
    const double tol = 1e-12;
    const auto inner = std::vector<std::array<TTop, 3>>{Tp(2, 3, Cut(2, 0)), Op(2, Cut(2, 0), Cut(1, 0))};
    for (double outer : {far + 1e-9, far - 0.5 * tol}) {
        auto scene = Scene(corners, AngleOfChord(0.25), 2 * std::asin(outer / 2));
        EXPECT_EQ(ClipTriangle(scene->S, scene->W, 0), 2) << outer - far;
        CheckPrisms(*scene, corners, 0.25, inner, "outer circle close");
    }
    auto scene = Scene(corners, 2 * std::asin((0.1 - 0.5 * tol) / 2), AngleOfChord(0.25));
    EXPECT_EQ(ClipTriangle(scene->S, scene->W, 0), 1);
    CheckPrisms(*scene, corners, 0.25, {Op(1, Cut(1, 0), Cut(2, 0))}, "inner circle close");

    // The same workspace after a triangle across both circles.
    const TAcrossCase across = AcrossCases()[2];
    auto both = Scene(across.Corners, AngleOfChord(RingIn), AngleOfChord(RingOut));
    ASSERT_GT(ClipTriangle(both->S, both->W, 0), 3);
    for (int k = 0; k < 3; ++k) both->W.Corners[k] = {corners[k].X, corners[k].Y, 1, corners[k].H};
    both->S.PsiIn = AngleOfChord(0.25);
    both->S.PsiOut = 1.2;
    EXPECT_EQ(ClipTriangle(both->S, both->W, 0), 2);
    CheckPrisms(*both, corners, 0.25, inner, "after a triangle across both circles");
    for (int k = 3; k < TPrismWorkspace::SlotCount; ++k) EXPECT_EQ(both->W.Slots[k].FaceCount, 0) << k;
}

// Two cut points of an edge come nearer to its first corner first, whichever
// way the edge runs; heights are linear along the edge; a touching edge has
// one cut point and a missing one none.
TEST(SphericalPrisms, CutEdgeWithCircleOrdersAndInterpolates)
{
    for (bool reversed : {false, true}) {
        const TPlanePoint a = reversed ? CrossB : CrossA, b = reversed ? CrossA : CrossB;
        const TPlanePoint corners[3] = {a, b, In1};
        auto scene = Scene(corners, 0, 1.2);
        TPrismPoint cut[2];
        ASSERT_EQ(CutEdgeWithCircle(scene->S, scene->W, 0, 1, 0.25, cut), 2);
        for (int k = 0; k < 2; ++k) {
            const TPointOnSphere e = Expected(corners, Cut(1, k), 0.25);
            EXPECT_NEAR(cut[k].X, e.E[0], 1e-15);
            EXPECT_NEAR(cut[k].Y, e.E[1], 1e-15);
            EXPECT_NEAR(cut[k].Z, e.E[2], 1e-15);
            EXPECT_NEAR(cut[k].H, e.H, 1e-9);
        }
        // Nearer the first corner: x = -0.15 first when the edge starts at x = -0.5.
        EXPECT_LT(reversed ? -cut[0].X : cut[0].X, 0);
    }
    const TPlanePoint touch[3] = {TouchA, TouchB, In1};
    auto scene = Scene(touch, 0, 1.2);
    TPrismPoint cut[2];
    ASSERT_EQ(CutEdgeWithCircle(scene->S, scene->W, 0, 1, 0.25, cut), 1);
    EXPECT_NEAR(cut[0].Y, 0.25 / std::sqrt(1.0625), 1e-15);
    EXPECT_NEAR(cut[0].H, 600, 1e-9);
    const TPlanePoint miss[3] = {MissA, MissB, In1};
    auto missing = Scene(miss, 0, 1.2);
    EXPECT_EQ(CutEdgeWithCircle(missing->S, missing->W, 0, 1, 0.25, cut), 0);
}

// An inner distance of 0 (or not above 1e-8 rad) cuts no inner circle: a
// triangle round the station within the outer circle is one whole prism, also
// with a corner at the station (a station on a grid node); one reaching
// beyond the outer circle is clipped by it alone, also from a corner at the
// station.
TEST(SphericalPrisms, InnerDistanceZero)
{
    const TPlanePoint around[3] = {{0, 0.2, 10}, {0.2, -0.1, 20}, {-0.2, -0.1, 30}};
    const TPlanePoint atStation[3] = {{0, 0, 10}, {0.2, -0.1, 20}, {-0.2, -0.1, 30}};
    const TPlanePoint beyond[3] = {{0, 0.2, 10}, {0.5, -0.1, 20}, {-0.2, -0.1, 30}};
    const TPlanePoint beyondFromStation[3] = {{0, 0, 10}, {0.5, -0.1, 20}, {-0.2, -0.1, 30}};
    const double psiOut = AngleOfChord(0.25);
    for (double psiIn : {0.0, 5e-9}) {
        for (const auto* corners : {&around, &atStation}) {
            auto whole = Scene(*corners, psiIn, AngleOfChord(0.75));
            EXPECT_EQ(ClipTriangle(whole->S, whole->W, 0), 1) << psiIn;
            CheckPrisms(*whole, *corners, 0, {Wp()}, "round the station");
        }
        // Corner 2 outside: the row of 1 and 3 inside.
        for (const auto* corners : {&beyond, &beyondFromStation}) {
            auto clipped = Scene(*corners, psiIn, psiOut);
            EXPECT_EQ(ClipTriangle(clipped->S, clipped->W, 0), 2) << psiIn;
            CheckPrisms(*clipped, *corners, 0.25, {Tp(3, 1, Cut(1, 0)), Op(3, Cut(1, 0), Cut(3, 0))}, "beyond");
        }
    }
}

// An outer circle of pi + 1e-8 rad or more reaches round the sphere: it is
// not cut, so a triangle that would need its cut gives no prism, while one
// whose corners all lie in the ring is still whole. Station at the north
// pole; the circle of pi + 1e-3 rad is the small one of 1e-3 rad round the
// south pole.
TEST(SphericalPrisms, OuterCircleRoundTheSphereIsNotCut)
{
    auto nearSouthPole = [](double angle, double azimuth, double h) {
        return TPrismPoint{std::sin(angle) * std::cos(azimuth), std::sin(angle) * std::sin(azimuth), -std::cos(angle),
                           h};
    };
    struct TCase {
        double PsiOut;
        double Angle1;  // of corner 1 from the south pole; corners 2 and 3 at 3e-3 and 4e-3
        int Result;
    };
    const TCase cases[] = {
        {Pi + 1e-3, 2e-4, 0},    // corner 1 beyond the circle: a cut would be needed
        {Pi + 1e-3, 3.5e-3, 1},  // all in the ring: whole
        {Pi - 1e-3, 2e-4, 2},    // below pi the same circle is cut (corners 2, 3 inside, 2 cuts)
    };
    for (const TCase& c : cases) {
        TPrismSettings s;
        s.PsiIn = 0;
        s.PsiOut = c.PsiOut;
        SphereUnitVector(90, 0, s.U);
        TPrismWorkspace w;
        w.Corners[0] = nearSouthPole(c.Angle1, 0, 100);
        w.Corners[1] = nearSouthPole(3e-3, 2, 200);
        w.Corners[2] = nearSouthPole(4e-3, 4, 300);
        w.Triangles[0][0] = 0;
        w.Triangles[0][1] = 1;
        w.Triangles[0][2] = 2;
        EXPECT_EQ(ClipTriangle(s, w, 0), c.Result) << c.PsiOut << " " << c.Angle1;
    }
}

namespace {

// A grid of nx x ny nodes in ETRS89 degrees, lower left (lon0, lat0), spacing
// step, node value f(lon, lat).
gridtest::TSurferGrid LonLatGrid(int nx, int ny, double lon0, double lat0, double step,
                                 const std::function<double(double, double)>& f)
{
    return gridtest::SurferGrid(nx, ny, lon0, lat0, step, step, [&](int c, int r) {
        return static_cast<float>(f(lon0 + c * step, lat0 + r * step));
    });
}

void Write(const gridtest::TSurferGrid& grid, const std::string& path) { grid.Bytes().Write(path); }

std::unique_ptr<TGridImport> LoadGrid(const std::string& path, bool onDisk)
{
    auto g = std::make_unique<TGridImport>();
    if (onDisk) g->MemoryReserve = 1e18;  // the nodes stay in the file
    EXPECT_TRUE(g->LoadGrid(path, 0, 0, 0, 0, 0)) << path;
    EXPECT_EQ(g->InMemory, onDisk ? 0 : 1);
    return g;
}

// The settings of one station and computation height.
TPrismSettings Station(TGridImport* grid, double lat, double lon, double inner, double outer, double hc)
{
    TPrismSettings s;
    s.Grid = grid;
    s.Method = TGridImport::Bilinear;
    s.PsiIn = inner / s.R;
    s.PsiOut = outer / s.R;
    s.Hc = hc;
    s.Density = 2.67;
    SphereUnitVector(lat, lon, s.U);
    for (int k = 0; k < 3; ++k) s.P[k] = (s.R + hc) * s.U[k];
    return s;
}

}  // namespace

// With the density grid every prism takes the grid's value at the centre of
// its top, converted into the grid's coordinate type; with a constant
// density every prism carries it.
TEST(SphericalPrisms, PrismDensities)
{
    gridtest::TTempDir dir;
    const double lat0 = 49, lon0 = 19;
    // A density linear in the ETRS89 degrees, which bilinear interpolation
    // gives exactly.
    auto linear = [](double lon, double lat) { return 2.0 + 0.3 * (lon - 19) - 0.2 * (lat - 49); };
    Write(LonLatGrid(21, 21, 18.9, 48.9, 0.01, linear), dir.Path("etrs.grd"));
    auto etrs = LoadGrid(dir.Path("etrs.grd"), false);
    TCoordinate coordinate;

    const double cell = 30.0 / 3600;
    auto corners = [&](TPrismWorkspace& w, double lat, double lon) {
        const double ll[4][2] = {{lat, lon}, {lat, lon + cell}, {lat + cell, lon}, {lat + cell, lon + cell}};
        for (int k = 0; k < 4; ++k) {
            double u[3];
            SphereUnitVector(ll[k][0], ll[k][1], u);
            w.Corners[k] = {u[0], u[1], u[2], 300.0 + 100 * k};
        }
        SetCellTriangles(w);
    };
    // The centre of a prism's top, independently: the mean of its top
    // vertices, then latitude and longitude by atan2.
    auto centre = [](const TPrismSlot& slot, double& lat, double& lon) {
        double c[3];
        for (int k = 0; k < 3; ++k) c[k] = (slot.Terrain[k] + slot.Terrain[3 + k] + slot.Terrain[6 + k]) / 3;
        lat = std::atan2(c[2], std::hypot(c[0], c[1])) * 180 / Pi;
        lon = std::atan2(-c[1], -c[0]) * 180 / Pi;
    };

    TPrismSettings s = Station(etrs.get(), lat0, lon0, 0, 20000, 0);
    s.UseDensityGrid = true;
    s.DensityGrid = etrs.get();
    s.DensityGridCoord = 10;
    s.Coordinate = &coordinate;
    TPrismWorkspace w;
    corners(w, 49.02, 19.03);
    ASSERT_EQ(ClipTriangle(s, w, 0), 1);
    double lat, lon;
    centre(w.Slots[0], lat, lon);
    EXPECT_NEAR(w.Slots[0].Density, linear(lon, lat), 1e-6);  // float nodes
    EXPECT_EQ(w.Slots[0].Cap[0], 0);                            // no cap prism with the density grid
    const double first = w.Slots[0].Density;
    ASSERT_EQ(ClipTriangle(s, w, 1), 1);
    EXPECT_NE(w.Slots[0].Density, first);

    // Other coordinate types: S-JTSK (pair taken in its X > Y order by the
    // rule), UTM 34 (plane) and Bessel (geographic): the grid is written in
    // the type around the converted centre, linear in its coordinates.
    for (int type : {0, 7, 8}) {
        double x, y;
        coordinate.Transform(lon, lat, x, y, 11, static_cast<unsigned>(type + 1));
        if ((type == 0 || type == 1) && y > x) std::swap(x, y);
        const bool geographic = type == 8;
        const double step = geographic ? 0.01 : 500;
        const double x0 = x - 10 * step, y0 = y - 10 * step;
        auto f = [&](double gx, double gy) { return 1.5 + 0.1 * (gx - x0) / step + 0.05 * (gy - y0) / step; };
        const std::string path = dir.Path("type" + std::to_string(type) + ".grd");
        Write(gridtest::SurferGrid(21, 21, x0, y0, step, step, [&](int c, int r) {
            return static_cast<float>(f(x0 + c * step, y0 + r * step));
        }), path);
        auto grid = LoadGrid(path, false);
        s.DensityGrid = grid.get();
        s.DensityGridCoord = type;
        ASSERT_EQ(ClipTriangle(s, w, 1), 1);
        ASSERT_EQ(ClipTriangle(s, w, 0), 1);
        EXPECT_NEAR(w.Slots[0].Density, f(x, y), 1e-5) << type;
    }

    // The longitude/latitude types are looked up with the geographic flag,
    // on which the bicubic spline's window depends: on a curved grid its
    // value is the grid's with the flag, not without it.
    s.Method = TGridImport::BicubicSpline;
    for (int type : {8, 10}) {
        double x = lon, y = lat;
        if (type != 10) coordinate.Transform(lon, lat, x, y, 11, static_cast<unsigned>(type + 1));
        const double x0 = x - 0.1037, y0 = y - 0.0962;  // the centre inside a cell
        const std::string path = dir.Path("curved" + std::to_string(type) + ".grd");
        auto curved = [](double gx, double gy) { return 2.5 + 0.4 * std::sin(90 * gx) * std::cos(70 * gy); };
        Write(LonLatGrid(21, 21, x0, y0, 0.01, curved), path);
        auto grid = LoadGrid(path, false);
        s.DensityGrid = grid.get();
        s.DensityGridCoord = type;
        ASSERT_EQ(ClipTriangle(s, w, 1), 1);
        ASSERT_EQ(ClipTriangle(s, w, 0), 1);
        const double withFlag = grid->Interpolate(x, y, TGridImport::BicubicSpline, 1);
        EXPECT_GT(std::fabs(withFlag - grid->Interpolate(x, y, TGridImport::BicubicSpline, 0)), 1e-7) << type;
        EXPECT_NEAR(w.Slots[0].Density, withFlag, 1e-9) << type;
    }

    // Constant density: every slot, also of a clipped triangle, carries it.
    TPrismSettings constant = Station(etrs.get(), lat0, lon0, 0, 2500, 0);
    constant.Density = 2.4;
    TPrismWorkspace cw;
    corners(cw, 49.02, 19.0);  // straddles the outer circle
    const int n = ClipTriangle(constant, cw, 0);
    ASSERT_GT(n, 0);
    for (int k = 0; k < n; ++k) EXPECT_EQ(cw.Slots[k].Density, 2.4);
}

namespace {

// Records the screen cursor's changes.
class TCursorLog {
public:
    TCursorLog()
    {
        Previous = platform::SetCursorHandler([this](platform::TCursor c) { Changes.push_back(c); });
    }
    ~TCursorLog() { platform::SetCursorHandler(std::move(Previous)); }
    std::vector<platform::TCursor> Changes;

private:
    platform::CursorHandler Previous;
};

}  // namespace

// A window without cells, terrain at height 0, a computation height of 0 and
// the density grid leave their sums at -0.0.
TEST(SumPrisms, EmptyAndZeroSumsStayNegativeZero)
{
    gridtest::TTempDir dir;
    const double step = 30.0 / 3600;
    Write(LonLatGrid(60, 60, 18.75, 48.75, step, [](double, double) { return 0; }), dir.Path("flat.grd"));
    Write(LonLatGrid(60, 60, 18.75, 48.75, step, [](double, double) { return 400; }), dir.Path("high.grd"));
    // A window of one column (the readers refuse such a file; a window can
    // still come out that narrow): no cell, and no node is read.
    TGridImport column;
    column.NumCols = 1;
    column.NumRows = 40;
    column.XMin = 18.9;
    column.YMin = 48.8;
    column.DX = column.DY = step;
    auto flat = LoadGrid(dir.Path("flat.grd"), false);
    auto high = LoadGrid(dir.Path("high.grd"), false);
    TPrismWorkspace w;
    double topo = 1, cap = 1;

    TPrismSettings s = Station(&column, 49, 19, 1000, 8000, 200);
    EXPECT_TRUE(SumPrisms(s, w, topo, cap));
    EXPECT_TRUE(topo == 0 && std::signbit(topo));
    EXPECT_TRUE(cap == 0 && std::signbit(cap));

    s = Station(flat.get(), 49, 19, 1000, 8000, 200);
    EXPECT_TRUE(SumPrisms(s, w, topo, cap));
    EXPECT_TRUE(topo == 0 && std::signbit(topo));
    EXPECT_GT(cap, 0);

    // With the density grid no cap prism counts, also where the workspace
    // still holds the cap prisms of the constant density above.
    s = Station(high.get(), 49, 19, 1000, 8000, 200);
    TCoordinate coordinate;
    s.UseDensityGrid = true;
    s.DensityGrid = high.get();  // any grid will do: its value 400 as density
    s.DensityGridCoord = 10;
    s.Coordinate = &coordinate;
    EXPECT_TRUE(SumPrisms(s, w, topo, cap));
    EXPECT_TRUE(cap == 0 && std::signbit(cap));
    EXPECT_NE(topo, 0);

    s = Station(high.get(), 49, 19, 1000, 8000, 0);
    EXPECT_TRUE(SumPrisms(s, w, topo, cap));
    EXPECT_TRUE(cap == 0 && std::signbit(cap));
    EXPECT_NE(topo, 0);
}

// Cancel after every cell: No goes on, Yes ends with false at once, the flag
// of a closing program ends without asking; the cursor is the hourglass
// meanwhile and comes back on every way out.
TEST(SumPrisms, CancelAfterEveryCellAndTheCursor)
{
    gridtest::TTempDir dir;
    const double step = 30.0 / 3600;
    auto slope = [](double lon, double) { return 300 + 1000 * (lon - 18.96); };
    Write(LonLatGrid(12, 10, 18.96, 48.97, step, slope), dir.Path("small.grd"));
    auto grid = LoadGrid(dir.Path("small.grd"), false);
    const int cells = 11 * 9;
    unsigned char cancel = 0, abort = 0;
    TPrismSettings s = Station(grid.get(), 49, 19, 300, 3000, 100);
    s.CancelRequested = &cancel;
    s.AbortRequested = &abort;
    TPrismWorkspace w;
    double topo, cap, fullTopo, fullCap;
    {
        testsupport::DialogScript script;
        TCursorLog cursor;
        ASSERT_TRUE(SumPrisms(s, w, fullTopo, fullCap));
        EXPECT_EQ(script.ProcessMessagesCalls(), cells);  // also after cells outside the ring
        EXPECT_EQ(cursor.Changes,
                  (std::vector<platform::TCursor>{platform::TCursor::crHourGlass, platform::TCursor::crDefault}));
    }
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(7, [&] { cancel = 1; });
        script.OnProcessMessages(20, [&] { cancel = 1; });
        script.AnswerConfirm(false);
        script.AnswerConfirm(false);
        ASSERT_TRUE(SumPrisms(s, w, topo, cap));
        EXPECT_EQ(script.Confirmations(), (std::vector<std::string>{"Cancel calculation?", "Cancel calculation?"}));
        EXPECT_EQ(cancel, 0);
        EXPECT_EQ(script.ProcessMessagesCalls(), cells);
        EXPECT_EQ(topo, fullTopo);
        EXPECT_EQ(cap, fullCap);
    }
    {
        testsupport::DialogScript script;
        TCursorLog cursor;
        script.OnProcessMessages(5, [&] { cancel = 1; });
        script.AnswerConfirm(true);
        EXPECT_FALSE(SumPrisms(s, w, topo, cap));
        EXPECT_EQ(script.ProcessMessagesCalls(), 5);
        EXPECT_EQ(cursor.Changes,
                  (std::vector<platform::TCursor>{platform::TCursor::crHourGlass, platform::TCursor::crDefault}));
        cancel = 0;
    }
    {
        testsupport::DialogScript script;
        script.OnProcessMessages(3, [&] { abort = 1; });
        EXPECT_FALSE(SumPrisms(s, w, topo, cap));
        EXPECT_EQ(script.ProcessMessagesCalls(), 3);
        EXPECT_TRUE(script.Confirmations().empty());
        EXPECT_EQ(platform::ScreenCursor(), platform::TCursor::crDefault);
    }
}

namespace {

// The downward attraction [mGal] at radius r on the axis of a spherical shell
// segment of density rho between the radii r1 and r2 and the angular radii
// psi1 and psi2. The angular integral of (r - r' cos psi) r'^2 sin psi / l^3
// is closed, with l^2 = r^2 + r'^2 - 2 r r' cos psi, from the primitive
// -(l - (r^2 - r'^2) / l) / (2 r^2 r') in cos psi (taken in long double); the
// radial one is taken by 24-point Gauss-Legendre, on a smooth integrand while
// psi1 > 0.
double ShellSegment(double r, double r1, double r2, double psi1, double psi2, double rho)
{
    using TReal = long double;
    auto primitive = [&](TReal rp, double psi) {
        const TReal s = std::sin(psi / 2);
        const TReal l = std::sqrt((r - rp) * (r - rp) + 4 * r * rp * s * s);
        return -(l - (r - rp) * (r + rp) / l) / (2 * TReal(r) * r * rp);
    };
    static const zonetest::TGaussLegendre gauss(24);
    const double integral = gauss.Integrate(
        [&](double rp) {
            return static_cast<double>(TReal(rp) * rp * (primitive(rp, psi1) - primitive(rp, psi2)));
        },
        r1, r2, 1);
    return 2 * Pi * GravitationalConstant * rho * 1000 * 100000 * integral;
}

// The attraction per area [mGal / m^2] at the computation point of s of a
// uniform layer from the sphere up to the radius `top`, at the angular
// distance psi (over a ring of width dpsi beyond it).
double AttractionPerArea(const TPrismSettings& s, double top, double psi, double dpsi = 1e-5)
{
    const double R = s.R;
    const double area = TwoPi * R * R * (std::cos(psi) - std::cos(psi + dpsi));
    return std::fabs(ShellSegment(R + s.Hc, R, top, psi, psi + dpsi, s.Density)) / area;
}

// How far the prisms of a uniform layer (the sphere up to `top`) inside the
// ring of s may lie from the shell segment: the chords that bound the pieces
// cut off circular segments of about L^3 / (12 rho) each, L up to a cell's
// diagonal: pi L^2 / 6 of area along each circle, inside the inner circle
// (added) and inside the outer one (missing), each weighed by the attraction
// per area of the segment at that circle.
double ChordErrorBound(const TPrismSettings& s, double top, double diagonal)
{
    return Pi * diagonal * diagonal / 6 * (AttractionPerArea(s, top, s.PsiIn) + AttractionPerArea(s, top, s.PsiOut));
}

}  // namespace

// A uniform terrain of height h over the whole ring: the topography sum is
// the attraction of the shell segment between R and R + h within the ring,
// and the cap sum that of the segment up to the computation height, up to
// the error of the straight chords that bound the prisms instead of the
// circles' arcs; the error falls with the square of the cell size. Terrain
// at the computation height everywhere gives T = cap - topo = 0.
TEST(SumPrisms, UniformTerrainMatchesTheShellSegment)
{
    gridtest::TTempDir dir;
    const double lat0 = 49.1, lon0 = 19.2, inner = 2000, outer = 8000, h = 450;
    const double R = SphereRadius;
    double previousError = 1;
    for (double seconds : {30.0, 7.5}) {
        const double step = seconds / 3600;
        const int ny = static_cast<int>(0.16 / step) + 1, nx = static_cast<int>(0.24 / step) + 1;
        const std::string path = dir.Path("uniform" + std::to_string(int(seconds * 10)) + ".grd");
        Write(LonLatGrid(nx, ny, lon0 - 0.12, lat0 - 0.08, step, [&](double, double) { return h; }), path);
        auto grid = LoadGrid(path, false);
        for (double hc : {0.0, 250.0}) {
            TPrismSettings s = Station(grid.get(), lat0, lon0, inner, outer, hc);
            TPrismWorkspace w;
            double topo, cap;
            platform::ClearFloatingPointErrors();
            ASSERT_TRUE(SumPrisms(s, w, topo, cap));
            EXPECT_FALSE(platform::FloatingPointErrorRaised());
            const double expectedTopo = ShellSegment(R + hc, R, R + h, s.PsiIn, s.PsiOut, s.Density);
            const double expectedCap = ShellSegment(R + hc, R, R + hc, s.PsiIn, s.PsiOut, s.Density);
            const double diagonal = std::hypot(step * Pi / 180 * R, step * Pi / 180 * R * std::cos(lat0 * Pi / 180));
            EXPECT_NEAR(topo, expectedTopo, ChordErrorBound(s, R + h, diagonal)) << seconds << "\" hc " << hc;
            if (hc > 0) {
                EXPECT_NEAR(cap, expectedCap, ChordErrorBound(s, R + hc, diagonal)) << seconds << "\" hc " << hc;
            }
            const double error = std::fabs(topo - expectedTopo) / std::fabs(expectedTopo);
            if (hc == 0) {
                if (seconds < 30) {
                    EXPECT_LT(error, previousError / 8);
                }
                previousError = error;
            }
        }
    }

    // Terrain at the computation height: T = 0 within rounding.
    const double step = 30.0 / 3600;
    auto level380 = [](double, double) { return 380; };
    Write(LonLatGrid(30, 22, lon0 - 0.12, lat0 - 0.08, step, level380), dir.Path("level.grd"));
    auto level = LoadGrid(dir.Path("level.grd"), false);
    TPrismSettings s = Station(level.get(), lat0, lon0, 500, 5000, 380);
    TPrismWorkspace w;
    double topo, cap;
    ASSERT_TRUE(SumPrisms(s, w, topo, cap));
    EXPECT_NE(topo, 0);
    EXPECT_NEAR(cap - topo, 0, 1e-12 * std::fabs(topo));
}

namespace {

// The point at the angular distance psi and the azimuth alpha (from north
// towards east) from (lat0, lon0) [degrees], by the spherical direct problem.
void Destination(double lat0, double lon0, double psi, double alpha, double& lat, double& lon)
{
    const double d = Pi / 180, p0 = lat0 * d;
    const double p = std::asin(std::sin(p0) * std::cos(psi) + std::cos(p0) * std::sin(psi) * std::cos(alpha));
    lat = p / d;
    const double east = std::sin(alpha) * std::sin(psi) * std::cos(p0);
    lon = lon0 + std::atan2(east, std::cos(psi) - std::sin(p0) * std::sin(p)) / d;
}

// The area [m^2] between the circle of angular radius psi about (lat0, lon0)
// and the polygon inscribed in it through its crossings with the edges of the
// cells' triangles, which the prisms' straight chords follow (each cell of g
// cut along its diagonal from the south-western to the north-eastern node):
// the circle is followed in fine steps of azimuth, each point placed in its
// triangle by its latitude and longitude, each change of triangle refined by
// bisection into a crossing; two crossings theta apart bound a segment of
// rho^2 (theta - sin theta) / 2, rho = R sin psi.
double InscribedDeficit(const TGridImport& g, double lat0, double lon0, double psi)
{
    auto triangle = [&](double alpha) {
        double lat, lon;
        Destination(lat0, lon0, psi, alpha, lat, lon);
        const double fy = (lat - g.YMin) / g.DY, fx = (lon - g.XMin) / g.DX;
        const double row = std::floor(fy), column = std::floor(fx);
        return std::array<double, 3>{row, column, fy - row > fx - column ? 1.0 : 0.0};
    };
    const int steps = 20000;
    std::vector<double> crossings;
    std::array<double, 3> previous = triangle(0);
    for (int k = 1; k <= steps; ++k) {
        double lo = TwoPi * (k - 1) / steps, hi = TwoPi * k / steps;
        const std::array<double, 3> next = triangle(hi);
        if (next == previous) continue;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            (triangle(mid) == previous ? lo : hi) = mid;
        }
        crossings.push_back((lo + hi) / 2);
        previous = next;
    }
    const double rho = SphereRadius * std::sin(psi);
    double area = 0;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const double theta =
            k + 1 < crossings.size() ? crossings[k + 1] - crossings[k] : crossings[0] + TwoPi - crossings[k];
        area += rho * rho * (theta - std::sin(theta)) / 2;
    }
    return area;
}

}  // namespace

// Rings narrower than a cell's diagonal, where triangles reach from inside
// the inner circle to beyond the outer one, and the whole zone T31, on a
// uniform layer of 500 m and a computation height of 800 m: the closed form
// of the shell segment (tests/zones/shell_segment_reference.py) within the
// error of the straight chords. That error is predicted here: the prisms
// cover the ring between the polygons inscribed in its circles through the
// crossings with the cells' edges, so they add the segments between the
// inner circle and its polygon and miss those of the outer one, each weighed
// by the attraction per area at its circle; the sums lie within a tenth of
// those segments' attraction of the prediction, with the station on a grid
// node and inside a cell (the error is then up to 1.7 % of a 160 m ring at
// 30 seconds, 0.02 % at 6 seconds). Rings that meet at a circle meet at the same chords,
// so their sums add up to the sum of the ring they make up; the pieces'
// top points stand on the sphere at R + 500 m where the whole triangle's top
// is flat, 2.4 cm lower in a 30-second cell's middle: 5e-5 of the sums.
TEST(SumPrisms, NarrowRingsMatchTheShellSegment)
{
    gridtest::TTempDir dir;
    const double lat0 = 48.7, lon0 = 19.3, h = 500, hc = 800, R = SphereRadius;
    struct TRing {
        double Inner, Outer, Seconds, Exact;
    };
    const TRing rings[] = {
        {5240, 5400, 30, 0.17143266359266991},  {5400, 5600, 30, 0.20081507323444427},
        {5240, 5600, 30, 0.37224773682711418},  {5240, 5340, 6, 0.10832171045165841},
        {28800, 29400, 30, 0.024431042662878519}, {5240, 28800, 30, 4.8701206498353177},
    };
    for (const double shift : {0.0, 0.37}) {  // the station on a node, inside a cell
        double sums[3] = {};
        for (std::size_t k = 0; k < std::size(rings); ++k) {
            const TRing& ring = rings[k];
            const double step = ring.Seconds / 3600;
            const double halfLat = ring.Outer / R * 180 / Pi + 4 * step;
            const double halfLon = halfLat / std::cos((lat0 + halfLat) * Pi / 180) + 4 * step;
            const int ny = 2 * static_cast<int>(halfLat / step) + 1, nx = 2 * static_cast<int>(halfLon / step) + 1;
            const double y0 = lat0 - (ny / 2 + shift) * step, x0 = lon0 - (nx / 2 + 0.6 * shift) * step;
            const std::string path = dir.Path("layer" + std::to_string(k) + ".grd");
            Write(LonLatGrid(nx, ny, x0, y0, step, [h](double, double) { return h; }), path);
            auto grid = LoadGrid(path, false);
            TPrismSettings s = Station(grid.get(), lat0, lon0, ring.Inner, ring.Outer, hc);
            // The test's own closed form agrees with the reference's.
            ASSERT_NEAR(ShellSegment(R + hc, R, R + h, s.PsiIn, s.PsiOut, s.Density), ring.Exact, 1e-11 * ring.Exact);
            TPrismWorkspace w;
            double topo, cap;
            platform::ClearFloatingPointErrors();
            ASSERT_TRUE(SumPrisms(s, w, topo, cap));
            EXPECT_FALSE(platform::FloatingPointErrorRaised());
            const double added = AttractionPerArea(s, R + h, s.PsiIn, 1e-7) *
                                 InscribedDeficit(*grid, lat0, lon0, s.PsiIn);
            const double missing = AttractionPerArea(s, R + h, s.PsiOut - 1e-7, 1e-7) *
                                   InscribedDeficit(*grid, lat0, lon0, s.PsiOut);
            EXPECT_NEAR(topo - ring.Exact, added - missing, 0.1 * (added + missing))
                << ring.Inner << " - " << ring.Outer << " m, " << ring.Seconds << "\", shift " << shift << ": "
                << topo << " against " << ring.Exact;
            if (k < 3) sums[k] = topo;
        }
        EXPECT_NEAR(sums[0] + sums[1], sums[2], 5e-5 * sums[2]) << shift;
    }
}

// On hills as on the layer: two narrow subzones add up to the ring they make
// up, NTE and the cap alike, for the station on a node and inside a cell.
// The pieces' top points take heights linear along the edges they lie on,
// so their tops depart from the whole triangles' by centimetres.
TEST(SumPrisms, NarrowSubzonesAddUpOnHills)
{
    gridtest::TTempDir dir;
    const double lat0 = 48.7, lon0 = 19.3, step = 30.0 / 3600;
    auto hills = [](double lon, double lat) {
        return 600 + 300 * std::sin(40 * lon) * std::cos(30 * lat) + 150 * std::sin(170 * lon - 90 * lat);
    };
    for (const double shift : {0.0, 0.37}) {
        const std::string path = dir.Path("hills" + std::to_string(shift) + ".grd");
        Write(LonLatGrid(37, 25, lon0 - (18 + 0.6 * shift) * step, lat0 - (12 + shift) * step, step, hills), path);
        auto grid = LoadGrid(path, false);
        const double bounds[][2] = {{5240, 5400}, {5400, 5600}, {5240, 5600}};
        double topo[3], cap[3];
        for (int k = 0; k < 3; ++k) {
            TPrismSettings s = Station(grid.get(), lat0, lon0, bounds[k][0], bounds[k][1], 800);
            TPrismWorkspace w;
            ASSERT_TRUE(SumPrisms(s, w, topo[k], cap[k]));
        }
        EXPECT_NEAR(topo[0] + topo[1], topo[2], 5e-5 * topo[2]) << shift;
        EXPECT_NEAR(cap[0] + cap[1], cap[2], 5e-5 * cap[2]) << shift;
    }
}

// A ring round the pole: the nodes of the grid's last row all lie at the
// pole, so each cell there is one triangle and the other one has no area, and
// edges between pole nodes have no length. The sums are those of the shell
// segment, and no floating-point flag is raised.
TEST(SumPrisms, RingRoundThePole)
{
    gridtest::TTempDir dir;
    // Spacings that add up to latitude 90 exactly: 1/256 degree (434 m) in
    // latitude, 1/16 degree in longitude (6 m at the station).
    const double dlat = 1.0 / 256, dlon = 1.0 / 16, h = 300;
    const int rows = 41, cols = 5761;  // 89.84375 .. 90, -180 .. 180
    const double lat0 = 90 - (rows - 1) * dlat;
    Write(gridtest::SurferGrid(cols, rows, -180, lat0, dlon, dlat, [&](int, int) { return static_cast<float>(h); }),
          dir.Path("pole.grd"));
    auto grid = LoadGrid(dir.Path("pole.grd"), false);
    // The station 5560 m from the pole, inside its ring; the inner circle
    // crosses the cells at the pole.
    TPrismSettings s = Station(grid.get(), 89.95, 25, 5400, 9000, 120);
    TPrismWorkspace w;
    double topo, cap;
    platform::ClearFloatingPointErrors();
    ASSERT_TRUE(SumPrisms(s, w, topo, cap));
    EXPECT_FALSE(platform::FloatingPointErrorRaised());
    const double diagonal = dlat * Pi / 180 * s.R;  // the cells are narrow
    EXPECT_NEAR(topo, ShellSegment(s.R + s.Hc, s.R, s.R + h, s.PsiIn, s.PsiOut, s.Density),
                ChordErrorBound(s, s.R + h, diagonal));
    EXPECT_NEAR(cap, ShellSegment(s.R + s.Hc, s.R, s.R + s.Hc, s.PsiIn, s.PsiOut, s.Density),
                ChordErrorBound(s, s.R + s.Hc, diagonal));
}

// Every cell of a small window whole inside the ring, each made here of its
// two triangles from the nodes (i, j), (i + 1, j), (i + 1, j + 1) and
// (i, j), (i + 1, j + 1), (i, j + 1) with the unit vectors
// (-cos lat cos lon, -cos lat sin lon, sin lat), its prisms taken by the
// literal steps in long double: the sums are theirs within the rounding of
// the fast kernel. Heights that differ from node to node show any node put
// in another node's place.
TEST(SumPrisms, CellsAreTheTrianglesOfTheirNodes)
{
    gridtest::TTempDir dir;
    const double step = 30.0 / 3600, lon0 = 19.3, lat0 = 48.8;
    const int cols = 9, rows = 7;
    auto height = [](int c, int r) { return 300.0 + 97 * ((5 * c + 3 * r * r) % 11) + 13 * c; };
    Write(gridtest::SurferGrid(cols, rows, lon0, lat0, step, step,
                               [&](int c, int r) { return static_cast<float>(height(c, r)); }),
          dir.Path("cells.grd"));
    auto grid = LoadGrid(dir.Path("cells.grd"), false);
    // The station 3.7 km west of the window; the ring holds all of it.
    TPrismSettings s = Station(grid.get(), 48.81, 19.25, 500, 30000, 350);
    TPrismWorkspace w;
    double topo, cap;
    ASSERT_TRUE(SumPrisms(s, w, topo, cap));

    const double R = s.R, d = Pi / 180;
    auto unit = [&](int c, int r) -> TVector {
        const double lat = (lat0 + r * step) * d, lon = (lon0 + c * step) * d;
        return {-std::cos(lat) * std::cos(lon), -std::cos(lat) * std::sin(lon), std::sin(lat)};
    };
    const std::vector<int> faces = {3, 0, 1, 2, 3, 3, 5, 4, 4, 2, 1, 4, 5, 4, 1, 0, 3, 4, 4, 0, 2, 5, 3};
    auto attraction = [&](const std::array<std::array<int, 2>, 3>& nodes, bool capped) {
        std::vector<double> v(18);
        for (int k = 0; k < 3; ++k) {
            const TVector e = unit(nodes[k][0], nodes[k][1]);
            const double top = R + (capped ? s.Hc : height(nodes[k][0], nodes[k][1]));
            for (int c = 0; c < 3; ++c) {
                v[3 * k + c] = top * e[c];
                v[9 + 3 * k + c] = R * e[c];
            }
        }
        const reference::TPolyhedronResult g =
            reference::LiteralPolyhedronGravity<long double>(faces, v, 5, s.P[0], s.P[1], s.P[2]);
        EXPECT_TRUE(g.Ok);
        // mGal, downward along the station's vertical.
        return -(s.U[0] * g.G[0] + s.U[1] * g.G[1] + s.U[2] * g.G[2]) * GravitationalConstant * s.Density * 1e8;
    };
    double expectedTopo = 0, expectedCap = 0;
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j + 1 < cols; ++j) {
            // Nodes as (column, row).
            const std::array<std::array<int, 2>, 3> first{{{j, i}, {j, i + 1}, {j + 1, i + 1}}};
            const std::array<std::array<int, 2>, 3> second{{{j, i}, {j + 1, i + 1}, {j + 1, i}}};
            for (const auto& t : {first, second}) {
                expectedTopo += attraction(t, false);
                expectedCap += attraction(t, true);
            }
        }
    // Terrain above and below the computation point: both signs in the sum.
    EXPECT_GT(std::fabs(expectedTopo), 0.01);
    EXPECT_NEAR(topo, expectedTopo, 1e-9 * std::fabs(expectedTopo));
    EXPECT_NEAR(cap, expectedCap, 1e-9 * std::fabs(expectedCap));
}

// The same grid held in memory and read from the file gives the same sums;
// blank nodes and nodes below sea level count as height 0.
TEST(SumPrisms, GridInMemoryAndOnDisk)
{
    gridtest::TTempDir dir;
    const double step = 30.0 / 3600, lon0 = 18.9, lat0 = 48.9;
    auto height = [&](double lon, double lat) {
        return 200 + 3000 * (lon - lon0) * (lat - lat0) + 150 * std::sin(40 * lon) - 40;
    };
    Write(LonLatGrid(30, 30, lon0, lat0, step, height), dir.Path("terrain.grd"));
    auto memory = LoadGrid(dir.Path("terrain.grd"), false);
    auto disk = LoadGrid(dir.Path("terrain.grd"), true);
    double topoMemory, capMemory, topoDisk, capDisk;
    TPrismWorkspace w;
    TPrismSettings s = Station(memory.get(), 49.0, 19.0, 500, 5000, 150);
    ASSERT_TRUE(SumPrisms(s, w, topoMemory, capMemory));
    s.Grid = disk.get();
    ASSERT_TRUE(SumPrisms(s, w, topoDisk, capDisk));
    EXPECT_NEAR(topoDisk, topoMemory, 1e-12 * std::fabs(topoMemory));
    EXPECT_EQ(capDisk, capMemory);

    // Blank and negative nodes against the same terrain with 0 written there.
    auto holes = [&](double lon, double lat) -> double {
        const int c = static_cast<int>(std::lround((lon - lon0) / step));
        const int r = static_cast<int>(std::lround((lat - lat0) / step));
        if ((c + r) % 7 == 0) return TGridImport::BlankValue * 1.000001;
        if ((c * r) % 5 == 1) return -35;
        return height(lon, lat);
    };
    auto zeros = [&](double lon, double lat) -> double {
        const double v = holes(lon, lat);
        return v < 0 || v > 1e38 ? 0 : v;
    };
    Write(LonLatGrid(30, 30, lon0, lat0, step, holes), dir.Path("holes.grd"));
    Write(LonLatGrid(30, 30, lon0, lat0, step, zeros), dir.Path("zeros.grd"));
    auto withHoles = LoadGrid(dir.Path("holes.grd"), false);
    auto withZeros = LoadGrid(dir.Path("zeros.grd"), false);
    double t1, c1, t2, c2;
    s.Grid = withHoles.get();
    ASSERT_TRUE(SumPrisms(s, w, t1, c1));
    s.Grid = withZeros.get();
    ASSERT_TRUE(SumPrisms(s, w, t2, c2));
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(c1, c2);
}
