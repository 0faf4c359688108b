// The planar terrain model: capacities, the model points of a station on
// grids written here (in memory and on disk), the triangulated model, the
// closed body, the triangular prisms with their density, and the body's
// attraction on flat terrain against the closed form of a flat cylinder.
#include "zones/PlanarModel.h"

#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "tests/grids/GridFiles.h"
#include "tests/zones/SurferGridFile.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ReplacedNew.h"
#include "zones/ZoneConstants.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using gridtest::TTempDir;
using zones::TModelPoint;
using zones::TModelPoints;

namespace {

// While a TAllocationLimit lives, every allocation of more than its bytes
// fails (std::bad_alloc), as when the memory is exhausted.
std::size_t AllocationLimit = SIZE_MAX;

bool WithinLimit(std::size_t n) { return n <= AllocationLimit; }

struct TAllocationLimit {
    explicit TAllocationLimit(std::size_t bytes)
    {
        AllocationLimit = bytes;
        testsupport::SetAllocationHook(WithinLimit);
    }
    ~TAllocationLimit()
    {
        testsupport::SetAllocationHook(nullptr);
        AllocationLimit = SIZE_MAX;
    }
};

constexpr std::uint32_t Bilinear = TGridImport::Bilinear;

// A Surfer grid of nx x ny nodes from (x0, y0) with spacing d holding
// f(x, y) at the node's position, loaded whole; on disk when asked.
class TTestGrid {
public:
    TTestGrid(int nx, int ny, double x0, double y0, double d, const std::function<double(double, double)>& f,
              bool onDisk = false)
    {
        const std::string path = Dir.Path("g.grd");
        planartest::WriteSurferGrid(nx, ny, x0, y0, d, f, path);
        // Far more memory than any machine has free: the nodes stay on disk.
        if (onDisk) Grid.MemoryReserve = 1e18;
        EXPECT_TRUE(Grid.LoadGrid(path, 0, 0, 0, 0, 0));
        EXPECT_EQ(Grid.InMemory, onDisk ? 0 : 1);
    }
    TTempDir Dir;
    TGridImport Grid;
};

// Test grid A: 41 x 41 nodes, 10 m apart, from (1000, 2000); a plane.
double PlaneA(double x, double y) { return 100 + 0.05 * (x - 1000) - 0.025 * (y - 2000); }

bool HasPoint(const TModelPoints& points, double x, double y)
{
    for (const TModelPoint& p : points)
        if (p.x == x && p.y == y) return true;
    return false;
}

const TModelPoint* FindPoint(const TModelPoints& points, double x, double y)
{
    for (const TModelPoint& p : points)
        if (p.x == x && p.y == y) return &p;
    return nullptr;
}

}  // namespace

TEST(PlanarModel, CapacityOfThePointLists)
{
    struct Case {
        double R, DX, DY;
        int N;
        std::size_t Capacity;
    };
    const Case cases[] = {
        {250, 10, 10, 25, 3425},     // T1 on a 10 m grid
        {5240, 100, 100, 53, 12385},  // T2 on a 100 m grid
        {250, 10, 20, 25, 3425},     // the larger of the two step counts
        {250, 20, 10, 25, 3425},
        {251, 10, 10, 26, 27 * 108 + 721},
        {251, 10, 20, 26, 27 * 108 + 721},  // each step count rounded up
        {251, 20, 10, 26, 27 * 108 + 721},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zones::ModelGridSteps(c.R, c.DX, c.DY), c.N) << c.R << " " << c.DX << " " << c.DY;
        EXPECT_EQ(zones::ModelPointCapacity(c.N), c.Capacity) << c.N;
        // The node window (2n)^2 and the circle always fit.
        EXPECT_GT(zones::ModelPointCapacity(c.N), static_cast<std::size_t>(4 * c.N * c.N + 360));
    }
    // A grid without spacing gives no step count, and its list cannot be had.
    EXPECT_EQ(zones::ModelGridSteps(250, 0, 10), -1);
    // The largest step count: (2^31)(2^33) + 721 points do not fit a 64-bit
    // size, which must not wrap round to a small list.
    EXPECT_EQ(zones::ModelPointCapacity(INT_MAX), SIZE_MAX);
    EXPECT_EQ(zones::ModelPointCapacity(1000000000), std::size_t{1000000001} * 4000000004u + 721);
    TModelPoints points;
    EXPECT_FALSE(zones::AllocateModelPoints(points, zones::ModelPointCapacity(-1)));
    EXPECT_TRUE(zones::AllocateModelPoints(points, 3425));
    EXPECT_GE(points.capacity(), 3425u);
}

