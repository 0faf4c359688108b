// The planar terrain model of a station, shared by zone T1 and zone T2 by
// triangular prisms: the model points (grid nodes closer than the zone radius
// and 360 points on the zone circle), their Delaunay triangulation, the closed
// polyhedral body over the triangles (T1's polyhedral method) and the vertical
// triangular prism over one triangle with its density (the prism methods).
// Pure functions over explicit inputs; the zone windows keep the lists and
// call these (ModelPoints, TriangulateModel, BuildTerrainModel,
// BuildTrianglePrism).
#pragma once

#include "zones/PolyhedronLinear.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TCoordinate;
class TGridImport;

namespace zones {

// A model point in the elevation grid's coordinates; z is the height [m].
struct TModelPoint {
    double x;
    double y;
    double z;
};

using TModelPoints = std::vector<TModelPoint>;

// --- capacity of the point lists ---------------------------------------------

// n = max(ceil(R / DX), ceil(R / DY)): the half width, in grid steps, of the
// node window around a station. R is the zone's outer distance. Spacings that
// give no finite n in int range give -1, whose capacity cannot be allocated.
int ModelGridSteps(double R, double DX, double DY);

// (n + 1)(4n + 4) + 721 points: more than the (2n)^2 nodes of the window and
// the 360 circle points. SIZE_MAX for n < 0 and when the count does not fit.
std::size_t ModelPointCapacity(int n);

// Empties `points` and reserves `capacity` points. False when the memory
// cannot be had (the caller shows its message).
bool AllocateModelPoints(TModelPoints& points, std::size_t capacity);

// --- model points of a station -----------------------------------------------

// The zone circle of a model: points at the angles StartAngle,
// StartAngle + 1, ... below 360 degrees, each shifted by Offset [m] in x and
// in y.
struct TModelCircle {
    double StartAngle;  // [degrees]
    double Offset;      // [m]
};
inline constexpr TModelCircle T1OuterCircle = {0.499, 0.00001};
inline constexpr TModelCircle T1InnerCircle = {0.499, 0.0};
inline constexpr TModelCircle T2Circle = {0.5, 0.0};  // outer and inner model

// The model points of the station (x, y) for radius R into `points` (emptied
// first): the nodes of the 2n x 2n window around the station that lie strictly
// closer than R at their own heights (a blank node is passed over, whether
// the grid is held in memory or read from its file), then the circle points
// interpolated with `method`; heights below 0 become 0. n comes from
// ModelGridSteps of the zone's outer distance, for the inner model too.
void ModelPoints(TGridImport& grid, double x, double y, double R, int n, std::uint32_t method,
                 const TModelCircle& circle, TModelPoints& points);

// --- triangulated model --------------------------------------------------------

// The Delaunay triangles of a model: corners (three 1-based point numbers a
// triangle, counterclockwise) and, while a body is built from them, the
// neighbour entries of the triangulation (a negative entry marks a boundary
// edge and links to the next one).
struct TTriangulatedModel {
    int TriangleCount = 0;
    std::vector<int> Corners;
    std::vector<int> Neighbours;
};

// Triangulates the points (DTRIS2). False after DTRIS2's own message when it
// fails; the tables are then empty. With keepNeighbours false only the corner
// table is kept, as the prism methods need.
bool TriangulateModel(const TModelPoints& points, TTriangulatedModel& model, bool keepNeighbours = false);

// --- closed polyhedral body ----------------------------------------------------

// The body between the model surface and height 0: 2m vertices (the m model
// points, then the same points at z = 0) and the faces: the top triangles,
// the bottom triangles (reversed), then one vertical quadrilateral for each
// boundary edge, 8 ntri + 5 nb entries for nb = 2m - ntri - 2 boundary edges.
struct TPolyhedralBody {
    std::vector<double> Vertices;  // x, y, z of each vertex
    std::vector<int> Faces;
    int VertexCount = 0;
    int ListLength = 0;
};

// Builds the body from a triangulation made with its neighbour table. False
// when the lists cannot be allocated (nothing is shown).
bool BuildPolyhedralBody(const TModelPoints& points, const TTriangulatedModel& model, TPolyhedralBody& body);

inline const std::string OuterModelMemoryMessage = "Error - Not enough memory to create model";
inline const std::string InnerModelMemoryMessage = "Error - Not enough memory to create inner model";

// T1's model of one station: the triangulation and, for the polyhedral
// method, the body, after which the triangle tables are released. False when
// the triangulation fails (DTRIS2 has shown its message) or when the body
// cannot be allocated (the outer or the inner model's memory message is shown
// here); the caller then skips the station.
bool BuildTerrainModel(const TModelPoints& points, bool polyhedralBody, bool innerModel, TTriangulatedModel& model,
                       TPolyhedralBody& body);

// --- triangular prisms -----------------------------------------------------------

// The six vertices of the prism over one model triangle (for the face list
// TrianglePrismFaces).
struct TTrianglePrism {
    double Vertices[3 * TrianglePrismVertexCount];
};

// Prism over triangle t (0-based): the top over the corners A, B, C at their
// model heights (terrain prism) or at the computation height h (cap prism),
// the bottom at z = 0.
void BuildTrianglePrism(const TModelPoints& points, const TTriangulatedModel& model, int t, bool terrainPrism,
                        double h, TTrianglePrism& prism);

// How a zone reads the density grid at a point of the elevation grid.
struct TPrismDensityRule {
    bool SwapSJTSK;           // S-JTSK density grids: swap the pair when y > x (the S-JTSK form)
    bool GeographicFlagFromType;  // longitude/latitude density grids interpolated in arc seconds
};
inline constexpr TPrismDensityRule T1PrismDensity = {true, true};
inline constexpr TPrismDensityRule T2PrismDensity = {false, false};

// Density [g.cm-3] of the density grid at the point (x, y) of the elevation
// grid: the point is used as it is when the density grid's coordinate index is
// the user type (11) or the elevation grid's index, otherwise converted from
// grid index + 1 to density index + 1; then `rule`, then Interpolate with
// `method`.
double PrismDensity(TGridImport& densityGrid, int densityCoord, int gridCoord, std::uint32_t method,
                    TCoordinate& coordinate, const TPrismDensityRule& rule, double x, double y);

// PrismDensity at the centroid of triangle t.
double TrianglePrismDensity(const TModelPoints& points, const TTriangulatedModel& model, int t,
                            TGridImport& densityGrid, int densityCoord, int gridCoord, std::uint32_t method,
                            TCoordinate& coordinate, const TPrismDensityRule& rule);

// --- vertical attraction of a body -----------------------------------------------

// gz [mGal] at (x, y, z) of a body of constant density [g.cm-3]: the kernel
// with a zero gradient. False for a malformed face list (gz is then 0).
bool PolyhedronGz(const int* faces, const double* vertices, int vertexCount, int listLength, double x, double y,
                  double z, double density, double& gz);
bool PolyhedronGz(const TPolyhedralBody& body, double x, double y, double z, double density, double& gz);
bool PolyhedronGz(const TTrianglePrism& prism, double x, double y, double z, double density, double& gz);

}  // namespace zones
