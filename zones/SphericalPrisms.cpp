#include "zones/SphericalPrisms.h"

#include "grids/Gridimport.h"
#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "zones/DataFile.h"
#include "zones/PolyhedronGravity.h"
#include "zones/ZoneFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace zones {

namespace {

// Corners whose chord lies within this of a circle's count as on it for the
// whole-prism and whole-triangle tests (a chord on the unit sphere).
constexpr double ChordTolerance = 1e-12;
// The prism routines' angular tolerance: an inner distance of at most this
// is no circle, an outer one of pi + this or more reaches round the sphere.
constexpr double AngleTolerance = PolyhedronEps;

// ---------------------------------------------------------------------------
// How a triangle that crosses a circle becomes prisms: one row per position
// of the corners against the circle and count of cut points. Cut point
// E<edge>[index] is the first (0) or second (1) crossing of edge 1 (corner 1
// to 2), 2 (corner 1 to 3) or 3 (corner 2 to 3). The prisms list their top
// points in the triangle's own turning: W the whole triangle, T(a, b; P) two
// corners and a cut point, O(a; P, Q) one corner and two cut points.

struct TCutRef {
    std::int8_t Edge = 0, Index = 0;
};

enum class TPieceKind : std::int8_t { None, Whole, TwoCorners, OneCorner };

struct TPiece {
    TPieceKind Kind = TPieceKind::None;
    std::int8_t A = 0, B = 0;  // corners 1 .. 3
    TCutRef P, Q;
};

enum class TCircle : std::int8_t { Inner, Outer };

struct TClipRow {
    TCircle Circle;
    std::uint8_t Inside;  // corners that must be inside (bit 0: corner 1); the others outside
    std::int8_t Cuts;     // total count of cut points with the circle
    bool OrMore;          // any count of Cuts or more matches
    TPiece Pieces[3];
};

constexpr std::uint8_t C1 = 1, C2 = 2, C3 = 4;
constexpr TCutRef E(int edge, int index) { return {static_cast<std::int8_t>(edge), static_cast<std::int8_t>(index)}; }
constexpr TPiece W{TPieceKind::Whole, 0, 0, {}, {}};
constexpr TPiece T(int a, int b, TCutRef p)
{
    return {TPieceKind::TwoCorners, static_cast<std::int8_t>(a), static_cast<std::int8_t>(b), p, {}};
}
constexpr TPiece O(int a, TCutRef p, TCutRef q)
{
    return {TPieceKind::OneCorner, static_cast<std::int8_t>(a), 0, p, q};
}

constexpr TCircle In = TCircle::Inner, Out = TCircle::Outer;

// With the inner circle the prisms cover the part outside it, with the outer
// circle the part inside it; each piece ends at the straight chord between
// its cut points. A count of 3 comes from an edge that touches the circle, 4
// from an edge whose corners lie on one side while it crosses twice.
constexpr TClipRow ClipRows[] = {
    {In, C1, 2, false, {T(2, 3, E(2, 0)), O(2, E(2, 0), E(1, 0))}},
    {In, C1, 3, false, {O(2, E(3, 0), E(1, 0)), O(3, E(2, 0), E(3, 0))}},
    {In, C1, 4, false, {O(2, E(3, 0), E(1, 0)), O(3, E(2, 0), E(3, 1))}},
    {In, C2, 2, false, {T(3, 1, E(1, 0)), O(3, E(1, 0), E(3, 0))}},
    {In, C2, 3, false, {O(3, E(2, 0), E(3, 0)), O(1, E(1, 0), E(2, 0))}},
    {In, C2, 4, false, {O(3, E(2, 1), E(3, 0)), O(1, E(1, 0), E(2, 0))}},
    {In, C3, 2, false, {T(1, 2, E(3, 0)), O(1, E(3, 0), E(2, 0))}},
    {In, C3, 3, false, {O(1, E(1, 0), E(2, 0)), O(2, E(3, 0), E(1, 0))}},
    {In, C3, 4, false, {O(1, E(1, 0), E(2, 0)), O(2, E(3, 0), E(1, 1))}},
    {In, C1 | C2, 2, true, {O(3, E(2, 0), E(3, 0))}},
    {In, C1 | C3, 2, true, {O(2, E(3, 0), E(1, 0))}},
    {In, C2 | C3, 2, true, {O(1, E(1, 0), E(2, 0))}},
    {Out, C1, 2, false, {O(1, E(1, 0), E(2, 0))}},
    {Out, C1, 3, false, {O(1, E(1, 0), E(3, 0)), O(1, E(3, 0), E(2, 0))}},
    {Out, C1, 4, false, {O(1, E(1, 0), E(3, 0)), O(1, E(3, 0), E(3, 1)), O(1, E(3, 1), E(2, 0))}},
    {Out, C2, 2, false, {O(2, E(3, 0), E(1, 0))}},
    {Out, C2, 3, false, {O(2, E(3, 0), E(2, 0)), O(2, E(2, 0), E(1, 0))}},
    {Out, C2, 4, false, {O(2, E(3, 0), E(2, 1)), O(2, E(2, 1), E(2, 0)), O(2, E(2, 0), E(1, 0))}},
    {Out, C3, 2, false, {O(3, E(2, 0), E(3, 0))}},
    {Out, C3, 3, false, {O(3, E(2, 0), E(1, 0)), O(3, E(1, 0), E(3, 0))}},
    {Out, C3, 4, false, {O(3, E(2, 0), E(1, 0)), O(3, E(1, 0), E(1, 1)), O(3, E(1, 1), E(3, 0))}},
    {Out, C1 | C2, 1, false, {W}},
    {Out, C1 | C2, 2, false, {T(1, 2, E(3, 0)), O(1, E(3, 0), E(2, 0))}},
    {Out, C1 | C2, 4, false, {}},
    {Out, C1 | C3, 1, false, {W}},
    {Out, C1 | C3, 2, false, {T(3, 1, E(1, 0)), O(3, E(1, 0), E(3, 0))}},
    {Out, C2 | C3, 1, false, {W}},
    {Out, C2 | C3, 2, false, {T(2, 3, E(2, 0)), O(2, E(2, 0), E(1, 0))}},
    {Out, C2 | C3, 4, false, {}},
};

// The inner circle's rows come first, then the outer circle's.
constexpr std::size_t InnerRowCount = 12;
constexpr bool RowsInOrder()
{
    for (std::size_t k = 0; k < std::size(ClipRows); ++k)
        if ((ClipRows[k].Circle == TCircle::Inner) != (k < InnerRowCount)) return false;
    return true;
}
static_assert(RowsInOrder());

// Corners of the triangle's edges 1, 2, 3 (1-based corner numbers).
constexpr int EdgeCorners[3][2] = {{1, 2}, {1, 3}, {2, 3}};

// counts[k]: the cut points that edge k + 1 gave. A corner whose chord lies
// within the tolerance below the circle's is both inside and outside, and a
// row can then match by its corners and total count while one of the edges
// it reads gave fewer cut points than it takes: what that buffer place holds
// (zeros, a rejected candidate off the edge, the other circle's cut) would
// become a vertex far from the triangle, even at the centre of the sphere.
// Such a row does not match; a later one that fits the triangle, with the
// corner on the other side, does. Every other triangle reads only cut points
// that its edges gave.
bool RowMatches(const TClipRow& row, const bool inside[3], const bool outside[3], const int counts[3])
{
    for (int c = 0; c < 3; ++c) {
        const bool wanted = row.Inside & (1 << c);
        if (wanted ? !inside[c] : !outside[c]) return false;
    }
    const int cuts = counts[0] + counts[1] + counts[2];
    if (row.OrMore ? cuts < row.Cuts : cuts != row.Cuts) return false;
    for (const TPiece& piece : row.Pieces)
        for (const TCutRef& ref : {piece.P, piece.Q})
            if (ref.Edge != 0 && ref.Index >= counts[ref.Edge - 1]) return false;
    return true;
}

const TPrismPoint& Corner(const TPrismWorkspace& w, int triangle, int corner)
{
    return w.Corners[w.Triangles[triangle][corner - 1]];
}

// The prism with top points top[0 .. 2] (unit vectors and heights): terrain
// vertices, with a constant density the cap vertices, and its density.
void BuildPrism(const TPrismSettings& s, const TPrismPoint* const top[3], double* terrain, double* cap,
                double& density);

}  // namespace

