/*
 * Checks the integrals of a polyhedron with linearly varying density against stated values, a
 * closed form for the box and a step-by-step reference. Builders turn simple shapes into flat
 * vertex and face lists; a kernel turns these and a computation point into twelve integrals, and
 * the conversion combines those with a density and its gradient to give mGal. Most tests go
 * through the general entry point, while the comparison with the reference calls the separate
 * builds directly. Other cases cover malformed lists, a body without volume, and points on faces,
 * edges and corners.
 */
#include "zones/PolyhedronLinear.h"

#include "platform/FloatingPoint.h"
#include "tests/zones/PolyhedronReference.h"
#include "zones/PolyhedronLinearBuilds.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using polytest::TIntegrals;
using zones::LinearDensityToMgal;
using zones::PolyhedronGravityLinearDensity;

namespace {

// Vertices holds x, y, z triples. Faces is one flat run of integers in which each face is its
// vertex count followed by that many zero-based vertex numbers. Length() is therefore the number
// of integers and not of faces: the box has six faces of 1 + 4 entries and a length of 30.
struct TBody {
    std::vector<double> Vertices;
    std::vector<int> Faces;
    int VertexCount() const { return static_cast<int>(Vertices.size() / 3); }
    int Length() const { return static_cast<int>(Faces.size()); }
};

// The box -50..50 x -50..50 x 0..100 as six quadrilaterals, counterclockwise
// seen from outside. Vertex xi + 2 yi + 4 zi.
TBody Box()
{
    TBody b;
    for (int zi = 0; zi < 2; ++zi)
        for (int yi = 0; yi < 2; ++yi)
            for (int xi = 0; xi < 2; ++xi) {
                b.Vertices.insert(b.Vertices.end(), {xi ? 50.0 : -50.0, yi ? 50.0 : -50.0, zi ? 100.0 : 0.0});
            }
    b.Faces = {4, 0, 2, 3, 1, 4, 4, 5, 7, 6, 4, 0, 1, 5, 4, 4, 2, 6, 7, 3, 4, 0, 4, 6, 2, 4, 1, 3, 7, 5};
    return b;
}

// Turns every face round by reversing its vertex numbers while its leading count stays in place,
// so {4, 0, 2, 3, 1} becomes {4, 1, 3, 2, 0}. All normals flip, and the attraction changes sign.
TBody Reversed(TBody b)
{
    // The step is read from the list itself, the count plus one for its own entry, so pos always
    // stands on a count: 0, 5, 10 and so on for the box.
    for (std::size_t pos = 0; pos < b.Faces.size(); pos += b.Faces[pos] + 1)
        std::reverse(b.Faces.begin() + pos + 1, b.Faces.begin() + pos + 1 + b.Faces[pos]);
    return b;
}

// The vertical prism over the triangle (ax, ay), (bx, by), (cx, cy) from 0 up
// to the heights za, zb, zc, with the fixed prism face list.
TBody Prism(double ax, double ay, double za, double bx, double by, double zb, double cx, double cy, double zc)
{
    TBody b;
    // The top corners take numbers 0 to 2 and their feet at z = 0 numbers 3 to 5, in the same
    // order. The fixed face list refers to vertices by number, so this order must not change.
    b.Vertices = {ax, ay, za, bx, by, zb, cx, cy, zc, ax, ay, 0, bx, by, 0, cx, cy, 0};
    b.Faces.assign(zones::TrianglePrismFaces.begin(), zones::TrianglePrismFaces.end());
    return b;
}

// The box as the two prisms over its diagonal triangles.
std::array<TBody, 2> BoxPrisms()
{
    // Both triangles run counterclockwise and pass their common diagonal in opposite directions.
    // The two walls over it thus have opposite normals and cancel when the integrals are added.
    return {Prism(-50, -50, 100, 50, -50, 100, 50, 50, 100), Prism(-50, -50, 100, 50, 50, 100, -50, 50, 100)};
}

// A hexagonal column with hexagons (six-vertex faces) for top and bottom,
// outward.
TBody HexagonColumn()
{
    TBody b;
    // Vertices 0 to 5 are the bottom ring and 6 to 11 the top ring. The top corners climb 3 m per
    // step, from 40 to 55 m, so the top hexagon is tilted and its corners do not share one plane.
    for (int level = 0; level < 2; ++level)
        for (int k = 0; k < 6; ++k)
            b.Vertices.insert(b.Vertices.end(), {30 * std::cos(k * zones::Pi / 3), 30 * std::sin(k * zones::Pi / 3),
                                                 level ? 40.0 + 3 * k : 0.0});
    b.Faces = {6, 6, 7, 8, 9, 10, 11, 6, 5, 4, 3, 2, 1, 0};
    // The remainder closes the ring: for k = 5 the wall is {4, 5, 0, 6, 11}. The bottom list above
    // runs from 5 down to 0 so that its normal points down.
    for (int k = 0; k < 6; ++k) b.Faces.insert(b.Faces.end(), {4, k, (k + 1) % 6, 6 + (k + 1) % 6, 6 + k});
    return b;
}

// A closed terrain body over an n x n lattice (spacing 10 m) with heights
// f: top triangles, bottom triangles and side walls, as the planar model
// lays them out (walls facing in). Many edges, so the kernel works in several
// batches.
TBody TerrainBody(int n, const std::function<double(int, int)>& f)
{
    TBody b;
    // Offset from a top node to the bottom node under it. Level 0 is the top here, so node (i, j)
    // has number j * n + i at height f and that number plus m at z = 0.
    const int m = n * n;
    for (int level = 0; level < 2; ++level)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) b.Vertices.insert(b.Vertices.end(), {10.0 * i, 10.0 * j, level ? 0.0 : f(i, j)});
    auto id = [n](int i, int j) { return j * n + i; };
    for (int level = 0; level < 2; ++level)
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                // The cell's corners counterclockwise from the lower left. Both triangles share
                // the diagonal a to d, and the bottom pair lists the same corners in the opposite
                // sense so that it faces down.
                const int a = id(i, j), c = id(i + 1, j), d = id(i + 1, j + 1), e = id(i, j + 1);
                if (level == 0)
                    b.Faces.insert(b.Faces.end(), {3, a, c, d, 3, a, d, e});
                else
                    b.Faces.insert(b.Faces.end(), {3, a + m, d + m, c + m, 3, a + m, e + m, d + m});
            }
    // The hull counterclockwise, a wall over each edge.
    std::vector<int> hull;
    // Each of the four loops stops one node short of its corner and the next one starts there, so
    // no node appears twice. For n = 7 this gives 4 * 6 = 24 nodes and as many walls.
    for (int i = 0; i + 1 < n; ++i) hull.push_back(id(i, 0));
    for (int j = 0; j + 1 < n; ++j) hull.push_back(id(n - 1, j));
    for (int i = n - 1; i > 0; --i) hull.push_back(id(i, n - 1));
    for (int j = n - 1; j > 0; --j) hull.push_back(id(0, j));
    for (std::size_t k = 0; k < hull.size(); ++k) {
        const int a = hull[k], c = hull[(k + 1) % hull.size()];
        // Along the top edge and then down gives an inward normal: on the side y = 0 the edge runs
        // towards +x, and +x crossed with -z is +y, into the body.
        b.Faces.insert(b.Faces.end(), {4, a, c, c + m, a + m});
    }
    return b;
}

