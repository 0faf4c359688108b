// Triangular prisms on the sphere for zones T31 and T32: every cell of the
// elevation grid window (ETRS89 longitude/latitude in degrees) is cut into
// two triangles; the part of each triangle inside the zone's ring around the
// station becomes up to three prisms between the sphere (radius R) and the
// terrain, and, with a constant density, as many cap prisms between the
// sphere and the computation height. SumPrisms adds up their attractions at
// the computation point.
//
// Frame: Earth-centred Cartesian metres; a point of latitude lat and
// longitude lon [degrees] at height h lies at (R + h) u with u the unit vector
// of SphereUnitVector. Distances from the station are chords between unit
// vectors: a circle of angular radius psi is the set of unit vectors at the
// chord 2 sin(psi / 2) from the station's.
//
// The routines keep no state of their own: what they read from their window
// comes in TPrismSettings, and they work in a TPrismWorkspace of fixed room.
#pragma once

#include "zones/ZoneConstants.h"

#include <cstdint>

class TGridImport;
class TCoordinate;

namespace zones {

// A grid node or a cut point on the sphere: unit vector and height [m].
struct TPrismPoint {
    double X = 0, Y = 0, Z = 0;
    double H = 0;
};

// One prism: its face list and vertex lists (0 .. 2 the top, 3 .. 5 the
// bottom under them), the kernel's result and the prism's density.
struct TPrismSlot {
    int Faces[24] = {};
    int FaceCount = 0;        // length of the face list
    double Terrain[18] = {};  // from the sphere up to the terrain
    double Cap[18] = {};      // from the sphere up to the computation height
    double Result[3] = {};
    double Density = 0;       // g.cm-3
};

// The fixed room that one cell needs: a triangle that meets one circle is
// clipped into at most three prisms, and an edge meets a circle in at most
// two points. A triangle that reaches across both circles keeps the cut
// points of its edges with each circle; its at most two pieces outside the
// inner circle, cut by the at most two chords of the outer one, give at most
// three prisms each: six slots.
struct TPrismWorkspace {
    static constexpr int SlotCount = 6;
    TPrismPoint Corners[8];  // a cell uses the first four
    int Triangles[16][3] = {};
    int TriangleCount = 0;
    TPrismSlot Slots[SlotCount];
    TPrismPoint Cuts[3][2];       // per edge of the triangle being clipped
    TPrismPoint OuterCuts[3][2];  // the same with the outer circle, for a triangle across both circles
    bool MoreSlotsFilled = false;  // slots 3 .. 5 hold prisms of an earlier triangle
};

// What the prism routines read from their window for one computation height.
struct TPrismSettings {
    TGridImport* Grid = nullptr;  // the elevation grid window
    std::uint32_t Method = 2;     // interpolation method code (list index + 2)
    double PsiIn = 0;             // angular radius of the inner circle [rad]
    double PsiOut = 0;            // angular radius of the outer circle [rad]
    double R = SphereRadius;      // [m]
    double G = GravitationalConstant;
    double U[3] = {};  // the station's unit vector
    double P[3] = {};  // the computation point, (R + Hc) U [m]
    double Hc = 0;     // the computation height above the sphere [m]
    // The current density [g.cm-3]: every prism's with a constant density.
    double Density = 1;
    // With the density grid each prism takes its own density from it, and no
    // cap prism is built. Precondition: DensityGridCoord is not 11 (the user
    // type, which no conversion reaches from ETRS89); the computation refuses
    // such a run before it starts.
    bool UseDensityGrid = false;
    TGridImport* DensityGrid = nullptr;
    int DensityGridCoord = 10;          // item index of the density grid's coordinate type
    TCoordinate* Coordinate = nullptr;  // converts for a density grid of another type than ETRS89
    // The window's flags, looked at after every cell (both may be null).
    unsigned char* CancelRequested = nullptr;
    const unsigned char* AbortRequested = nullptr;
};

// The unit vector of a point of latitude lat and longitude lon [degrees]:
// (sin((90 - lat) pi/180) cos((lon + 180) pi/180),
//  sin((90 - lat) pi/180) sin((lon + 180) pi/180), cos((90 - lat) pi/180)).
void SphereUnitVector(double lat, double lon, double u[3]);

// Latitude and longitude [degrees] of the direction (x, y, z), not
// necessarily of unit length, by the inverse of SphereUnitVector.
void SphereLatLon(double x, double y, double z, double& lat, double& lon);

double ChordDistance(double x1, double y1, double z1, double x2, double y2, double z2);

// Clears the triangle list and count, the slots' face lists, lengths, vertex
// lists and results, the cut points with both circles, the first four
// corners and the settings' U and P; the slots' densities stay.
void ResetPrismBuffers(TPrismWorkspace& w, TPrismSettings& s);

// The cell's two triangles (0, 2, 3) and (0, 3, 1): with corners 0 .. 3 the
// nodes (i, j), (i, j + 1), (i + 1, j), (i + 1, j + 1) and positive spacings,
// both run clockwise seen from outside the sphere. Always true.
bool SetCellTriangles(TPrismWorkspace& w);

// The face list of a prism and its length 23.
void SetPrismFaces(int* faces, int& length);

// The prism W over the triangle's three corners into slot 0; density gets the
// prism's density.
void BuildWholePrism(const TPrismSettings& s, TPrismWorkspace& w, int triangle, double& density);

// The prism T(a, b; P) with corners a, b (1 .. 3) of the triangle and the cut
// point cuts[index] into the given vertex lists.
void BuildPrismTwoCorners(const TPrismSettings& s, const TPrismWorkspace& w, int triangle, int a, int b,
                          const TPrismPoint* cuts, int index, double* terrain, double* cap, double& density);

// The prism O(a; P, Q) with corner a (1 .. 3) and the cut points
// cuts1[index1], cuts2[index2].
void BuildPrismOneCorner(const TPrismSettings& s, const TPrismWorkspace& w, int triangle, int a,
                         const TPrismPoint* cuts1, int index1, const TPrismPoint* cuts2, int index2, double* terrain,
                         double* cap, double& density);

// The cut points (0, 1 or 2) of the triangle's edge (1: corner 1 to 2, 2:
// corner 1 to 3, 3: corner 2 to 3) with the circle of chord c around the
// station, into buffer: nearer the edge's first corner first, heights
// interpolated along the edge, moved onto the unit sphere.
int CutEdgeWithCircle(const TPrismSettings& s, const TPrismWorkspace& w, int triangle, int edge, double c,
                      TPrismPoint* buffer);

// Fills the slots with the prisms that cover the triangle's part inside the
// ring: -1 when the triangle lies inside the inner circle, 0 when outside the
// outer circle or without a prism, else the number of prisms in slots 0, 1,
// ..., each with its face list. A triangle that meets one circle gives at
// most three. One with a corner inside the inner circle and one beyond the
// outer circle (a ring narrower than the triangle) gives its part between
// the chords at which the clipping of each circle alone would end it: up to
// six.
int ClipTriangle(const TPrismSettings& s, TPrismWorkspace& w, int triangle);

// Adds the prisms of every cell of the grid window (its nodes as NodeValue
// gives them, held in memory or read from the file; missing nodes and
// heights below 0 count as 0): topo
// the downward attraction [mGal] at P of the terrain between the sphere and
// the terrain surface inside the ring, cap that of the shell up to the
// computation height over the same pieces (constant density only; with the
// density grid it stays -0.0). Both start at -0.0; a prism whose top meets
// its bottom at every corner has no volume and adds nothing, so a terrain at
// height 0 leaves topo, and a computation height of 0 leaves cap, at -0.0.
// After every cell pending messages are let through (the floating-point
// flags left as they were, so that what the window system raises does not
// count against the row being computed); a set AbortRequested ends the sum
// with false, a set CancelRequested asks "Cancel calculation?": Yes ends it
// with false, No clears the flag and the cells go on. The hourglass cursor
// shows meanwhile and the cursor is restored on both ways out. True when all
// cells are done. Nothing is allocated inside the loop over the cells.
bool SumPrisms(const TPrismSettings& s, TPrismWorkspace& w, double& topo, double& cap);

}  // namespace zones