void SphereUnitVector(double lat, double lon, double u[3])
{
    const double theta = (90 - lat) * DegToRad, lambda = (lon + 180) * DegToRad;
    u[0] = std::sin(theta) * std::cos(lambda);
    u[1] = std::sin(theta) * std::sin(lambda);
    u[2] = std::cos(theta);
}

void SphereLatLon(double x, double y, double z, double& lat, double& lon)
{
    // |y| <= rho and |z| <= r hold also in rounded arithmetic, so the
    // quotients stay within [-1, 1].
    const double r = std::sqrt(x * x + y * y + z * z);
    const double rho = std::sqrt(x * x + y * y);
    const double theta = std::acos(z / r) * RadToDeg;
    double alpha = 0;
    if (rho != 0) alpha = (x >= 0 ? std::asin(y / rho) : Pi - std::asin(y / rho)) * RadToDeg;
    if (alpha < 0) alpha += 360;
    lat = 90 - theta;
    lon = alpha - 180;
}

double ChordDistance(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2) + (z1 - z2) * (z1 - z2));
}

void ResetPrismBuffers(TPrismWorkspace& w, TPrismSettings& s)
{
    w.TriangleCount = 0;
    for (TPrismSlot& slot : w.Slots) {
        const double density = slot.Density;
        slot = TPrismSlot{};
        slot.Density = density;
    }
    std::fill(s.U, s.U + 3, 0.0);
    std::fill(s.P, s.P + 3, 0.0);
    w.MoreSlotsFilled = false;
    for (auto& edge : w.Cuts) std::fill(edge, edge + 2, TPrismPoint{});
    for (auto& edge : w.OuterCuts) std::fill(edge, edge + 2, TPrismPoint{});
    std::fill(w.Corners, w.Corners + 4, TPrismPoint{});
    for (auto& t : w.Triangles) std::fill(t, t + 3, 0);
}