// Runs the general entry point on a body. The buffer is handed over uninitialised, so the kernel
// has to clear it. On failure the integrals summed so far are still returned, and a caller that
// cares must pass ok.
TIntegrals Integrals(const TBody& b, double x, double y, double z, bool* ok = nullptr)
{
    TIntegrals out;
    const bool r = PolyhedronGravityLinearDensity(b.Faces.data(), b.Vertices.data(), b.VertexCount(), b.Length(), x,
                                                  y, z, out.data());
    if (ok) *ok = r;
    return out;
}

// Density is rho + ax x + ay y + az z in the body's own coordinates, so rho is the value at the
// origin and not at the computation point.
std::array<double, 3> Gravity(const TIntegrals& in, double rho, double ax = 0, double ay = 0, double az = 0)
{
    std::array<double, 3> g;
    LinearDensityToMgal(in.data(), rho, ax, ay, az, g[0], g[1], g[2]);
    return g;
}

// The integrals are sums over faces and the conversion is linear in them, so adding the integrals
// of two bodies before converting gives the attraction of both together.
TIntegrals Add(const TIntegrals& a, const TIntegrals& b)
{
    TIntegrals s;
    for (int i = 0; i < 12; ++i) s[i] = a[i] + b[i];
    return s;
}

}  // namespace