TEST(PlanarModel, NodesStrictlyInsideTheRadiusWithinTheTwoNWindow)
{
    TTestGrid g(41, 41, 1000, 2000, 10, PlaneA);
    TModelPoints points;
    const int n = zones::ModelGridSteps(50, 10, 10);
    ASSERT_EQ(n, 5);

    // Station on the node (1200, 2200): offsets -5 .. 4 nodes in each
    // direction. By hand: 69 offsets (a, b) with a^2 + b^2 < 25 in that
    // window, plus the 360 circle points.
    zones::ModelPoints(g.Grid, 1200, 2200, 50, n, Bilinear, zones::T1OuterCircle, points);
    EXPECT_EQ(points.size(), 69u + 360u);
    const struct {
        double X, Y;
        bool Present;
        const char* Why;
    } nodes[] = {
        {1230, 2240, false, "exactly R away (30, 40)"},
        {1170, 2160, false, "exactly R away (-30, -40)"},
        {1150, 2200, false, "exactly R away at the window's first column"},
        {1240, 2230, false, "exactly R away (40, 30)"},
        {1240, 2200, true, "40 m away in the last column"},
        {1230, 2230, true, "42.4 m away"},
        {1200, 2160, true, "40 m away in the first rows"},
        {1200, 2200, true, "the station's own node"},
    };
    for (const auto& node : nodes) EXPECT_EQ(HasPoint(points, node.X, node.Y), node.Present) << node.Why;
    const TModelPoint* p = FindPoint(points, 1230, 2230);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->z, PlaneA(1230, 2230), 1e-4);

    // Station inside a cell: the window still ends n - 1 columns after the
    // station's cell, so a node 45.3 m away beyond it is not taken, while its
    // mirror image on the other side is.
    zones::ModelPoints(g.Grid, 1205, 2205, 50, n, Bilinear, zones::T1OuterCircle, points);
    EXPECT_FALSE(HasPoint(points, 1250, 2200));
    EXPECT_TRUE(HasPoint(points, 1160, 2200));

    // Near the grid's edge the window's nodes outside the grid are passed
    // over; those of its first column and last row are taken.
    zones::ModelPoints(g.Grid, 1000, 2400, 50, n, Bilinear, zones::T1OuterCircle, points);
    for (const TModelPoint& q : points)
        if (q.x == std::round(q.x) && q.y == std::round(q.y)) {
            EXPECT_GE(q.x, 1000);
            EXPECT_LE(q.y, 2400);
        }
    EXPECT_TRUE(HasPoint(points, 1000, 2400)) << "the grid's corner node";
    EXPECT_TRUE(HasPoint(points, 1000, 2360)) << "first column";
    EXPECT_TRUE(HasPoint(points, 1040, 2400)) << "last row";

    // A station 15 m before the grid's first column (or row): its cell index
    // is floor(-1.5) = -2, so the window's last column is 2, x = 1020; a node
    // 45 m away in the column after it is not taken.
    zones::ModelPoints(g.Grid, 985, 2200, 50, n, Bilinear, zones::T1OuterCircle, points);
    EXPECT_TRUE(HasPoint(points, 1020, 2200));
    EXPECT_FALSE(HasPoint(points, 1030, 2200));
    zones::ModelPoints(g.Grid, 1200, 1985, 50, n, Bilinear, zones::T1OuterCircle, points);
    EXPECT_TRUE(HasPoint(points, 1200, 2020));
    EXPECT_FALSE(HasPoint(points, 1200, 2030));
}