bool SetCellTriangles(TPrismWorkspace& w)
{
    constexpr int cell[2][3] = {{0, 2, 3}, {0, 3, 1}};
    for (int t = 0; t < 2; ++t) std::copy(cell[t], cell[t] + 3, w.Triangles[t]);
    w.TriangleCount = 2;
    return true;
}

void SetPrismFaces(int* faces, int& length)
{
    std::copy(PrismFaceList, PrismFaceList + PrismFaceListLength, faces);
    length = PrismFaceListLength;
}

namespace {

// The density grid's value at a point of ETRS89 longitude and latitude, by
// the stations' rule of zones T31 and T32 (zones::StationDensity): taken as
// it is for an ETRS89 density grid, else converted into the grid's type (the
// S-JTSK pair in its S-JTSK form), with the geographic flag for the
// longitude/latitude types.
double DensityAt(const TPrismSettings& s, double lon, double lat)
{
    const int type = s.DensityGridCoord;
    double x, y;
    ToDensityType(*s.Coordinate, Etrs89Type, type, lon, lat, x, y);
    if (type == SjtskType || type == Sjtsk03Type) SjtskForm(x, y);
    return s.DensityGrid->Interpolate(x, y, s.Method, IsGeographicType(type) ? 1 : 0);
}

void BuildPrism(const TPrismSettings& s, const TPrismPoint* const top[3], double* terrain, double* cap,
                double& density)
{
    density = s.Density;
    for (int k = 0; k < 3; ++k) {
        const TPrismPoint& p = *top[k];
        const double e[3] = {p.X, p.Y, p.Z};
        for (int c = 0; c < 3; ++c) {
            terrain[3 * k + c] = (s.R + p.H) * e[c];
            terrain[9 + 3 * k + c] = s.R * e[c];
        }
        if (!s.UseDensityGrid)
            for (int c = 0; c < 3; ++c) {
                cap[3 * k + c] = (s.R + s.Hc) * e[c];
                cap[9 + 3 * k + c] = s.R * e[c];
            }
    }
    if (s.UseDensityGrid) {
        // At the centre of the prism's top.
        double centre[3];
        for (int c = 0; c < 3; ++c) centre[c] = (terrain[c] + terrain[3 + c] + terrain[6 + c]) * (1.0 / 3);
        double lat, lon;
        SphereLatLon(centre[0], centre[1], centre[2], lat, lon);
        density = DensityAt(s, lon, lat);
    }
}

}  // namespace

