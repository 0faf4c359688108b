#include "zones/PlanarModel.h"

#include "coordinates/Geolat.h"
#include "grids/Gridimport.h"
#include "platform/Dialogs.h"
#include "triangulation/Triangulation.h"
#include "zones/ZoneConstants.h"

#include <climits>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

namespace zones {

namespace {

// A node value above this counts as blank.
constexpr double BlankNodeThreshold = 1e37;

// Item index of the user plane type in the coordinate-type list.
constexpr int UserCoordinateIndex = 11;

void Release(TTriangulatedModel& model)
{
    model.TriangleCount = 0;
    model.Corners.clear();
    model.Neighbours.clear();
}

void Release(TPolyhedralBody& body)
{
    body.Vertices.clear();
    body.Faces.clear();
    body.VertexCount = 0;
    body.ListLength = 0;
}

// The rows (or columns) first .. first + 2n - 1 of the node window that lie
// in 0 .. count - 1, computed in double so that no station, however far off,
// overflows an int. lo > hi when none does.
void WindowRange(double first, int n, int count, int& lo, int& hi)
{
    double a = first - n;
    double b = first + n - 1;
    if (!(a >= 0)) a = 0;
    if (!(b <= count - 1)) b = count - 1;
    if (a <= b) {
        lo = static_cast<int>(a);
        hi = static_cast<int>(b);
    } else {
        lo = 0;
        hi = -1;
    }
}

}  // namespace

int ModelGridSteps(double R, double DX, double DY)
{
    const double n = std::fmax(std::ceil(R / DX), std::ceil(R / DY));
    if (!(n >= INT_MIN && n <= INT_MAX)) return -1;
    return static_cast<int>(n);
}

std::size_t ModelPointCapacity(int n)
{
    if (n < 0) return SIZE_MAX;
    const std::size_t k = static_cast<std::size_t>(n) + 1;
    // Past the size type's range (n near INT_MAX on a 64-bit size) no list
    // can be had either: SIZE_MAX, not a product that wrapped round.
    if (k > (SIZE_MAX - 721) / 4 / k) return SIZE_MAX;
    return k * (4 * k) + 721;
}

bool AllocateModelPoints(TModelPoints& points, std::size_t capacity)
{
    points.clear();
    try {
        points.reserve(capacity);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

void ModelPoints(TGridImport& grid, double x, double y, double R, int n, std::uint32_t method,
                 const TModelCircle& circle, TModelPoints& points)
{
    points.clear();
    auto append = [&points](double px, double py, double pz) { points.push_back({px, py, pz < 0 ? 0.0 : pz}); };

    int jLo, jHi, iLo, iHi;
    WindowRange(std::floor((y - grid.YMin) / grid.DY), n, grid.NumRows, jLo, jHi);
    WindowRange(std::floor((x - grid.XMin) / grid.DX), n, grid.NumCols, iLo, iHi);
    // The node itself, held in memory or read from the file alike; a blank
    // one is passed over. Only nodes within R are read.
    for (int j = jLo; j <= jHi; ++j) {
        for (int i = iLo; i <= iHi; ++i) {
            const double nx = grid.XMin + i * grid.DX;
            const double ny = grid.YMin + j * grid.DY;
            if (!(std::hypot(nx - x, ny - y) < R)) continue;
            const double z = grid.NodeValue(i, j);
            if (z > BlankNodeThreshold) continue;
            append(nx, ny, z);
        }
    }

    for (double a = circle.StartAngle; a < 360; a += 1) {
        const double px = x + R * std::cos(a * Pi / 180) + circle.Offset;
        const double py = y + R * std::sin(a * Pi / 180) + circle.Offset;
        append(px, py, grid.Interpolate(px, py, method, 0));
    }
}

bool TriangulateModel(const TModelPoints& points, TTriangulatedModel& model, bool keepNeighbours)
{
    Release(model);
    const int m = static_cast<int>(points.size());
    std::vector<double> xy(2 * points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        xy[2 * k] = points[k].x;
        xy[2 * k + 1] = points[k].y;
    }
    // DTRIS2 needs room for 2m triangles in both tables.
    model.Corners.resize(6 * points.size());
    model.Neighbours.resize(6 * points.size());
    int triangles = 0;
    int duplicates = 0;
    if (DTRIS2(m, xy.data(), triangles, model.Corners.data(), model.Neighbours.data(), duplicates) !=
        TriangulationSuccess) {
        Release(model);
        return false;
    }
    model.TriangleCount = triangles;
    model.Corners.resize(3 * static_cast<std::size_t>(triangles));
    if (keepNeighbours)
        model.Neighbours.resize(3 * static_cast<std::size_t>(triangles));
    else
        model.Neighbours.clear();
    return true;
}

bool BuildPolyhedralBody(const TModelPoints& points, const TTriangulatedModel& model, TPolyhedralBody& body)
{
    Release(body);
    const int m = static_cast<int>(points.size());
    const int ntri = model.TriangleCount;
    const int nb = 2 * m - ntri - 2;  // boundary edges, each point being a vertex of the triangulation
    try {
        body.Vertices.resize(6 * points.size());
        body.Faces.reserve(8 * static_cast<std::size_t>(ntri) + 5 * static_cast<std::size_t>(nb > 0 ? nb : 0));
    } catch (const std::bad_alloc&) {
        Release(body);
        return false;
    }

    for (int i = 0; i < m; ++i) {
        const TModelPoint& p = points[i];
        double* top = &body.Vertices[3 * i];
        double* bottom = &body.Vertices[3 * (m + i)];
        top[0] = bottom[0] = p.x;
        top[1] = bottom[1] = p.y;
        top[2] = p.z;
        bottom[2] = 0;
    }

    const int* corner = model.Corners.data();
    for (int t = 0; t < ntri; ++t) {
        const int* c = corner + 3 * t;
        body.Faces.insert(body.Faces.end(), {3, c[0] - 1, c[1] - 1, c[2] - 1});
    }
    for (int t = 0; t < ntri; ++t) {
        const int* c = corner + 3 * t;
        body.Faces.insert(body.Faces.end(), {3, c[0] + m - 1, c[2] + m - 1, c[1] + m - 1});
    }
    // A negative neighbour entry links to the boundary edge that follows it
    // around the hull; the links visit every boundary edge once, so a wall
    // over each linked edge closes the body around its sides.
    for (int t = 0; t < ntri; ++t) {
        for (int k = 0; k < 3; ++k) {
            const int v = model.Neighbours[3 * t + k];
            if (v >= 0) continue;
            const int s = (-v) / 3;  // 1-based triangle
            const int e = (-v) % 3;  // its edge from corner e + 1
            if (s < 1 || s > ntri) break;
            const int a = corner[3 * (s - 1) + e];
            const int b = corner[3 * (s - 1) + IntWrap(e + 2, 1, 3) - 1];
            body.Faces.insert(body.Faces.end(), {4, a - 1, b - 1, b + m - 1, a + m - 1});
        }
    }
    body.VertexCount = 2 * m;
    body.ListLength = static_cast<int>(body.Faces.size());
    return true;
}

bool BuildTerrainModel(const TModelPoints& points, bool polyhedralBody, bool innerModel, TTriangulatedModel& model,
                       TPolyhedralBody& body)
{
    if (!TriangulateModel(points, model, polyhedralBody)) return false;
    if (!polyhedralBody) return true;
    const bool built = BuildPolyhedralBody(points, model, body);
    Release(model);
    if (!built) {
        platform::ShowMessage(innerModel ? InnerModelMemoryMessage : OuterModelMemoryMessage);
        return false;
    }
    return true;
}

void BuildTrianglePrism(const TModelPoints& points, const TTriangulatedModel& model, int t, bool terrainPrism,
                        double h, TTrianglePrism& prism)
{
    for (int k = 0; k < 3; ++k) {
        const TModelPoint& p = points[model.Corners[3 * t + k] - 1];
        double* top = prism.Vertices + 3 * k;
        double* bottom = prism.Vertices + 3 * (k + 3);
        top[0] = bottom[0] = p.x;
        top[1] = bottom[1] = p.y;
        top[2] = terrainPrism ? p.z : h;
        bottom[2] = 0;
    }
}

double PrismDensity(TGridImport& densityGrid, int densityCoord, int gridCoord, std::uint32_t method,
                    TCoordinate& coordinate, const TPrismDensityRule& rule, double x, double y)
{
    // An elevation grid of the user type (grid index 8) comes only with user
    // data, for which the density grid's type is the user type as well.
    double px = x, py = y;
    if (densityCoord != UserCoordinateIndex && densityCoord != gridCoord)
        coordinate.Transform(x, y, px, py, static_cast<unsigned>(gridCoord + 1), static_cast<unsigned>(densityCoord + 1));
    if (rule.SwapSJTSK && (densityCoord == 0 || densityCoord == 1) && py > px) std::swap(px, py);
    const bool geographic = rule.GeographicFlagFromType && densityCoord >= 8 && densityCoord <= 10;
    return densityGrid.Interpolate(px, py, method, geographic ? 1 : 0);
}

double TrianglePrismDensity(const TModelPoints& points, const TTriangulatedModel& model, int t,
                            TGridImport& densityGrid, int densityCoord, int gridCoord, std::uint32_t method,
                            TCoordinate& coordinate, const TPrismDensityRule& rule)
{
    const TModelPoint& a = points[model.Corners[3 * t] - 1];
    const TModelPoint& b = points[model.Corners[3 * t + 1] - 1];
    const TModelPoint& c = points[model.Corners[3 * t + 2] - 1];
    return PrismDensity(densityGrid, densityCoord, gridCoord, method, coordinate, rule, (a.x + b.x + c.x) / 3,
                        (a.y + b.y + c.y) / 3);
}

bool PolyhedronGz(const int* faces, const double* vertices, int vertexCount, int listLength, double x, double y,
                  double z, double density, double& gz)
{
    double integrals[LinearDensityIntegralCount];
    gz = 0;
    if (!PolyhedronGravityLinearDensity(faces, vertices, vertexCount, listLength, x, y, z, integrals)) return false;
    double gx, gy;
    LinearDensityToMgal(integrals, density, 0, 0, 0, gx, gy, gz);
    return true;
}

bool PolyhedronGz(const TPolyhedralBody& body, double x, double y, double z, double density, double& gz)
{
    return PolyhedronGz(body.Faces.data(), body.Vertices.data(), body.VertexCount, body.ListLength, x, y, z, density,
                        gz);
}

bool PolyhedronGz(const TTrianglePrism& prism, double x, double y, double z, double density, double& gz)
{
    return PolyhedronGz(TrianglePrismFaces.data(), prism.Vertices, TrianglePrismVertexCount,
                        TrianglePrismFaceListLength, x, y, z, density, gz);
}

}  // namespace zones