TEST(PlanarModel, CirclePointsOfTheThreeModels)
{
    TTestGrid g(41, 41, 1000, 2000, 10, PlaneA);
    struct Case {
        const char* Name;
        zones::TModelCircle Circle;
        double First, Last, Offset;  // angles [degrees], shift [m]
    };
    const Case cases[] = {
        {"T1 outer", zones::T1OuterCircle, 0.499, 359.499, 0.00001},
        {"T1 inner", zones::T1InnerCircle, 0.499, 359.499, 0},
        {"T2", zones::T2Circle, 0.5, 359.5, 0},
    };
    const double x = 1203, y = 2196, R = 120;
    for (const Case& c : cases) {
        TModelPoints points;
        zones::ModelPoints(g.Grid, x, y, R, 12, Bilinear, c.Circle, points);
        ASSERT_GE(points.size(), 360u) << c.Name;
        const TModelPoint* circle = points.data() + points.size() - 360;
        const double d2r = zones::Pi / 180;
        const struct {
            const TModelPoint& P;
            double Angle;
        } ends[] = {{circle[0], c.First}, {circle[359], c.Last}};
        for (const auto& e : ends) {
            EXPECT_NEAR(e.P.x, x + R * std::cos(e.Angle * d2r) + c.Offset, 1e-9) << c.Name << " " << e.Angle;
            EXPECT_NEAR(e.P.y, y + R * std::sin(e.Angle * d2r) + c.Offset, 1e-9) << c.Name << " " << e.Angle;
            // Bilinear interpolation reproduces the plane.
            EXPECT_NEAR(e.P.z, PlaneA(e.P.x, e.P.y), 1e-4) << c.Name << " " << e.Angle;
        }
        // One degree apart, all on the circle.
        for (int k = 0; k < 360; ++k)
            EXPECT_NEAR(std::hypot(circle[k].x - x - c.Offset, circle[k].y - y - c.Offset), R, 1e-9) << c.Name;
    }
}

TEST(PlanarModel, BlankNodesInMemoryAndOnDiskAndHeightsBelowZero)
{
    // Node (1210, 2200) is blank, node (1190, 2210) lies below 0; west of
    // x = 1160 the surface lies below 0, so the circle points there do too.
    auto f = [](double x, double y) {
        if (x == 1210 && y == 2200) return static_cast<double>(TGridImport::BlankFloat);
        if (x == 1190 && y == 2210) return -7.0;
        return 0.5 * (x - 1160);
    };
    TModelPoints inMemory, onDisk;
    {
        TTestGrid g(41, 41, 1000, 2000, 10, f);
        zones::ModelPoints(g.Grid, 1200, 2200, 50, 5, Bilinear, zones::T1InnerCircle, inMemory);
    }
    {
        TTestGrid g(41, 41, 1000, 2000, 10, f, true);
        zones::ModelPoints(g.Grid, 1200, 2200, 50, 5, Bilinear, zones::T1InnerCircle, onDisk);
    }
    // The blank node is passed over, in memory and on disk alike.
    for (const TModelPoints* points : {&inMemory, &onDisk}) {
        EXPECT_EQ(points->size(), 69u - 1 + 360);
        EXPECT_FALSE(HasPoint(*points, 1210, 2200));
    }
    for (const TModelPoints* points : {&inMemory, &onDisk}) {
        ASSERT_NE(FindPoint(*points, 1190, 2210), nullptr);
        EXPECT_EQ(FindPoint(*points, 1190, 2210)->z, 0.0) << "a node below 0";
        EXPECT_EQ(FindPoint(*points, 1200, 2200)->z, 20.0);
        const TModelPoint& west = (*points)[points->size() - 180];  // 180.499 degrees: x = 1150
        EXPECT_LT(west.x, 1160);
        EXPECT_EQ(west.z, 0.0) << "a circle point below 0";
        for (const TModelPoint& p : *points) EXPECT_GE(p.z, 0.0);
    }
}