void BuildWholePrism(const TPrismSettings& s, TPrismWorkspace& w, int triangle, double& density)
{
    const TPrismPoint* top[3] = {&Corner(w, triangle, 1), &Corner(w, triangle, 2), &Corner(w, triangle, 3)};
    BuildPrism(s, top, w.Slots[0].Terrain, w.Slots[0].Cap, density);
}

void BuildPrismTwoCorners(const TPrismSettings& s, const TPrismWorkspace& w, int triangle, int a, int b,
                          const TPrismPoint* cuts, int index, double* terrain, double* cap, double& density)
{
    const TPrismPoint* top[3] = {&Corner(w, triangle, a), &Corner(w, triangle, b), &cuts[index]};
    BuildPrism(s, top, terrain, cap, density);
}

void BuildPrismOneCorner(const TPrismSettings& s, const TPrismWorkspace& w, int triangle, int a,
                         const TPrismPoint* cuts1, int index1, const TPrismPoint* cuts2, int index2, double* terrain,
                         double* cap, double& density)
{
    const TPrismPoint* top[3] = {&Corner(w, triangle, a), &cuts1[index1], &cuts2[index2]};
    BuildPrism(s, top, terrain, cap, density);
}

namespace {

// The cut points of the edge from pa to pb with the circle of chord c.
int CutEdge(const TPrismSettings& s, const TPrismPoint& pa, const TPrismPoint& pb, double c, TPrismPoint* buffer)
{
    const double a[3] = {pa.X, pa.Y, pa.Z}, b[3] = {pb.X, pb.Y, pb.Z};
    const double* st = s.U;
    const double ba[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double as[3] = {a[0] - st[0], a[1] - st[1], a[2] - st[2]};

    // |a + t (b - a) - s|^2 = c^2.
    const double qa = ba[0] * ba[0] + ba[1] * ba[1] + ba[2] * ba[2];
    const double qb = 2 * (ba[0] * as[0] + ba[1] * as[1] + ba[2] * as[2]);
    const double qc = (st[0] * st[0] + st[1] * st[1] + st[2] * st[2]) + (a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) -
                      2 * (st[0] * a[0] + st[1] * a[1] + st[2] * a[2]) - c * c;
    const double disc = qb * qb - 4 * qa * qc;
    // An edge without length (corners that meet, as at a pole) crosses nothing.
    if (qa == 0 || disc < 0) return 0;
    double candidates[2];
    int found = 0;
    if (disc == 0) {
        candidates[found++] = -qb / (2 * qa);
    } else {
        const double root = std::sqrt(disc);
        candidates[found++] = (-qb + root) / (2 * qa);
        candidates[found++] = (-qb - root) / (2 * qa);
    }

    int count = 0;
    double distanceFromA[2] = {0, 0};
    for (int k = 0; k < found; ++k) {
        const double t = candidates[k];
        TPrismPoint& p = buffer[count];
        const double q[3] = {a[0] + t * ba[0], a[1] + t * ba[1], a[2] + t * ba[2]};
        p.X = q[0];
        p.Y = q[1];
        p.Z = q[2];
        bool between = true;
        for (int i = 0; i < 3; ++i) between = between && q[i] >= std::min(a[i], b[i]) && q[i] <= std::max(a[i], b[i]);
        if (!between) continue;
        // Linear in the distances along the edge; an end takes its own height.
        const double da = ChordDistance(q[0], q[1], q[2], a[0], a[1], a[2]);
        const double db = ChordDistance(q[0], q[1], q[2], b[0], b[1], b[2]);
        if (da == 0)
            p.H = pa.H;
        else if (db == 0)
            p.H = pb.H;
        else
            p.H = (pa.H / da + pb.H / db) / (1 / da + 1 / db);
        distanceFromA[count++] = da;
    }
    if (count == 2 && distanceFromA[0] > distanceFromA[1]) std::swap(buffer[0], buffer[1]);

    // Onto the unit sphere along the radius, through latitude and longitude.
    for (int k = 0; k < count; ++k) {
        double lat, lon, u[3];
        SphereLatLon(buffer[k].X, buffer[k].Y, buffer[k].Z, lat, lon);
        SphereUnitVector(lat, lon, u);
        buffer[k].X = u[0];
        buffer[k].Y = u[1];
        buffer[k].Z = u[2];
    }
    return count;
}

}  // namespace

int CutEdgeWithCircle(const TPrismSettings& s, const TPrismWorkspace& w, int triangle, int edge, double c,
                      TPrismPoint* buffer)
{
    return CutEdge(s, Corner(w, triangle, EdgeCorners[edge - 1][0]), Corner(w, triangle, EdgeCorners[edge - 1][1]),
                   c, buffer);
}

namespace {

// The chords of the ring's circles, 2 sin(psi / 2).
struct TRingChords {
    double In, Out;
    explicit TRingChords(const TPrismSettings& s)
        : In(2 * std::sin(s.PsiIn * 0.5)), Out(2 * std::sin(s.PsiOut * 0.5))
    {
    }
};

constexpr TPrismSlot EmptySlot{};

// Cleared by copies from an empty slot, which compile to a few vector stores
// (filling them took a string instruction slow to start, twice per slot and
// triangle).
void ClearSlot(TPrismSlot& slot)
{
    slot.FaceCount = 0;
    std::memcpy(slot.Faces, EmptySlot.Faces, sizeof slot.Faces);
    std::memcpy(slot.Terrain, EmptySlot.Terrain, sizeof slot.Terrain);
}

// The top points of a row's piece over the triangle with corners
// corners[0 .. 2] (corner 1 first) and the cut points cuts[edge - 1][index]
// of its edges.
void PieceTop(const TPiece& piece, const TPrismPoint* const corners[3], const TPrismPoint (*cuts)[2],
              const TPrismPoint* top[3])
{
    auto cut = [cuts](TCutRef ref) { return &cuts[ref.Edge - 1][ref.Index]; };
    switch (piece.Kind) {
    case TPieceKind::Whole: std::copy(corners, corners + 3, top); break;
    case TPieceKind::TwoCorners:
        top[0] = corners[piece.A - 1];
        top[1] = corners[piece.B - 1];
        top[2] = cut(piece.P);
        break;
    case TPieceKind::OneCorner:
        top[0] = corners[piece.A - 1];
        top[1] = cut(piece.P);
        top[2] = cut(piece.Q);
        break;
    case TPieceKind::None: break;
    }
}

// The prism with top points top[0 .. 2] into the slot, with its face list.
void FillSlot(const TPrismSettings& s, TPrismSlot& slot, const TPrismPoint* const top[3])
{
    BuildPrism(s, top, slot.Terrain, slot.Cap, slot.Density);
    SetPrismFaces(slot.Faces, slot.FaceCount);
}

// The prisms of a row into the slots from slot 0 on; their count.
int BuildRow(const TPrismSettings& s, TPrismWorkspace& w, const TPrismPoint* const corners[3],
             const TPrismPoint (*cuts)[2], const TClipRow& row)
{
    int n = 0;
    for (const TPiece& piece : row.Pieces) {
        if (piece.Kind == TPieceKind::None) break;
        const TPrismPoint* top[3];
        PieceTop(piece, corners, cuts, top);
        FillSlot(s, w.Slots[n], top);
        ++n;
    }
    return n;
}

// Cuts the edges of the triangle with corners corners[0 .. 2] and corner
// chords d with the circle of chord c into cuts, and finds that circle's
// row: a corner is inside when its chord is below c, outside when it is at
// least c - tol. Null when no row matches.
const TClipRow* MatchRow(const TPrismSettings& s, const TPrismPoint* const corners[3], const double d[3],
                         TCircle circle, double c, TPrismPoint (*cuts)[2])
{
    int counts[3];
    for (int edge = 0; edge < 3; ++edge)
        counts[edge] = CutEdge(s, *corners[EdgeCorners[edge][0] - 1], *corners[EdgeCorners[edge][1] - 1], c,
                               cuts[edge]);
    const bool inside[3] = {d[0] < c, d[1] < c, d[2] < c};
    const bool outside[3] = {d[0] >= c - ChordTolerance, d[1] >= c - ChordTolerance, d[2] >= c - ChordTolerance};
    const TClipRow* const first = circle == TCircle::Inner ? ClipRows : ClipRows + InnerRowCount;
    const TClipRow* const last = circle == TCircle::Inner ? ClipRows + InnerRowCount : std::end(ClipRows);
    for (const TClipRow* row = first; row != last; ++row)
        if (RowMatches(*row, inside, outside, counts)) return row;
    return nullptr;
}

// A triangle that reaches across both circles: its part in the ring is the
// part outside the inner circle that the inner row's pieces cover, cut down
// to the part inside the outer circle that the outer row's prisms cover. Both
// parts end at straight chords between cut points of the triangle's edges,
// the same chords that the ordinary clipping of each circle ends at, so that
// rings that meet at a circle meet there without gap or overlap. Seen from
// the centre of the sphere a chord is a plane through the centre; the part
// inside the outer circle is convex, the triangle cut by the planes of its
// chords, and so each inner piece is cut by those planes in turn.

// The planes of the outer row's chords: for each prism O(a; P, Q) with P and
// Q on different edges, the plane through the centre, P and Q, its normal
// towards corner a (inside the circle). Their count, at most two.
int ChordPlanes(const TClipRow& row, const TPrismPoint* const corners[3], const TPrismPoint (*cuts)[2],
                double planes[2][3])
{
    int m = 0;
    for (const TPiece& piece : row.Pieces) {
        if (piece.Kind != TPieceKind::OneCorner || piece.P.Edge == piece.Q.Edge || m == 2) continue;
        const TPrismPoint& p = cuts[piece.P.Edge - 1][piece.P.Index];
        const TPrismPoint& q = cuts[piece.Q.Edge - 1][piece.Q.Index];
        const TPrismPoint& a = *corners[piece.A - 1];
        double* n = planes[m];
        n[0] = p.Y * q.Z - p.Z * q.Y;
        n[1] = p.Z * q.X - p.X * q.Z;
        n[2] = p.X * q.Y - p.Y * q.X;
        const double side = n[0] * a.X + n[1] * a.Y + n[2] * a.Z;
        if (side == 0) continue;  // a piece without area
        if (side < 0)
            for (int k = 0; k < 3; ++k) n[k] = -n[k];
        ++m;
    }
    return m;
}

// Room for a piece cut by two planes: each adds at most one point.
constexpr int PolygonRoom = 8;

// The convex polygon poly[0 .. count - 1] cut by the plane through the centre
// with normal n: its part on the normal's side, the plane included, into out
// in the same turning; the count of its points. A new point lies on an edge
// of the polygon, its height linear along the edge, and is moved onto the
// unit sphere as the cut points are.
int CutPolygon(const TPrismPoint* poly, int count, const double n[3], TPrismPoint* out)
{
    auto side = [n](const TPrismPoint& p) { return n[0] * p.X + n[1] * p.Y + n[2] * p.Z; };
    int m = 0;
    for (int i = 0; i < count; ++i) {
        const TPrismPoint& a = poly[i];
        const TPrismPoint& b = poly[i + 1 < count ? i + 1 : 0];
        const double sa = side(a), sb = side(b);
        if (sa >= 0) out[m++] = a;
        if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
            const double t = sa / (sa - sb);
            double lat, lon, u[3];
            SphereLatLon(a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z), lat, lon);
            SphereUnitVector(lat, lon, u);
            out[m++] = {u[0], u[1], u[2], a.H + t * (b.H - a.H)};
        }
    }
    return m;
}

