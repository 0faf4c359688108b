// The homogeneous polyhedron kernel: against the closed form of a box in any
// orientation, against a literal step-by-step evaluation near the body and
// 166 km away, its edge cases, bodies with edges and faces of no size, and
// malformed face lists.
#include "zones/PolyhedronGravity.h"
#include "zones/PolyhedronLinear.h"

#include "platform/FloatingPoint.h"
#include "tests/zones/BoxAttraction.h"
#include "tests/zones/HomogeneousPolyhedronReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

using boxattraction::BoxAttraction;
using boxattraction::TVector;
using zones::PolyhedronGravity;
using zones::PrismFaceList;
using zones::PrismFaceListLength;

namespace {

using TVertices = std::vector<double>;
using TFaces = std::vector<int>;

TVector Kernel(const TFaces& faces, const TVertices& v, const TVector& p)
{
    TVector g{};
    EXPECT_TRUE(PolyhedronGravity(faces.data(), v.data(), static_cast<int>(v.size() / 3) - 1,
                                  static_cast<int>(faces.size()), p[0], p[1], p[2], g.data()));
    return g;
}

double Norm(const TVector& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

double Distance(const TVector& a, const TVector& b)
{
    return Norm({a[0] - b[0], a[1] - b[1], a[2] - b[2]});
}

TVector Centroid(const TVertices& v, const int* ids, int n)
{
    TVector c{0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) c[k] += v[3 * ids[i] + k] / n;
    return c;
}

// Appends a convex face, its vertices ordered so that its right-hand normal
// points to `inside`.
void AddFace(TFaces& faces, const TVertices& v, std::vector<int> ids, const TVector& inside)
{
    auto at = [&](int i, int k) { return v[3 * ids[i] + k]; };
    const double a[3] = {at(1, 0) - at(0, 0), at(1, 1) - at(0, 1), at(1, 2) - at(0, 2)};
    const double b[3] = {at(2, 0) - at(0, 0), at(2, 1) - at(0, 1), at(2, 2) - at(0, 2)};
    const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double d = n[0] * (inside[0] - at(0, 0)) + n[1] * (inside[1] - at(0, 1)) + n[2] * (inside[2] - at(0, 2));
    if (d < 0) std::reverse(ids.begin(), ids.end());
    faces.push_back(static_cast<int>(ids.size()));
    faces.insert(faces.end(), ids.begin(), ids.end());
}

// A box as six quadrilaterals with normals into it; corner (i, j, k) is
// vertex i + 2 j + 4 k.
void MakeBox(const double lo[3], const double hi[3], TVertices& v, TFaces& faces)
{
    v.clear();
    faces.clear();
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k) v.push_back((c >> k) & 1 ? hi[k] : lo[k]);
    const TVector centre{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            std::vector<int> ids;
            for (int c : {0, 1, 3, 2}) {  // a cycle of the other two bits
                const int u = (axis + 1) % 3, w = (axis + 2) % 3;
                const int bitU = c & 1, bitW = (c >> 1) & 1;
                ids.push_back((side << axis) | (bitU << u) | (bitW << w));
            }
            AddFace(faces, v, ids, centre);
        }
}

// A tetrahedron's four faces with inward normals, appended to a body.
void AddTetrahedron(TVertices& v, TFaces& faces, const std::array<TVector, 4>& corners)
{
    const int base = static_cast<int>(v.size() / 3);
    for (const TVector& c : corners) v.insert(v.end(), c.begin(), c.end());
    const int ids[4] = {base, base + 1, base + 2, base + 3};
    const TVector inside = Centroid(v, ids, 4);
    for (int skip = 0; skip < 4; ++skip) {
        std::vector<int> f;
        for (int i = 0; i < 4; ++i)
            if (i != skip) f.push_back(ids[i]);
        AddFace(faces, v, f, inside);
    }
}

double Volume(const std::array<TVector, 4>& t)
{
    const TVector a{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
    const TVector b{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
    const TVector c{t[3][0] - t[0][0], t[3][1] - t[0][1], t[3][2] - t[0][2]};
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

struct TRotation {
    double M[3][3];
    TVector Apply(const TVector& a) const
    {
        TVector r{};
        for (int i = 0; i < 3; ++i) r[i] = M[i][0] * a[0] + M[i][1] * a[1] + M[i][2] * a[2];
        return r;
    }
};

// The rotation by the angle of |axis| about axis.
TRotation Rotation(const TVector& axis)
{
    const double angle = Norm(axis);
    const double x = axis[0] / angle, y = axis[1] / angle, z = axis[2] / angle;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

TVertices Rotated(const TRotation& r, const TVertices& v)
{
    TVertices out;
    for (std::size_t i = 0; i < v.size(); i += 3) {
        const TVector p = r.Apply({v[i], v[i + 1], v[i + 2]});
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// Prism vertices from three top points (x, y, height) over z = 0.
TVertices FlatPrism(const std::array<TVector, 3>& top)
{
    TVertices v;
    for (const TVector& t : top) v.insert(v.end(), t.begin(), t.end());
    for (const TVector& t : top) v.insert(v.end(), {t[0], t[1], 0.0});
    return v;
}

const TFaces StandardPrism(PrismFaceList, PrismFaceList + PrismFaceListLength);

// The same prism faces, each starting at its second vertex: the kernel takes
// any list other than the standard one by its general path.
TFaces RotatedPrismFaces()
{
    TFaces f;
    for (std::size_t pos = 0; pos < StandardPrism.size();) {
        const int k = StandardPrism[pos];
        f.push_back(k);
        for (int j = 0; j < k; ++j) f.push_back(StandardPrism[pos + 1 + (j + 1) % k]);
        pos += static_cast<std::size_t>(k) + 1;
    }
    return f;
}

}  // namespace

// The stated value of the 100 m box at (0, 0, 150): 0.629262 mGal for
// 1 g.cm-3. It checks the closed form used below as much as the kernel.
TEST(PolyhedronGravity, BoxOfOneHundredMetresGivesTheStatedValue)
{
    const TVector closed = BoxAttraction(-50, 50, -50, 50, -150, -50);
    const double lo[3] = {-50, -50, 0}, hi[3] = {50, 50, 100};
    TVertices v;
    TFaces faces;
    MakeBox(lo, hi, v, faces);
    const TVector g = Kernel(faces, v, {0, 0, 150});
    double gx, gy, gz;
    zones::ScaleToMgal(g.data(), 1.0, gx, gy, gz);
    EXPECT_NEAR(gz, 0.629262, 5e-7);
    EXPECT_NEAR(gx, 0, 1e-15);
    EXPECT_NEAR(gy, 0, 1e-15);
    double cx, cy, cz;
    zones::ScaleToMgal(closed.data(), 1.0, cx, cy, cz);
    EXPECT_NEAR(cz, 0.629262, 5e-7);
    // ScaleToMgal: G * density * 1000, then -100000, for any density and G.
    double sx, sy, sz;
    const double v3[3] = {1, -2, 4};
    zones::ScaleToMgal(v3, 2.5, sx, sy, sz, 1e-10);
    EXPECT_DOUBLE_EQ(sx, -1e-10 * 2.5 * 1000 * 100000);
    EXPECT_DOUBLE_EQ(sy, 2 * 1e-10 * 2.5 * 1000 * 100000);
    EXPECT_DOUBLE_EQ(sz, -4 * 1e-10 * 2.5 * 1000 * 100000);
}

// A box in any orientation, as six quadrilaterals (the kernel's general path)
// and as two triangular prisms (its prism path), against the closed form of
// the box in its own axes turned with it: points above, beside, below, on a
// face's plane, on an edge's line and 166 km away.
TEST(PolyhedronGravity, BoxInAnyOrientationMatchesTheClosedForm)
{
    const double lo[3] = {-300, -200, 0}, hi[3] = {500, 400, 900};
    TVertices box;
    TFaces quads;
    MakeBox(lo, hi, box, quads);
    // The same box as two prisms over the diagonal of its bottom; each
    // prism's top clockwise seen from above, as the prism face list wants.
    auto corner = [&](int i, int j, int k) -> TVector {
        return {i ? hi[0] : lo[0], j ? hi[1] : lo[1], k ? hi[2] : lo[2]};
    };
    TVertices prisms;
    for (const auto& tri : {std::array<std::array<int, 2>, 3>{{{0, 0}, {0, 1}, {1, 1}}},
                            std::array<std::array<int, 2>, 3>{{{0, 0}, {1, 1}, {1, 0}}}}) {
        for (int k : {1, 0})
            for (const auto& ij : tri) {
                const TVector c = corner(ij[0], ij[1], k);
                prisms.insert(prisms.end(), c.begin(), c.end());
            }
    }
    const TVector points[] = {
        {100, 100, 1500},     // above the middle
        {-900, 250, 450},     // beside
        {40, -700, -350},     // below and beside
        {-700, -50, 900},     // in the plane of the top face
        {-300, -200, 1300},   // on the line of a vertical edge
        {166000, 3000, 600},  // 166 km away
    };
    const TVector axes[] = {{0.3, -0.2, 0.9}, {2.1, 0.4, -1.3}, {-0.7, 1.9, 0.2}};
    for (const TVector& axis : axes) {
        const TRotation r = Rotation(axis);
        const TVertices turnedBox = Rotated(r, box);
        const TVertices turnedPrisms = Rotated(r, prisms);
        for (const TVector& p : points) {
            const TVector expected =
                r.Apply(BoxAttraction(lo[0] - p[0], hi[0] - p[0], lo[1] - p[1], hi[1] - p[1], lo[2] - p[2],
                                      hi[2] - p[2]));
            const TVector q = r.Apply(p);
            const TVector asQuads = Kernel(quads, turnedBox, q);
            TVector asPrisms = Kernel(StandardPrism, {turnedPrisms.begin(), turnedPrisms.begin() + 18}, q);
            const TVector second = Kernel(StandardPrism, {turnedPrisms.begin() + 18, turnedPrisms.end()}, q);
            for (int k = 0; k < 3; ++k) asPrisms[k] += second[k];
            // Far away the faces' integrals cancel to about 1e-5 of their size.
            const double tolerance = (Norm(p) > 1e5 ? 1e-9 : 1e-12) * Norm(expected);
            EXPECT_LT(Distance(asQuads, expected), tolerance) << p[0] << " " << p[1] << " " << p[2];
            EXPECT_LT(Distance(asPrisms, expected), tolerance) << p[0] << " " << p[1] << " " << p[2];
        }
    }
}

namespace {

// A spherical prism of the zones: top corners at their heights above a
// sphere of radius R, bottom corners on it, in the Earth-centred frame.
struct TSphericalCase {
    TVertices Vertices;
    TVector P;
};

TVector UnitVector(double lat, double lon)
{
    const double d = zones::DegToRad;
    const double th = (90 - lat) * d, la = (lon + 180) * d;
    return {std::sin(th) * std::cos(la), std::sin(th) * std::sin(la), std::cos(th)};
}

TSphericalCase SphericalPrism(std::mt19937_64& rng, double distance)
{
    std::uniform_real_distribution<double> u(0, 1);
    const double R = zones::SphereRadius;
    const double lat0 = 49, lon0 = 19;
    const double psi = distance / R * zones::RadToDeg, az = u(rng) * zones::TwoPi;
    const double lat = lat0 + psi * std::cos(az), lon = lon0 + psi * std::sin(az) / std::cos(lat0 * zones::DegToRad);
    const double cell = 30.0 / 3600;
    const TVector e[3] = {UnitVector(lat, lon), UnitVector(lat + cell, lon), UnitVector(lat + cell, lon + cell)};
    TSphericalCase c;
    c.Vertices.resize(18);
    for (int i = 0; i < 3; ++i) {
        const double h = 100 + 1400 * u(rng);
        for (int k = 0; k < 3; ++k) {
            c.Vertices[3 * i + k] = (R + h) * e[i][k];
            c.Vertices[9 + 3 * i + k] = R * e[i][k];
        }
    }
    const TVector s = UnitVector(lat0, lon0);
    const double hc = 1000 * u(rng);
    c.P = {(R + hc) * s[0], (R + hc) * s[1], (R + hc) * s[2]};
    return c;
}

// The literal steps in long double: the body's value for its double
// vertices, to far better than the double kernels.
reference::TPolyhedronResult Exact(const TFaces& faces, const TVertices& v, const TVector& p)
{
    return reference::LiteralPolyhedronGravity<long double>(faces, v, static_cast<int>(v.size() / 3) - 1, p[0], p[1],
                                                            p[2]);
}

TVector Of(const reference::TPolyhedronResult& r) { return {r.G[0], r.G[1], r.G[2]}; }

// What rounding means for a body: the arithmetic's rounding of the sum of
// the terms, 2^-48 of their magnitude (the sum of |term| over every face and
// edge), and how far the value moves when every vertex coordinate moves by
// its last bit: faces that are planar in exact arithmetic are not quite
// planar in doubles, and taking such a face by one normal (as the fast kernel
// does) or edge by edge (as the literal steps do) differs at that level.
double RoundingBound(const TFaces& faces, const TVertices& v, const TVector& p)
{
    const reference::TPolyhedronResult exact = Exact(faces, v, p);
    std::mt19937_64 rng(1);
    double spread = 0;
    for (int trial = 0; trial < 6; ++trial) {
        TVertices moved = v;
        for (double& x : moved) x = std::nextafter(x, rng() & 1 ? 1e300 : -1e300);
        spread = std::max(spread, Distance(Of(Exact(faces, moved, p)), Of(exact)));
    }
    return 4 * spread + std::ldexp(exact.Magnitude, -48);
}

}  // namespace

// Spherical prisms as the zones build them, near the body and 166 km away:
// the fast kernel (prism path and general path) gives the value of the
// literal steps within rounding. The literal steps run in long double here;
// in double they are less accurate far from the body, where their logarithm
// of a ratio close to 1 loses digits.
TEST(PolyhedronGravity, SphericalPrismsMatchTheLiteralStepsNearAndFar)
{
    std::mt19937_64 rng(11);
    const TFaces general = RotatedPrismFaces();
    for (double distance : {0.0, 300.0, 2000.0, 8000.0, 60000.0, 166000.0}) {
        for (int n = 0; n < 50; ++n) {
            const TSphericalCase c = SphericalPrism(rng, distance);
            const TVector expected = Of(Exact(StandardPrism, c.Vertices, c.P));
            const double bound = RoundingBound(StandardPrism, c.Vertices, c.P);
            EXPECT_LT(Distance(Kernel(StandardPrism, c.Vertices, c.P), expected), bound) << distance;
            EXPECT_LT(Distance(Kernel(general, c.Vertices, c.P), expected), bound) << distance;
            // That is at most 1e-9 of the result within 10 km and 2e-7 of it
            // 166 km away, where the faces' integrals cancel to a thousandth.
            EXPECT_LT(bound, (distance > 1e4 ? 2e-7 : 1e-9) * Norm(expected)) << distance;
        }
    }
}

// Flat prisms with exact coordinates have exactly planar faces: there only
// the arithmetic's rounding separates the fast kernel from the literal steps.
TEST(PolyhedronGravity, ExactlyPlanarPrismsMatchTheLiteralStepsToTheArithmeticsRounding)
{
    std::mt19937_64 rng(5);
    std::uniform_int_distribution<int> coord(-400, 400), height(50, 1500);
    const TFaces general = RotatedPrismFaces();
    for (double distance : {0.0, 1000.0, 166000.0}) {
        for (int n = 0; n < 50; ++n) {
            // Corners clockwise seen from above.
            std::array<TVector, 3> top;
            for (TVector& t : top) t = {double(coord(rng)), double(coord(rng)), double(height(rng))};
            const double cross = (top[1][0] - top[0][0]) * (top[2][1] - top[0][1]) -
                                 (top[1][1] - top[0][1]) * (top[2][0] - top[0][0]);
            if (cross == 0) continue;
            if (cross > 0) std::swap(top[1], top[2]);
            const TVertices v = FlatPrism(top);
            const TVector p{distance + coord(rng), double(coord(rng)), double(height(rng))};
            const reference::TPolyhedronResult exact = Exact(StandardPrism, v, p);
            const double bound = std::ldexp(exact.Magnitude, -48);
            EXPECT_LT(Distance(Kernel(StandardPrism, v, p), Of(exact)), bound) << distance;
            EXPECT_LT(Distance(Kernel(general, v, p), Of(exact)), bound) << distance;
        }
    }
}

// A point in a face's plane, on an edge's line or at a vertex: the kernel
// stays finite and raises no floating-point flag, and agrees with the closed
// form of the box (whose primitive has its limits there).
TEST(PolyhedronGravity, PointsInFacePlanesOnEdgeLinesAndAtVerticesStayFinite)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {200, 100, 50};
    TVertices box;
    TFaces quads;
    MakeBox(lo, hi, box, quads);
    const TVector points[] = {
        {300, 50, 50},   // in the top face's plane, beside the box
        {100, 50, 50},   // on the top face
        {200, 300, 25},  // in a side face's plane
        {0, 0, 80},      // on the line of a vertical edge, above it
        {100, 0, 0},     // on a bottom edge
        {200, 100, 50},  // at a vertex
    };
    for (const TVector& p : points) {
        platform::ClearFloatingPointErrors();
        const TVector g = Kernel(quads, box, p);
        const TVector prisms = Kernel(StandardPrism, FlatPrism({{{0, 0, 50}, {0, 100, 50}, {200, 100, 50}}}), p);
        EXPECT_FALSE(platform::FloatingPointErrorRaised()) << p[0] << " " << p[1] << " " << p[2];
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(g[k]));
            EXPECT_TRUE(std::isfinite(prisms[k]));
        }
        const bool onBody = p[0] >= 0 && p[0] <= 200 && p[1] >= 0 && p[1] <= 100 && p[2] >= 0 && p[2] <= 50;
        if (onBody) continue;  // the closed form is singular on the body's surface
        const TVector expected = BoxAttraction(lo[0] - p[0], hi[0] - p[0], lo[1] - p[1], hi[1] - p[1],
                                               lo[2] - p[2], hi[2] - p[2]);
        EXPECT_LT(Distance(g, expected), 1e-11 * Norm(expected)) << p[0] << " " << p[1] << " " << p[2];
    }
}

// Reversing every face reverses the result; a single face's integral keeps
// its value. A prism below P whose top runs clockwise seen from above pulls
// P down; listed the other way round, up.
TEST(PolyhedronGravity, OrientationOfTheFacesGivesTheSign)
{
    const double lo[3] = {-30, -40, -500}, hi[3] = {70, 20, -100};
    TVertices box;
    TFaces quads;
    MakeBox(lo, hi, box, quads);
    TFaces reversed;
    for (std::size_t pos = 0; pos < quads.size();) {
        const int k = quads[pos];
        reversed.push_back(k);
        for (int j = k; j >= 1; --j) reversed.push_back(quads[pos + j]);
        pos += static_cast<std::size_t>(k) + 1;
    }
    const TVector p{10, 5, 0};
    const TVector g = Kernel(quads, box, p), r = Kernel(reversed, box, p);
    EXPECT_LT(g[2], 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(r[k], -g[k], 1e-13 * Norm(g));

    // One triangle: n I with I > 0, the same I for either order.
    const TVertices tri{0, 0, -100, 50, 0, -100, 0, 80, -100};
    const TVector up = Kernel({3, 0, 1, 2}, tri, p), down = Kernel({3, 0, 2, 1}, tri, p);
    EXPECT_GT(up[2], 0);
    EXPECT_NEAR(Norm(up), Norm(down), 1e-14 * Norm(up));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(up[k], -down[k], 1e-14 * Norm(up));

    // Clockwise from above: (0, 0), (0, 100), (100, 0); the bottom 350 m
    // under the top, both below P.
    TVertices cw = FlatPrism({{{0, 0, -50}, {0, 100, -50}, {100, 0, -50}}});
    for (int i = 3; i < 6; ++i) cw[3 * i + 2] = -400;
    TVertices ccw = cw;  // corners 1 and 2 swapped, top and bottom
    std::swap_ranges(ccw.begin() + 3, ccw.begin() + 6, ccw.begin() + 6);
    std::swap_ranges(ccw.begin() + 12, ccw.begin() + 15, ccw.begin() + 15);
    const TVector gcw = Kernel(StandardPrism, cw, {20, 20, 0}), gccw = Kernel(StandardPrism, ccw, {20, 20, 0});
    EXPECT_LT(gcw[2], 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(gccw[k], -gcw[k], 1e-13 * Norm(gcw));
}

// A prism with one or two corners at height 0 has side edges of length 0 and
// sides of no area; it is the body it is: compared with the same body cut
// into non-degenerate tetrahedra, each taken by the literal steps. All three
// corners at 0 leave a body of no volume.
TEST(PolyhedronGravity, PrismsWithCornersAtHeightZeroGiveTheirBody)
{
    const TVector xy[3] = {{0, 0, 0}, {0, 800, 0}, {900, 300, 0}};  // clockwise from above
    const double heights[][3] = {{600, 900, 0}, {0, 700, 400}, {500, 0, 0}, {0, 0, 1200}, {0, 0, 0}};
    const TVector points[] = {{300, 350, 1500}, {-2000, 400, 300}, {450, 900, 50}, {160000, 2000, 700}};
    for (const auto& h : heights) {
        const TVector T[3] = {{xy[0][0], xy[0][1], h[0]}, {xy[1][0], xy[1][1], h[1]}, {xy[2][0], xy[2][1], h[2]}};
        const TVector B[3] = {xy[0], xy[1], xy[2]};
        const TVertices prism = FlatPrism({T[0], T[1], T[2]});
        // Three tetrahedra fill a triangular prism; those that collapse where
        // a top corner meets its bottom corner are left out.
        TVertices tv;
        TFaces tf;
        const std::array<TVector, 4> tetrahedra[3] = {{B[0], B[1], B[2], T[0]}, {B[1], B[2], T[0], T[1]},
                                                      {B[2], T[0], T[1], T[2]}};
        for (const auto& t : tetrahedra)
            if (Volume(t) != 0) AddTetrahedron(tv, tf, t);
        for (const TVector& p : points) {
            platform::ClearFloatingPointErrors();
            const TVector fast = Kernel(StandardPrism, prism, p);
            const TVector general = Kernel(RotatedPrismFaces(), prism, p);
            EXPECT_FALSE(platform::FloatingPointErrorRaised());
            if (tf.empty()) {
                EXPECT_LT(Norm(fast), 1e-12);
                EXPECT_LT(Norm(general), 1e-12);
                continue;
            }
            const reference::TPolyhedronResult pieces =
                reference::LiteralPolyhedronGravity(tf, tv, static_cast<int>(tv.size() / 3) - 1, p[0], p[1], p[2]);
            ASSERT_TRUE(pieces.Ok);
            const TVector expected{pieces.G[0], pieces.G[1], pieces.G[2]};
            const double tolerance = std::ldexp(pieces.Magnitude, -44);
            EXPECT_GT(Norm(expected), 1000 * tolerance);
            EXPECT_LT(Distance(fast, expected), tolerance) << h[0] << " " << h[1] << " " << h[2];
            EXPECT_LT(Distance(general, expected), tolerance) << h[0] << " " << h[1] << " " << h[2];
        }
    }
}

// Malformed lists are refused with a zero result; an empty list is the empty
// body.
TEST(PolyhedronGravity, MalformedFaceListsAreRefused)
{
    const TVertices v = FlatPrism({{{0, 0, 10}, {0, 10, 10}, {10, 0, 10}}});
    struct TCase {
        const char* Name;
        TFaces Faces;
        int MaxVertex;
    };
    const TCase cases[] = {
        {"a face of 2 vertices", {3, 0, 1, 2, 2, 3, 4}, 5},
        {"a count running past the list", {3, 0, 1, 2, 4, 3, 4, 5}, 5},
        {"a vertex number above the largest", {3, 0, 1, 2, 3, 3, 5, 6}, 5},
        {"a negative vertex number", {3, 0, -1, 2}, 5},
        {"the prism list with too few vertices", StandardPrism, 4},
    };
    for (const TCase& c : cases) {
        double g[3] = {7, 7, 7};
        EXPECT_FALSE(PolyhedronGravity(c.Faces.data(), v.data(), c.MaxVertex, static_cast<int>(c.Faces.size()), 1,
                                       2, 30, g))
            << c.Name;
        EXPECT_EQ(g[0], 0);
        EXPECT_EQ(g[1], 0);
        EXPECT_EQ(g[2], 0);
    }
    for (int length : {0, -3}) {
        double g[3] = {7, 7, 7};
        EXPECT_TRUE(PolyhedronGravity(StandardPrism.data(), v.data(), 5, length, 1, 2, 30, g));
        EXPECT_EQ(g[0], 0);
        EXPECT_EQ(g[2], 0);
    }
}

// Lists longer than the kernel's fixed room and faces of many vertices: a
// prism over a 40-gon against the same body cut into triangular prisms around
// its centre, and four prisms in one list against four calls.
TEST(PolyhedronGravity, LongListsAndLargeFaces)
{
    const int n = 40;
    TVertices v;
    for (int k : {0, 1})
        for (int i = 0; i < n; ++i) {
            const double a = -zones::TwoPi * i / n;  // clockwise seen from above
            v.insert(v.end(), {300 * std::cos(a), 300 * std::sin(a), k == 0 ? 200.0 : -100.0});
        }
    TFaces faces;
    faces.push_back(n);
    for (int i = 0; i < n; ++i) faces.push_back(i);  // top, clockwise: normal down, into the body
    faces.push_back(n);
    for (int i = n - 1; i >= 0; --i) faces.push_back(n + i);  // bottom
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        faces.insert(faces.end(), {4, j, i, n + i, n + j});
    }
    ASSERT_GT(faces.size(), 64u);
    const TVector p{100, -700, 450};
    const TVector whole = Kernel(faces, v, p);

    TVector pieces{0, 0, 0};
    TFaces four;
    TVertices fourVertices;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const TVertices prism{0, 0, 200, v[3 * i], v[3 * i + 1], 200, v[3 * j], v[3 * j + 1], 200,
                              0, 0, -100, v[3 * i], v[3 * i + 1], -100, v[3 * j], v[3 * j + 1], -100};
        const TVector g = Kernel(StandardPrism, prism, p);
        for (int k = 0; k < 3; ++k) pieces[k] += g[k];
        if (i < 4) {
            const int base = static_cast<int>(fourVertices.size() / 3);
            fourVertices.insert(fourVertices.end(), prism.begin(), prism.end());
            for (int e : StandardPrism) four.push_back(e);
            for (std::size_t q = four.size() - StandardPrism.size(); q < four.size();) {
                const int k = four[q];
                for (int m = 1; m <= k; ++m) four[q + m] += base;
                q += static_cast<std::size_t>(k) + 1;
            }
        }
    }
    EXPECT_LT(Distance(whole, pieces), 1e-11 * Norm(whole));

    TVector sum{0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const TVertices one(fourVertices.begin() + 18 * i, fourVertices.begin() + 18 * (i + 1));
        const TVector g = Kernel(StandardPrism, one, p);
        for (int k = 0; k < 3; ++k) sum[k] += g[k];
    }
    ASSERT_GT(four.size(), 64u);
    EXPECT_LT(Distance(Kernel(four, fourVertices, p), sum), 1e-12 * Norm(sum));
}

// The terrain prism and the cap prism over the same bottom in one call equal
// two calls of the kernel.
TEST(PolyhedronGravity, PrismPairEqualsTwoCalls)
{
    std::mt19937_64 rng(3);
    for (double distance : {0.0, 5000.0, 166000.0}) {
        for (int n = 0; n < 30; ++n) {
            const TSphericalCase c = SphericalPrism(rng, distance);
            TVertices cap = c.Vertices;
            const double R = zones::SphereRadius;
            for (int i = 0; i < 3; ++i) {
                const double r = std::sqrt(cap[9 + 3 * i] * cap[9 + 3 * i] + cap[10 + 3 * i] * cap[10 + 3 * i] +
                                           cap[11 + 3 * i] * cap[11 + 3 * i]);
                for (int k = 0; k < 3; ++k) cap[3 * i + k] = cap[9 + 3 * i + k] / r * (R + 350);
            }
            TVector terrain{}, capped{};
            zones::PrismPairGravity(c.Vertices.data(), cap.data(), c.P[0], c.P[1], c.P[2], terrain.data(),
                                    capped.data());
            const TVector t1 = Kernel(StandardPrism, c.Vertices, c.P), c1 = Kernel(StandardPrism, cap, c.P);
            EXPECT_LT(Distance(terrain, t1), RoundingBound(StandardPrism, c.Vertices, c.P));
            EXPECT_LT(Distance(capped, c1), RoundingBound(StandardPrism, cap, c.P));
        }
    }
    // Bottoms that differ in any coordinate: taken apart, exactly as two calls.
    const TVertices a = FlatPrism({{{0, 0, 50}, {0, 100, 60}, {100, 0, 70}}});
    for (int i = 9; i < 18; ++i) {
        TVertices b = a;
        b[static_cast<std::size_t>(i)] -= 5;
        TVector ga{}, gb{};
        zones::PrismPairGravity(a.data(), b.data(), 30, 30, 200, ga.data(), gb.data());
        EXPECT_EQ(ga, Kernel(StandardPrism, a, {30, 30, 200})) << i;
        EXPECT_EQ(gb, Kernel(StandardPrism, b, {30, 30, 200})) << i;
    }
}

// The two kernels of the program side by side: a triangular prism of
// constant density gives the same vertical attraction in mGal by the
// homogeneous kernel (normals into the body, then ScaleToMgal) and by the
// linear-density kernel with a zero gradient. The planar prisms' face list
// turns the vertical sides into the body, which leaves gz alone (the only
// component the planar zones take) but not the horizontal ones.
TEST(PolyhedronGravity, AgreesWithTheLinearDensityKernelAtAConstantDensity)
{
    struct Case {
        std::array<TVector, 3> Top;  // counterclockwise seen from above
        double Bottom;               // height of the flat bottom
        TVector P;
        double Tolerance;            // relative
    };
    const std::array<TVector, 3> near = {{{0, 0, 120}, {100, 0, 80}, {0, 100, 150}}};
    const Case cases[] = {
        {near, 0, {30, 30, 300}, 1e-12},     // above
        {near, 0, {250, -40, 60}, 1e-12},    // beside, at mid-height
        {near, 0, {30, 30, -50}, 1e-12},     // below
        {near, 0, {0, 0, 120}, 1e-12},       // at a top corner
        {near, 0, {50, 0, 100}, 1e-12},      // on a top edge
        // 8.6 km away the face terms cancel to 1e-6 of their size, and the
        // linear kernel keeps fewer digits of what is left.
        {{{{5000, 7000, 900}, {5030, 7000, 940}, {5000, 7030, 870}}}, 300, {0, 0, 2000}, 1e-8},
    };
    const double rho = 2.67;
    for (const Case& c : cases) {
        // Linear kernel: top A, B, C, bottom under them.
        std::vector<double> linear;
        for (const TVector& v : c.Top) linear.insert(linear.end(), v.begin(), v.end());
        for (const TVector& v : c.Top) linear.insert(linear.end(), {v[0], v[1], c.Bottom});
        double integrals[zones::LinearDensityIntegralCount];
        ASSERT_TRUE(zones::PolyhedronGravityLinearDensity(zones::TrianglePrismFaces.data(), linear.data(),
                                                          zones::TrianglePrismVertexCount,
                                                          zones::TrianglePrismFaceListLength, c.P[0], c.P[1], c.P[2],
                                                          integrals));
        TVector expected{};
        zones::LinearDensityToMgal(integrals, rho, 0, 0, 0, expected[0], expected[1], expected[2]);
        // Homogeneous kernel: the top clockwise seen from above, A, C, B.
        TVertices homogeneous;
        for (int i : {0, 2, 1}) homogeneous.insert(homogeneous.end(), c.Top[i].begin(), c.Top[i].end());
        for (int i : {0, 2, 1}) homogeneous.insert(homogeneous.end(), {c.Top[i][0], c.Top[i][1], c.Bottom});
        const TVector vector = Kernel(StandardPrism, homogeneous, c.P);
        TVector g{};
        zones::ScaleToMgal(vector.data(), rho, g[0], g[1], g[2]);
        EXPECT_NEAR(g[2], expected[2], c.Tolerance * std::fabs(expected[2]))
            << c.P[0] << " " << c.P[1] << " " << c.P[2];
    }
}

// No floating-point flag over many prisms of every kind the zones build,
// including flat ones and points on their surfaces.
TEST(PolyhedronGravity, RaisesNoFloatingPointFlag)
{
    std::mt19937_64 rng(17);
    platform::ClearFloatingPointErrors();
    for (double distance : {0.0, 1000.0, 30000.0, 166000.0})
        for (int n = 0; n < 200; ++n) {
            TSphericalCase c = SphericalPrism(rng, distance);
            if (n % 4 == 0)  // a corner at height 0
                std::copy(c.Vertices.begin() + 9, c.Vertices.begin() + 12, c.Vertices.begin());
            if (n % 8 == 1)  // P at a top vertex
                std::copy(c.Vertices.begin(), c.Vertices.begin() + 3, c.P.begin());
            if (n % 16 == 2)  // no volume at all
                std::copy(c.Vertices.begin() + 9, c.Vertices.end(), c.Vertices.begin());
            TVector g{}, gc{};
            PolyhedronGravity(StandardPrism.data(), c.Vertices.data(), 5, 23, c.P[0], c.P[1], c.P[2], g.data());
            zones::PrismPairGravity(c.Vertices.data(), c.Vertices.data(), c.P[0], c.P[1], c.P[2], g.data(),
                                    gc.data());
            const TFaces general = RotatedPrismFaces();
            PolyhedronGravity(general.data(), c.Vertices.data(), 5, 23, c.P[0], c.P[1], c.P[2], g.data());
            for (double x : g) ASSERT_TRUE(std::isfinite(x));
        }
    EXPECT_FALSE(platform::FloatingPointErrorRaised());
}