TEST(PolyhedronLinear, StatedValuesOfTheHundredMetreBox)
{
    struct Case {
        const char* Name;
        // Deferred so that each case can choose its own body and face order. The lambdas capture
        // the bodies by reference and are called only while those are in scope.
        std::function<TIntegrals()> Compute;
        double Az;  // density gradient in z [g.cm-3 per m]
        std::array<double, 3> Expected;
    };
    const TBody box = Box();
    const auto prisms = BoxPrisms();
    auto prismSum = [&prisms](double x, double y, double z) {
        return Add(Integrals(prisms[0], x, y, z), Integrals(prisms[1], x, y, z));
    };
    const Case cases[] = {
        {"quadrilaterals above the centre", [&] { return Integrals(box, 0, 0, 150); }, 0, {0, 0, 0.629262}},
        {"reversed faces above the centre", [&] { return Integrals(Reversed(box), 0, 0, 150); }, 0, {0, 0, -0.629262}},
        {"two prisms above the centre", [&] { return prismSum(0, 0, 150); }, 0, {0, 0, 0.629262}},
        {"quadrilaterals off centre", [&] { return Integrals(box, 10, 20, 150); }, 0, {0.053815, 0.108321, 0.595574}},
        {"quadrilaterals off centre, gradient", [&] { return Integrals(box, 10, 20, 150); }, 0.003,
         {0.064746, 0.130363, 0.708362}},
        // The prisms' sides face into the body: x and y change sign.
        {"two prisms off centre", [&] { return prismSum(10, 20, 150); }, 0, {-0.053815, -0.108321, 0.595574}},
    };
    for (const Case& c : cases) {
        // With a gradient of 0.003 the density runs from 1 at the bottom to 1.3 at the top. The
        // vertical component grows by about 1.19 rather than by the mean 1.15, because the denser
        // top is nearer to the point.
        const std::array<double, 3> g = Gravity(c.Compute(), 1, 0, 0, c.Az);
        // The tolerance is half a unit of the sixth decimal, the last one stated.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[i], c.Expected[i], 5e-7) << c.Name << ", component " << i;
    }
}