// The inner row's pieces of the triangle (cut points in w.Cuts) within the
// outer row's chords (cut points in w.OuterCuts), as prisms fanned out from
// each cut piece's first point; their count.
int BuildBetweenRows(const TPrismSettings& s, TPrismWorkspace& w, const TPrismPoint* const corners[3],
                     const TClipRow& innerRow, const TClipRow& outerRow)
{
    double planes[2][3];
    const int m = ChordPlanes(outerRow, corners, w.OuterCuts, planes);
    int n = 0;
    for (const TPiece& piece : innerRow.Pieces) {
        if (piece.Kind == TPieceKind::None) break;
        const TPrismPoint* top[3];
        PieceTop(piece, corners, w.Cuts, top);
        TPrismPoint poly[2][PolygonRoom];
        int count = 3;
        for (int k = 0; k < 3; ++k) poly[0][k] = *top[k];
        int current = 0;
        for (int k = 0; k < m && count >= 3; ++k) {
            count = CutPolygon(poly[current], count, planes[k], poly[1 - current]);
            current = 1 - current;
        }
        for (int k = 1; k + 1 < count && n < TPrismWorkspace::SlotCount; ++k) {
            const TPrismPoint* fan[3] = {&poly[current][0], &poly[current][k], &poly[current][k + 1]};
            FillSlot(s, w.Slots[n++], fan);
        }
    }
    return n;
}