TEST(PlanarModel, ThreePointModelGivesAClosedBodyOfSixVertices)
{
    const TModelPoints points = {{0, 0, 10}, {10, 0, 20}, {0, 10, 30}};
    zones::TTriangulatedModel model;
    ASSERT_TRUE(zones::TriangulateModel(points, model, true));
    ASSERT_EQ(model.TriangleCount, 1);
    // The triangulation starts from the points sorted by x: (0, 0), (0, 10),
    // (10, 0); (10, 0) lies right of the first two, so the one triangle is
    // point 3, 1, 2, counterclockwise, with the hull links -4, -5, -3.
    ASSERT_EQ(model.Corners, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(model.Neighbours, (std::vector<int>{-4, -5, -3}));

    zones::TPolyhedralBody body;
    ASSERT_TRUE(zones::BuildPolyhedralBody(points, model, body));
    EXPECT_EQ(body.VertexCount, 6);
    EXPECT_EQ(body.ListLength, 23);
    EXPECT_EQ(body.Vertices, (std::vector<double>{0, 0, 10, 10, 0, 20, 0, 10, 30, 0, 0, 0, 10, 0, 0, 0, 10, 0}));
    // Top 3 1 2 (0-based 2 0 1), bottom reversed, then the walls from the
    // links: -4 names edge 2 of triangle 1 (points 1 -> 2), -5 edge 3 (2 -> 3),
    // -3 edge 1 (3 -> 1).
    EXPECT_EQ(body.Faces, (std::vector<int>{3, 2, 0, 1, 3, 5, 4, 3, 4, 0, 1, 4, 3, 4, 1, 2, 5, 4, 4, 2, 0, 3, 5}));

    // A link that names no triangle (here triangle 5 of 1) ends the walk
    // through its triangle's entries: the wall of the first link only.
    model.Neighbours = {-4, -(3 * 5 + 1), -3};
    ASSERT_TRUE(zones::BuildPolyhedralBody(points, model, body));
    EXPECT_EQ(body.ListLength, 8 + 5);
    EXPECT_EQ(body.Faces, (std::vector<int>{3, 2, 0, 1, 3, 5, 4, 3, 4, 0, 1, 4, 3}));
}

namespace {

// Each undirected edge of a closed surface is shared by exactly two faces.
void ExpectClosedSurface(const zones::TPolyhedralBody& body)
{
    std::map<std::pair<int, int>, int> uses;
    for (int pos = 0; pos < body.ListLength; pos += body.Faces[pos] + 1) {
        const int k = body.Faces[pos];
        for (int j = 0; j < k; ++j) {
            const int a = body.Faces[pos + 1 + j], b = body.Faces[pos + 1 + (j + 1) % k];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    for (const auto& [edge, count] : uses) EXPECT_EQ(count, 2) << edge.first << "-" << edge.second;
}

}  // namespace

TEST(PlanarModel, BodyOfAStationModel)
{
    TTestGrid g(41, 41, 1000, 2000, 10, PlaneA);
    TModelPoints points;
    zones::ModelPoints(g.Grid, 1200, 2200, 50, 5, Bilinear, zones::T1OuterCircle, points);
    const int m = static_cast<int>(points.size());
    zones::TTriangulatedModel model;
    zones::TPolyhedralBody body;
    testsupport::DialogScript script;
    ASSERT_TRUE(zones::BuildTerrainModel(points, true, false, model, body));
    EXPECT_TRUE(script.Messages().empty());
    // The polyhedral method keeps only the body.
    EXPECT_EQ(model.TriangleCount, 0);
    EXPECT_TRUE(model.Corners.empty());
    EXPECT_TRUE(model.Neighbours.empty());

    // The 360 circle points form the hull: b = 360.
    ASSERT_TRUE(zones::TriangulateModel(points, model));
    const int ntri = model.TriangleCount;
    EXPECT_EQ(ntri, 2 * m - 360 - 2);
    EXPECT_TRUE(model.Neighbours.empty()) << "the prism methods keep the corners only";
    EXPECT_EQ(body.VertexCount, 2 * m);
    EXPECT_EQ(body.ListLength, 8 * ntri + 5 * 360);
    int quads = 0;
    for (int pos = 0; pos < body.ListLength; pos += body.Faces[pos] + 1) quads += body.Faces[pos] == 4;
    EXPECT_EQ(quads, 360);
    ExpectClosedSurface(body);
}

TEST(PlanarModel, BodyWhoseListsCannotBeAllocated)
{
    TTestGrid g(41, 41, 1000, 2000, 10, PlaneA);
    TModelPoints points;
    zones::ModelPoints(g.Grid, 1200, 2200, 50, 5, Bilinear, zones::T1OuterCircle, points);
    // The body's vertex list, 6m doubles (48m bytes), is larger than every
    // list of the triangulation (at most 6m ints).
    const std::size_t limit = 40 * points.size();
    for (bool inner : {false, true}) {
        testsupport::DialogScript script;
        zones::TTriangulatedModel model;
        zones::TPolyhedralBody body;
        bool built;
        {
            TAllocationLimit noMemory(limit);
            built = zones::BuildTerrainModel(points, true, inner, model, body);
        }
        EXPECT_FALSE(built) << inner;
        EXPECT_EQ(script.Messages(), std::vector<std::string>{inner ? "Error - Not enough memory to create inner model"
                                                                    : "Error - Not enough memory to create model"});
        // Nothing of the failed build is kept.
        EXPECT_TRUE(model.Corners.empty());
        EXPECT_TRUE(model.Neighbours.empty());
        EXPECT_TRUE(body.Vertices.empty());
        EXPECT_TRUE(body.Faces.empty());

        // The prism methods build no body, so the same memory suffices.
        {
            TAllocationLimit noMemory(limit);
            built = zones::BuildTerrainModel(points, false, inner, model, body);
        }
        EXPECT_TRUE(built) << inner;
        EXPECT_EQ(script.Messages().size(), 1u);
    }
}

TEST(PlanarModel, ModelThatCannotBeTriangulated)
{
    testsupport::DialogScript script;
    const TModelPoints collinear = {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 3, 1}};
    zones::TTriangulatedModel model;
    zones::TPolyhedralBody body;
    for (bool polyhedral : {true, false}) {
        EXPECT_FALSE(zones::BuildTerrainModel(collinear, polyhedral, false, model, body));
        EXPECT_EQ(model.TriangleCount, 0);
        EXPECT_TRUE(model.Corners.empty());
    }
    EXPECT_FALSE(zones::TriangulateModel(collinear, model));
    // DTRIS2's own message each time, nothing of the model's.
    EXPECT_EQ(script.Messages(), std::vector<std::string>(3, "\nDTRIS2 - Fatal error!\n"));
}

TEST(PlanarModel, TerrainAndCapPrismsOverATriangle)
{
    const TModelPoints points = {{5, 5, 1}, {0, 0, 10}, {10, 0, 20}, {0, 10, 30}};
    zones::TTriangulatedModel model;
    model.TriangleCount = 2;
    model.Corners = {2, 3, 4, 1, 3, 4};
    zones::TTrianglePrism prism;
    zones::BuildTrianglePrism(points, model, 0, true, 55, prism);
    EXPECT_EQ(std::vector<double>(prism.Vertices, prism.Vertices + 18),
              (std::vector<double>{0, 0, 10, 10, 0, 20, 0, 10, 30, 0, 0, 0, 10, 0, 0, 0, 10, 0}));
    zones::BuildTrianglePrism(points, model, 1, false, 55, prism);
    EXPECT_EQ(std::vector<double>(prism.Vertices, prism.Vertices + 18),
              (std::vector<double>{5, 5, 55, 10, 0, 55, 0, 10, 55, 5, 5, 0, 10, 0, 0, 0, 10, 0}));
}

TEST(PlanarModel, PrismDensityRulesOfTheTwoZones)
{
    // A density grid in S-JTSK form (both coordinates negative) holding a
    // plane that tells a point from its swapped pair. Nodes are floats, so
    // interpolated values carry about 1e-7 of rounding.
    auto rho = [](double x, double y) { return 2.0 + 1e-3 * (x + 800000) + 2e-3 * (y + 800000); };
    TTestGrid jtsk(21, 21, -800100, -800100, 10, rho);
    TCoordinate coordinate;
    const std::uint32_t m = Bilinear;

    // The same type as the elevation grid (index 1, S-JTSK03): as it is;
    // T1 swaps the pair when y > x, T2 does not.
    const double x = -800030, y = -800020;  // y > x
    EXPECT_NEAR(zones::PrismDensity(jtsk.Grid, 1, 1, m, coordinate, zones::T1PrismDensity, x, y), rho(y, x), 1e-6);
    EXPECT_NEAR(zones::PrismDensity(jtsk.Grid, 1, 1, m, coordinate, zones::T2PrismDensity, x, y), rho(x, y), 1e-6);
    EXPECT_NEAR(zones::PrismDensity(jtsk.Grid, 1, 1, m, coordinate, zones::T1PrismDensity, y, x), rho(y, x), 1e-6);
    // The user type (index 11) is used as it is, without the S-JTSK form.
    EXPECT_NEAR(zones::PrismDensity(jtsk.Grid, 11, 8, m, coordinate, zones::T1PrismDensity, x, y), rho(x, y), 1e-6);

    // Another type: converted from grid index + 1 to density index + 1, here
    // S-JTSK03 (2) to ETRS89 longitude/latitude (11).
    const double px = -500000, py = -1250000;
    double lon, lat;
    coordinate.Transform(px, py, lon, lat, 2, 11);
    auto rhoGeo = [lon, lat](double u, double v) { return 2.5 + 0.1 * (u - lon) - 0.2 * (v - lat); };
    TTestGrid geo(41, 41, std::floor(lon * 100) / 100 - 0.1, std::floor(lat * 100) / 100 - 0.1, 0.005, rhoGeo);
    for (const zones::TPrismDensityRule* rule : {&zones::T1PrismDensity, &zones::T2PrismDensity})
        EXPECT_NEAR(zones::PrismDensity(geo.Grid, 10, 1, m, coordinate, *rule, px, py), 2.5, 1e-6);

    // A longitude/latitude density grid is read in arc seconds (geographic
    // flag 1) by T1 and as plane values (flag 0) by T2. The bicubic spline's
    // node window depends on the flag, so on a curved surface the two give
    // different values; each rule must give the one of its flag.
    auto curved = [lon, lat](double u, double v) {
        return 2.5 + 0.3 * std::sin(60 * (u - lon) + 0.4) * std::cos(45 * (v - lat) - 0.3);
    };
    TTestGrid curvedGeo(41, 41, std::floor(lon * 100) / 100 - 0.1, std::floor(lat * 100) / 100 - 0.1, 0.005, curved);
    const std::uint32_t spline = TGridImport::BicubicSpline;
    for (int type : {8, 9, 10}) {
        double u, v;
        coordinate.Transform(px, py, u, v, 2, static_cast<unsigned>(type + 1));
        // Bessel's and Krassovsky's values lie well inside the grid too.
        const double arcSeconds = curvedGeo.Grid.Interpolate(u, v, spline, 1);
        const double plane = curvedGeo.Grid.Interpolate(u, v, spline, 0);
        ASSERT_GT(std::fabs(arcSeconds - plane), 1e-6) << type;
        EXPECT_NEAR(zones::PrismDensity(curvedGeo.Grid, type, 1, spline, coordinate, zones::T1PrismDensity, px, py),
                    arcSeconds, 1e-12)
            << type;
        EXPECT_NEAR(zones::PrismDensity(curvedGeo.Grid, type, 1, spline, coordinate, zones::T2PrismDensity, px, py),
                    plane, 1e-12)
            << type;
    }

    // A prism takes the density at its triangle's centroid.
    const TModelPoints points = {{-800060, -800000, 5}, {-800000, -800090, 9}, {-800030, -800030, 1}};
    zones::TTriangulatedModel model;
    model.TriangleCount = 1;
    model.Corners = {1, 2, 3};
    EXPECT_NEAR(zones::TrianglePrismDensity(points, model, 0, jtsk.Grid, 1, 1, m, coordinate, zones::T2PrismDensity),
                rho(-800030, -800040), 1e-6);
}

TEST(PlanarModel, FlatTerrainBodyAttractsLikeAFlatCylinder)
{
    // Terrain level at h around a station on it: the body is a prism of
    // height h over the 360-gon of the circle points. Its attraction at the
    // centre of its top lies between those of the cylinders through the
    // polygon's corners (radius R) and inscribed in it (R cos 0.5 degrees).
    const double h = 30, R = 250, rho = 2.67;
    TTestGrid g(61, 61, 900, 1900, 10, [h](double, double) { return h; });
    auto cylinder = [&](double radius) { return 2 * zones::Pi * zones::GPrime * rho * (h + radius - std::hypot(radius, h)); };
    const double x = 1200, y = 2200;
    for (const zones::TModelCircle* circle : {&zones::T1OuterCircle, &zones::T2Circle}) {
        TModelPoints points;
        zones::ModelPoints(g.Grid, x, y, R, zones::ModelGridSteps(R, 10, 10), Bilinear, *circle, points);
        zones::TTriangulatedModel model;
        zones::TPolyhedralBody body;
        ASSERT_TRUE(zones::BuildTerrainModel(points, true, false, model, body));
        double gz = 0;
        ASSERT_TRUE(zones::PolyhedronGz(body, x, y, h, rho, gz));
        EXPECT_LE(gz, cylinder(R));
        EXPECT_GE(gz, cylinder(R * std::cos(0.5 * zones::Pi / 180)));

        // The terrain prisms over the triangles add up to the body.
        ASSERT_TRUE(zones::TriangulateModel(points, model));
        double sum = 0;
        for (int t = 0; t < model.TriangleCount; ++t) {
            zones::TTrianglePrism prism;
            zones::BuildTrianglePrism(points, model, t, true, h, prism);
            double gt = 0;
            ASSERT_TRUE(zones::PolyhedronGz(prism, x, y, h, rho, gt));
            sum += gt;
        }
        EXPECT_NEAR(sum, gz, 1e-10 * gz);
    }
}