TEST(PolyhedronLinear, ConversionToMgalCombinesDensityAndGradient)
{
    // f = G * 1000 = 6.673e-8; g_i = f (rho Ii + ax Ji0 + ay Ji1 + az Ji2) * 1e5.
    const TIntegrals in = {1, 2, 3, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    double gx, gy, gz;
    LinearDensityToMgal(in.data(), 2, 0.5, -1, 0.25, gx, gy, gz);
    // The twelve inputs all differ, so a swapped index or a transposed gradient matrix changes the
    // result. Here the bracket is 2 + 5 - 20 + 7.5 = -5.5.
    EXPECT_NEAR(gx, 6.673e-3 * (2 * 1 + 0.5 * 10 - 20 + 0.25 * 30), 1e-15);
    EXPECT_NEAR(gy, 6.673e-3 * (2 * 2 + 0.5 * 40 - 50 + 0.25 * 60), 1e-15);
    EXPECT_NEAR(gz, 6.673e-3 * (2 * 3 + 0.5 * 70 - 80 + 0.25 * 90), 1e-15);
}

TEST(PolyhedronLinear, EmptyAndMalformedLists)
{
    const TBody box = Box();
    // The unspoiled box at the same point, as the yardstick for the partial sums below.
    const TIntegrals boxAlone = Integrals(box, 10, 20, 150);
    struct Case {
        const char* Name;
        std::vector<int> Appended;  // after the box's six faces
        int VertexCount;
        bool Expected;
    };
    const Case cases[] = {
        {"a face of two vertices", {2, 0, 1}, 8, false},
        {"a face that runs past the end", {4, 0, 1, 2}, 8, false},
        {"a vertex number equal to the count", {3, 0, 1, 8}, 8, false},
        {"a negative vertex number", {3, 0, -1, 2}, 8, false},
        {"a further valid face", {3, 0, 1, 2}, 8, true},
    };
    for (const Case& c : cases) {
        TBody b = box;
        b.Faces.insert(b.Faces.end(), c.Appended.begin(), c.Appended.end());
        TIntegrals out;
        const bool ok = PolyhedronGravityLinearDensity(b.Faces.data(), b.Vertices.data(), c.VertexCount, b.Length(),
                                                       10, 20, 150, out.data());
        EXPECT_EQ(ok, c.Expected) << c.Name;
        // What was summed before the bad face is the box, bit for bit.
        if (!c.Expected) {
            // Exact equality holds only if a bad face is refused before any of its edges is added.
            // In {3, 0, 1, 8} two valid numbers come before the bad one, so the whole face has to
            // be checked first.
            EXPECT_EQ(out, boxAlone) << c.Name;
        }
    }
    TIntegrals out;
    // A value no result would have, so that a buffer left uncleared shows up.
    out.fill(7);
    EXPECT_FALSE(PolyhedronGravityLinearDensity(box.Faces.data(), box.Vertices.data(), -1, box.Length(), 0, 0, 150,
                                                out.data()))
        << "a negative vertex count admits no vertex";
    EXPECT_EQ(out, TIntegrals{}) << "nothing summed before the first face";
    // An empty list is a success with zero integrals, unlike a malformed one, and a negative
    // length counts as empty.
    for (int length : {0, -5}) {
        out.fill(7);
        EXPECT_TRUE(PolyhedronGravityLinearDensity(box.Faces.data(), box.Vertices.data(), 8, length, 0, 0, 150,
                                                   out.data()));
        EXPECT_EQ(out, TIntegrals{}) << "length " << length;
    }
}

TEST(PolyhedronLinear, FlatPrismAttractsNothing)
{
    // Top and bottom coincide with opposite normals, the sides have no area.
    const TBody flat = Prism(0, 0, 0, 10, 0, 0, 0, 10, 0);
    // Above the triangle, below and beside it, and within its plane inside it. The sides have a
    // normal of length zero; dividing by that would give NaN, which EXPECT_NEAR rejects.
    for (const std::array<double, 3>& p : {std::array<double, 3>{3, 3, 5}, {20, -7, -3}, {3, 3, 0}}) {
        const std::array<double, 3> g = Gravity(Integrals(flat, p[0], p[1], p[2]), 2.67);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(g[i], 0, 1e-15) << p[0] << " " << p[1] << " " << p[2];
    }
}

TEST(PolyhedronLinear, BoxAgreesWithTheClosedFormOfARectangularPrism)
{
    // Relative agreement in each component, against the largest component
    // (zero components by symmetry are then held to the same absolute
    // tolerance). Far away both formulas sum terms much larger than their
    // result, which limits what double precision can agree on.
    struct Case {
        const char* Name;
        double X, Y, Z;
        double Tolerance;
    };
    // No point has x or y equal to 50 or -50. On the line of a box edge the closed form would take
    // the logarithm of 0 at a corner, so new points must keep off those lines.
    const Case cases[] = {
        {"above the centre", 0, 0, 150, 1e-10},
        {"above, off centre", 13, -27, 120, 1e-10},
        {"just above the top", 5, 7, 100.5, 1e-10},
        {"beside, at mid height", 80, 10, 50, 1e-10},
        {"beside, diagonal", -70, 65, 20, 1e-10},
        {"below", 20, 30, -60, 1e-10},
        {"inside", 10, -20, 30, 1e-10},
        {"far above", 300, 200, 1500, 1e-9},
        {"far beside", 3000, 1000, 50, 1e-7},
    };
    const TBody box = Box();
    for (const Case& c : cases) {
        const std::array<double, 3> g = Gravity(Integrals(box, c.X, c.Y, c.Z), 2.67);
        const std::array<double, 3> e = polytest::PrismGravityClosedForm(-50, 50, -50, 50, 0, 100, 2.67, c.X, c.Y, c.Z);
        // Above the centre, gx and gy are 0 and gz is about 1.68 mGal, so all three are held to
        // about 1.7e-10 mGal.
        const double scale = std::fmax(std::fabs(e[0]), std::fmax(std::fabs(e[1]), std::fabs(e[2])));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(g[i], e[i], c.Tolerance * scale) << c.Name << ", component " << i;
    }
}

namespace {

struct TPoint {
    const char* Name;
    double X, Y, Z;
};

using TKernel = bool (*)(const int*, const double*, int, int, double, double, double, double*);

// Each build against the literal steps, and the literal steps in double
// against themselves in extended precision (which shows that the tolerance
// covers the rounding of the literal steps).
void ExpectAgreementWithLiteralSteps(const char* bodyName, const TBody& b, const std::vector<TPoint>& points)
{
    std::vector<std::pair<const char*, TKernel>> builds = {{"baseline", zones::PolyhedronGravityLinearDensityBaseline}};
    // The AVX2 build may run only on a processor that has these instructions. Elsewhere the
    // baseline alone is compared, without any notice in the result.
    if (zones::PolyhedronAvx2Available()) builds.push_back({"AVX2", zones::PolyhedronGravityLinearDensityAvx2});
    for (const TPoint& p : points) {
        // One tolerance per integral and point. The random generator behind it has a fixed seed
        // but keeps its state between calls, so adding or moving a point changes the draws for the
        // points after it.
        const TIntegrals tolerance =
            polytest::RoundingTolerance(b.Faces.data(), b.Vertices.data(), b.VertexCount(), b.Length(), p.X, p.Y, p.Z);
        polytest::TIntegrals literal;
        polytest::TIntegralsL exact;
        // A fatal failure leaves only this helper; the calling test goes on with its next body.
        ASSERT_TRUE(polytest::LiteralPolyhedron<double>(b.Faces.data(), b.Vertices.data(), b.VertexCount(),
                                                        b.Length(), p.X, p.Y, p.Z, literal));
        polytest::LiteralPolyhedron<long double>(b.Faces.data(), b.Vertices.data(), b.VertexCount(), b.Length(), p.X,
                                                 p.Y, p.Z, exact);
        for (int i = 0; i < 12; ++i) {
            // An infinite reference value would make its tolerance infinite too, and every finite
            // result would then pass the comparisons.
            ASSERT_TRUE(std::isfinite(literal[i])) << bodyName << ", " << p.Name;
            EXPECT_NEAR(literal[i], static_cast<double>(exact[i]), tolerance[i])
                << bodyName << ", " << p.Name << ": literal steps, integral " << i;
        }
        for (const auto& [buildName, kernel] : builds) {
            TIntegrals out;
            // Floating-point flags stay raised until cleared, so they are reset directly before
            // the kernel; otherwise the reference runs could be blamed on it.
            platform::ClearFloatingPointErrors();
            const bool ok =
                kernel(b.Faces.data(), b.Vertices.data(), b.VertexCount(), b.Length(), p.X, p.Y, p.Z, out.data());
            EXPECT_FALSE(platform::FloatingPointErrorRaised()) << bodyName << ", " << p.Name << ", " << buildName;
            ASSERT_TRUE(ok) << bodyName << ", " << p.Name << ", " << buildName;
            // Twice the tolerance, because both sides are double results and each may be off by
            // its own rounding error.
            for (int i = 0; i < 12; ++i)
                EXPECT_NEAR(out[i], literal[i], 2 * tolerance[i])
                    << bodyName << ", " << p.Name << ", " << buildName << ", integral " << i;
        }
    }
}

}  // namespace

TEST(PolyhedronLinear, BuildsAgreeWithTheLiteralStepsWithinRounding)
{
    // The test prism: vertices 0 (0, 0, 105), 1 (10, 0, 103), 2 (0, 10, 108)
    // over their feet 3, 4, 5.
    const TBody prism = Prism(0, 0, 105, 10, 0, 103, 0, 10, 108);
    // The top is the plane z = 105 - 0.2 x + 0.3 y, from which the heights follow: 105 - 2/3 + 1 =
    // 316/3 on the face, 104 at x = 5 on the edge, 99 at x = 30 beyond it. The two near points lie
    // 0.5 m and 1 mm from the edge's midpoint, by the offsets (0, -0.3, 0.4) and (0, -0.0006,
    // 0.0008).
    const std::vector<TPoint> prismPoints = {
        {"above", 3, 4, 150},
        {"inside", 3, 4, 50},
        {"below", 3, 4, -20},
        {"beside", 20, 20, 50},
        {"on the top face", 10.0 / 3, 10.0 / 3, 316.0 / 3},
        {"on a top edge", 5, 0, 104},
        {"half a metre off a top edge", 5, -0.3, 104.4},
        {"a millimetre off a top edge", 5, -0.0006, 104.0008},
        {"at a top vertex", 0, 0, 105},
        {"on the bottom face", 3, 3, 0},
        {"at a bottom vertex", 10, 0, 0},
        {"on a side face", 5, 0, 50},
        {"on a vertical edge", 0, 10, 40},
        {"in the plane of the top, outside it", 40, -20, 105 - 0.2 * 40 + 0.3 * -20},
        {"on the line of an edge, beyond it", 30, 0, 99},
        {"1 km away", 1003, 4, 104},
        {"100 km away in x", 100003, 4, 104},
        {"100 km away in y", 3, 100004, 104},
        {"100 km above", 3, 4, 100104},
    };
    ExpectAgreementWithLiteralSteps("triangular prism", prism, prismPoints);

    // Not the fixed prism list: the general walk over the faces.
    ExpectAgreementWithLiteralSteps("box", Box(), {{"above", 10, 20, 150}, {"on an edge", 50, 0, 100},
                                                    {"at a corner", -50, -50, 0}, {"100 km away", 1e5, 3e4, 50}});
    ExpectAgreementWithLiteralSteps("hexagon column", HexagonColumn(),
                                    {{"above", 5, -3, 90}, {"on the bottom", 0, 0, 0}, {"beside", 60, 10, 20},
                                     {"100 km away", -1e5, 5, 40}});
    // With n = 7 the body has 144 triangles and 24 walls, 528 face edges in all. The surface point
    // below repeats this formula for i = j = 3, where 7 * 3 = 21 and 3 * 3 = 9; a change here must
    // be made there as well.
    const TBody terrain = TerrainBody(7, [](int i, int j) { return 200 + 15 * std::sin(i * 0.9) + 7 * j - i * j; });
    ExpectAgreementWithLiteralSteps("terrain body", terrain,
                                    {{"on the surface at a node", 30, 30, 200 + 15 * std::sin(2.7) + 21 - 9},
                                     {"above", 25, 35, 260}, {"at its foot", 60, 0, 0}, {"5 km away", 5030, 4000, 300},
                                     {"100 km away", 1e5, -2e4, 250}});
}

TEST(PolyhedronLinear, PointOnTheBodyGivesFiniteResultsAndNoFloatingPointError)
{
    const TBody box = Box();
    // On a face the height over its plane is 0, on an edge the distance from the edge's line as
    // well, and at a corner the distance from the edge's end too. The literal steps keep their
    // logarithm and quotient finite there by adding 1e-8 to the height.
    const TPoint points[] = {
        {"on the top face", 10, -20, 100}, {"on a top edge", 50, 10, 100}, {"at a top corner", 50, 50, 100},
        {"on a side face", -50, 0, 50},    {"on the bottom", 0, 0, 0},     {"on a vertical edge", 50, -50, 30},
    };
    for (const TPoint& p : points) {
        platform::ClearFloatingPointErrors();
        bool ok = false;
        // The conversion runs before the flags are read, so the check below covers it together
        // with the kernel.
        const std::array<double, 3> g = Gravity(Integrals(box, p.X, p.Y, p.Z, &ok), 1);
        EXPECT_TRUE(ok) << p.Name;
        EXPECT_FALSE(platform::FloatingPointErrorRaised()) << p.Name;
        for (double v : g) EXPECT_TRUE(std::isfinite(v)) << p.Name;
    }
    // On the top face the attraction is the limit from above and from below
    // (it peaks there; 1 cm away it is about 4e-4 mGal less).
    const double on = Gravity(Integrals(box, 10, -20, 100), 1)[2];
    // The two neighbours lie 1 cm outside and 1 cm inside the box, so a jump of the vertical
    // component across the face would fail one of the two checks.
    EXPECT_NEAR(on, Gravity(Integrals(box, 10, -20, 100.01), 1)[2], 1e-3);
    EXPECT_NEAR(on, Gravity(Integrals(box, 10, -20, 99.99), 1)[2], 1e-3);
}