int Clip(const TPrismSettings& s, TPrismWorkspace& w, int triangle, const TRingChords& chords)
{
    for (int k = 0; k < 3; ++k) ClearSlot(w.Slots[k]);
    if (w.MoreSlotsFilled) {
        for (int k = 3; k < TPrismWorkspace::SlotCount; ++k) ClearSlot(w.Slots[k]);
        w.MoreSlotsFilled = false;
    }
    const double chordIn = chords.In, chordOut = chords.Out;
    const TPrismPoint* const corners[3] = {&Corner(w, triangle, 1), &Corner(w, triangle, 2), &Corner(w, triangle, 3)};
    double d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = ChordDistance(s.U[0], s.U[1], s.U[2], corners[k]->X, corners[k]->Y, corners[k]->Z);
    auto all = [&d](auto test) { return test(d[0]) && test(d[1]) && test(d[2]); };
    if (all([&](double x) { return x <= chordIn + ChordTolerance; })) return -1;
    if (all([&](double x) { return x >= chordOut - ChordTolerance; })) return 0;
    // Without an inner circle (psi in of at most the angular tolerance) every
    // corner within the outer one is in the ring, also a corner at the
    // station: the inner bound would leave a triangle round such a corner to
    // the rows, of which none takes three corners inside.
    const bool inner = s.PsiIn > AngleTolerance;
    if (all([&](double x) { return (!inner || x >= chordIn - ChordTolerance) && x <= chordOut + ChordTolerance; })) {
        BuildWholePrism(s, w, triangle, w.Slots[0].Density);
        SetPrismFaces(w.Slots[0].Faces, w.Slots[0].FaceCount);
        return 1;
    }

    for (auto& edge : w.Cuts) std::fill(edge, edge + 2, TPrismPoint{});
    // An outer circle of pi or more reaches round the sphere and is not cut.
    const bool outer = s.PsiOut < Pi + AngleTolerance;
    if (inner) {
        if (const TClipRow* row = MatchRow(s, corners, d, TCircle::Inner, chordIn, w.Cuts)) {
            // With a corner beyond the outer circle as well (a ring narrower
            // than the triangle) the pieces outside the inner circle reach
            // across the outer one: they are cut down to its chords.
            if (outer && !all([&](double x) { return x <= chordOut + ChordTolerance; })) {
                for (auto& edge : w.OuterCuts) std::fill(edge, edge + 2, TPrismPoint{});
                const TClipRow* outerRow = MatchRow(s, corners, d, TCircle::Outer, chordOut, w.OuterCuts);
                const int n = outerRow ? BuildBetweenRows(s, w, corners, *row, *outerRow) : 0;
                w.MoreSlotsFilled = n > 3;
                return n;
            }
            return BuildRow(s, w, corners, w.Cuts, *row);
        }
    }
    if (!outer) return 0;
    const TClipRow* row = MatchRow(s, corners, d, TCircle::Outer, chordOut, w.Cuts);
    return row ? BuildRow(s, w, corners, w.Cuts, *row) : 0;
}

}  // namespace

int ClipTriangle(const TPrismSettings& s, TPrismWorkspace& w, int triangle)
{
    return Clip(s, w, triangle, TRingChords(s));
}

namespace {

// Restores the screen cursor on every way out.
class TCursorGuard {
public:
    TCursorGuard() : Kept(platform::ScreenCursor()) { platform::SetScreenCursor(platform::TCursor::crHourGlass); }
    ~TCursorGuard() { platform::SetScreenCursor(Kept); }
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    platform::TCursor Kept;
};

// A prism whose top meets its bottom at every corner has no volume: it adds
// nothing, and is not given to the kernel.
bool HasVolume(const double* v) { return !std::equal(v, v + 9, v + 9); }

// The unit vectors of the window's nodes come from one sine and cosine per
// row and per column, the same products as SphereUnitVector.
struct TNodeTrig {
    std::vector<double> SinTheta, CosTheta, CosLambda, SinLambda;

    explicit TNodeTrig(const TGridImport& g)
    {
        for (auto* v : {&SinTheta, &CosTheta}) v->reserve(static_cast<std::size_t>(std::max(g.NumRows, 0)));
        for (auto* v : {&CosLambda, &SinLambda}) v->reserve(static_cast<std::size_t>(std::max(g.NumCols, 0)));
        for (int r = 0; r < g.NumRows; ++r) {
            const double theta = (90 - (r * g.DY + g.YMin)) * DegToRad;
            SinTheta.push_back(std::sin(theta));
            CosTheta.push_back(std::cos(theta));
        }
        for (int c = 0; c < g.NumCols; ++c) {
            const double lambda = (c * g.DX + g.XMin + 180) * DegToRad;
            CosLambda.push_back(std::cos(lambda));
            SinLambda.push_back(std::sin(lambda));
        }
    }
};

}  // namespace

bool SumPrisms(const TPrismSettings& s, TPrismWorkspace& w, double& topo, double& cap)
{
    TCursorGuard cursor;
    topo = -0.0;
    cap = -0.0;
    TGridImport& g = *s.Grid;
    const TNodeTrig trig(g);
    const TRingChords chords(s);

    auto node = [&](int r, int c, TPrismPoint& p) {
        p.X = trig.SinTheta[r] * trig.CosLambda[c];
        p.Y = trig.SinTheta[r] * trig.SinLambda[c];
        p.Z = trig.CosTheta[r];
        // The node itself, held in memory or read from the file alike; a
        // missing one counts as 0.
        double h = g.NodeValue(c, r);
        if (h >= TGridImport::MissingThreshold) h = 0;
        p.H = h < 0 ? 0 : h;
    };
    auto add = [&](double& sum, const double result[3], double density) {
        double gx, gy, gz;
        ScaleToMgal(result, density, gx, gy, gz, s.G);
        sum += (s.U[0] * gx + s.U[1] * gy) + s.U[2] * gz;
    };

    for (int i = 0; i + 1 < g.NumRows; ++i) {
        for (int j = 0; j + 1 < g.NumCols; ++j) {
            // The cell's western nodes are the eastern ones of the cell before.
            if (j == 0) {
                node(i, j, w.Corners[0]);
                node(i + 1, j, w.Corners[2]);
            } else {
                w.Corners[0] = w.Corners[1];
                w.Corners[2] = w.Corners[3];
            }
            node(i, j + 1, w.Corners[1]);
            node(i + 1, j + 1, w.Corners[3]);
            SetCellTriangles(w);
            for (int t = 0; t < w.TriangleCount; ++t) {
                const int n = Clip(s, w, t, chords);
                for (int k = 0; k < n; ++k) {
                    TPrismSlot& slot = w.Slots[k];
                    const bool terrain = HasVolume(slot.Terrain);
                    const bool capped = !s.UseDensityGrid && HasVolume(slot.Cap);
                    if (terrain && capped && slot.FaceCount == PrismFaceListLength) {
                        double capResult[3];
                        PrismPairGravity(slot.Terrain, slot.Cap, s.P[0], s.P[1], s.P[2], slot.Result, capResult);
                        add(topo, slot.Result, slot.Density);
                        add(cap, capResult, slot.Density);
                        std::copy(capResult, capResult + 3, slot.Result);
                        continue;
                    }
                    if (terrain && PolyhedronGravity(slot.Faces, slot.Terrain, 5, slot.FaceCount, s.P[0], s.P[1],
                                                     s.P[2], slot.Result))
                        add(topo, slot.Result, slot.Density);
                    if (capped && PolyhedronGravity(slot.Faces, slot.Cap, 5, slot.FaceCount, s.P[0], s.P[1], s.P[2],
                                                    slot.Result))
                        add(cap, slot.Result, slot.Density);
                }
            }
            {
                // What the window system does to the floating-point flags
                // does not count against the row of this height.
                const platform::TFloatingPointFlagsKept kept;
                platform::ProcessMessages();
            }
            if (s.AbortRequested && *s.AbortRequested) return false;
            if (s.CancelRequested && *s.CancelRequested) {
                if (platform::ConfirmYesNo(CancelQuestion)) return false;
                *s.CancelRequested = 0;
            }
        }
    }
    return true;
}

}  // namespace zones
