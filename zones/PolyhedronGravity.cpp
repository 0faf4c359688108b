#include "zones/PolyhedronGravity.h"

#include "zones/BatchMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

// Each face's integral of 1/|Q - P| is, edge by edge, v * Lambda - |h| * Omega:
// v the signed distance of the edge's line from the foot of P in the face's
// plane, Lambda = ln((s2 + u2) / (s1 + u1)) the edge's logarithm term (s the
// distances of its ends from P, u their positions along the edge), h the
// distance of P from the plane and Omega the solid angle of the face seen from
// P. Three facts make this cheaper than taking every face and edge on its own:
//
// - Lambda belongs to the edge, not to the face: run backwards, u1 and u2
//   become -u2 and -u1 and (s - u)(s + u) is the same squared distance from
//   the line at both ends, so both faces that hold an edge share one
//   logarithm. The distances s are taken once per vertex.
// - v is the triple product n . ((A - P) x t): with w = (A - P) x t kept per
//   edge, a face's v is n . w, negated where the face runs the edge backwards.
// - The arc tangents of a face's edges add up to half its solid angle, which
//   the fan of triangles (V0, Vj-1, Vj) gives as the argument of one product
//   of complex numbers (tan(Omega/2) of a triangle is a.(b x c) over
//   abc + (a.b)c + (a.c)b + (b.c)a), so one atan2 per face. The numerator
//   a.(b x c) equals (V0 - P) . ((Vj-1 - V0) x (Vj - V0)), the fan term of the
//   face normal, which keeps it exact for faces far from P.
//
// Lambda itself is taken as log1p(x) with x = L (1 + p2 / p1) / (s1 + s2),
// p = s + u at either end, since p2 - p1 = L (p1 + p2) / (s1 + s2): a sum of
// positive terms, accurate also far from the body, where p2 / p1 is close to
// 1. Where u < 0, s + u cancels and is q / (s + |u|) (q the squared distance
// from the edge's line), so with a = s + |u| the ratio p2 / p1 is a2 / a1
// (u1, u2 >= 0), a1 a2 / q (u1 < 0 <= u2) or a1 / a2 (u1, u2 < 0). q and s are
// kept at eps^2 and eps or more, so that a point on an edge's line or at a
// vertex still gives a finite x (its factor v is then 0).
//
// No step branches on the geometry: an edge of length 0 and a face of zero
// area come out with zero factors, and every division and root has an operand
// that keeps it finite, so no floating-point flag is raised. The product of a
// face's fan is 0 only where P lies on the face's border, in its plane
// (h = 0); the arc tangent then takes (0, 1) instead, as the vector atan2
// raises the invalid-operation flag for (0, 0).
//
// Two evaluations share these formulas: one for any face list, vertex by
// vertex, edge by edge and face by face, with the logarithms and arc tangents
// in batches; and one for the bodies the zones use (the prism, the terrain
// prism with its cap), whose layout is derived from their face lists at
// compile time and which runs four edges, fan triangles or faces at a time
// on AVX2. Without AVX2 the prisms take the first.

namespace zones {

namespace {

// ---------------------------------------------------------------------------
// Topology: the distinct vertices and edges of a face list and which face
// runs along which edge in which direction.

// Face lists up to this length are handled in fixed room on the stack.
constexpr int SmallListLength = 64;
// A face takes at least 4 entries and brings at most 3 new vertices and edges
// per 4 entries, so these bound the counts of a list that short.
constexpr int SmallMaxFaces = SmallListLength / 4;
constexpr int SmallMaxEdges = SmallListLength * 3 / 4;

constexpr int Padded(int n) { return (n + BatchWidth - 1) / BatchWidth * BatchWidth; }

template <class IntBuffer>
struct TTopology {
    int VertexCount = 0;
    int EdgeCount = 0;
    int FaceCount = 0;
    int FaceEdgeCount = 0;
    IntBuffer Vertex{};     // vertex number of each local vertex
    IntBuffer EdgeA{};      // local vertices of each edge, from A to B as first met
    IntBuffer EdgeB{};
    IntBuffer FaceFirst{};  // face f runs face-edges FaceFirst[f] .. FaceFirst[f + 1] - 1
    IntBuffer FaceEdge{};   // 2 * edge, plus 1 where the face runs it from B to A
    IntBuffer Corner{};     // local vertex at the start of each face-edge
};

using TSmallTopology = TTopology<std::array<int, SmallListLength + 1>>;
using TLargeTopology = TTopology<std::vector<int>>;

// Lookups of a short list: linear searches over the few vertices and edges.
struct TLinearLookup {
    template <class T>
    constexpr int Vertex(T& t, int number) const
    {
        for (int i = 0; i < t.VertexCount; ++i)
            if (t.Vertex[i] == number) return i;
        t.Vertex[t.VertexCount] = number;
        return t.VertexCount++;
    }
    template <class T>
    constexpr int Edge(T& t, int a, int b) const
    {
        for (int e = 0; e < t.EdgeCount; ++e) {
            if (t.EdgeA[e] == a && t.EdgeB[e] == b) return 2 * e;
            if (t.EdgeA[e] == b && t.EdgeB[e] == a) return 2 * e + 1;
        }
        t.EdgeA[t.EdgeCount] = a;
        t.EdgeB[t.EdgeCount] = b;
        return 2 * t.EdgeCount++;
    }
};

// Lookups of a long list: hash tables.
struct THashLookup {
    std::unordered_map<int, int> Vertices;
    std::unordered_map<std::uint64_t, int> Edges;

    static std::uint64_t Key(int a, int b)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
    }
    int Vertex(TLargeTopology& t, int number)
    {
        auto [it, added] = Vertices.try_emplace(number, t.VertexCount);
        if (added) t.Vertex[t.VertexCount++] = number;
        return it->second;
    }
    int Edge(TLargeTopology& t, int a, int b)
    {
        if (auto it = Edges.find(Key(b, a)); it != Edges.end()) return 2 * it->second + 1;
        auto [it, added] = Edges.try_emplace(Key(a, b), t.EdgeCount);
        if (added) {
            t.EdgeA[t.EdgeCount] = a;
            t.EdgeB[t.EdgeCount++] = b;
        }
        return 2 * it->second;
    }
};

// False for a malformed list. The topology's buffers hold length + 1 entries.
template <class T, class Lookup>
constexpr bool BuildTopology(const int* faces, int length, int maxVertex, T& t, Lookup& lookup)
{
    int pos = 0;
    int left = length;
    while (left > 0) {
        const int k = faces[pos++];
        --left;
        if (k < 3 || k > left) return false;
        for (int j = 0; j < k; ++j)
            if (faces[pos + j] < 0 || faces[pos + j] > maxVertex) return false;
        t.FaceFirst[t.FaceCount++] = t.FaceEdgeCount;
        const int first = lookup.Vertex(t, faces[pos]);
        int a = first;
        for (int j = 0; j < k; ++j) {
            const int b = j + 1 < k ? lookup.Vertex(t, faces[pos + j + 1]) : first;
            t.Corner[t.FaceEdgeCount] = a;
            t.FaceEdge[t.FaceEdgeCount++] = lookup.Edge(t, a, b);
            a = b;
        }
        pos += k;
        left -= k;
    }
    t.FaceFirst[t.FaceCount] = t.FaceEdgeCount;
    return true;
}

template <int N>
constexpr TSmallTopology MakeTopology(const int (&faces)[N], int maxVertex)
{
    TSmallTopology t{};
    TLinearLookup lookup;
    BuildTopology(faces, N, maxVertex, t, lookup);
    return t;
}

// ---------------------------------------------------------------------------
// The evaluation of any face list, one vertex, edge and face at a time.

inline double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline void Cross(const double* a, const double* b, double* c)
{
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

// Scratch: per local vertex, per edge and per face (edge and face arrays
// rounded up to a multiple of BatchWidth).
struct TScratch {
    double* R;       // 3 per vertex: vertex - P
    double* S;       // distance of the vertex from P
    double* W;       // 3 per edge: (A - P) x t
    double* LogArg;  // per edge: Lambda = log(1 + LogArg)
    double* Lambda;
    double* Normal;  // 3 per face: unit normal
    double* H;       // per face: distance of P from the plane, with its sign
    double* AngleY;  // per face: tan(Omega / 2) = AngleY / AngleX
    double* AngleX;
    double* Angle;
};

constexpr std::size_t ScratchSize(int vertices, int edges, int faces)
{
    return static_cast<std::size_t>(4 * vertices + 5 * Padded(edges) + 7 * Padded(faces));
}

template <class Buffer>
TScratch Carve(Buffer& b, int vertices, int edges, int faces)
{
    double* p = b.data();
    auto take = [&p](int n) {
        double* q = p;
        p += n;
        return q;
    };
    const int e = Padded(edges), f = Padded(faces);
    TScratch s{};
    s.R = take(3 * vertices);
    s.S = take(vertices);
    s.W = take(3 * e);
    s.LogArg = take(e);
    s.Lambda = take(e);
    s.Normal = take(3 * f);
    s.H = take(f);
    s.AngleY = take(f);
    s.AngleX = take(f);
    s.Angle = take(f);
    return s;
}

template <class T>
void EvaluateList(const T& t, const TScratch& w, const double* vertices, const double p[3], double eps,
                  double result[3])
{
    for (int i = 0; i < t.VertexCount; ++i) {
        const double* v = vertices + 3 * t.Vertex[i];
        double* r = w.R + 3 * i;
        r[0] = v[0] - p[0];
        r[1] = v[1] - p[1];
        r[2] = v[2] - p[2];
        w.S[i] = std::sqrt(Dot(r, r));
    }

    for (int e = 0; e < t.EdgeCount; ++e) {
        const int ia = t.EdgeA[e], ib = t.EdgeB[e];
        const double* va = vertices + 3 * t.Vertex[ia];
        const double* vb = vertices + 3 * t.Vertex[ib];
        const double d[3] = {vb[0] - va[0], vb[1] - va[1], vb[2] - va[2]};
        const double length2 = Dot(d, d);
        const double inv = 1 / std::sqrt(length2 > 0 ? length2 : 1.0);
        const double length = length2 * inv;
        const double tl[3] = {d[0] * inv, d[1] * inv, d[2] * inv};
        const double* ra = w.R + 3 * ia;
        double* we = w.W + 3 * e;
        Cross(ra, tl, we);
        const double q = std::max(Dot(we, we), eps * eps);
        const double u1 = Dot(tl, ra);
        const double u2 = u1 + length;
        const double s1 = std::max(w.S[ia], eps), s2 = std::max(w.S[ib], eps);
        const double a1 = s1 + std::fabs(u1), a2 = s2 + std::fabs(u2);
        const double num = u1 < 0 ? (u2 >= 0 ? a1 * a2 : a1) : a2;
        const double den = u1 < 0 ? (u2 >= 0 ? q : a2) : a1;
        w.LogArg[e] = length * (den + num) / ((s1 + s2) * den);
    }
    const int edges = Padded(t.EdgeCount);
    for (int e = t.EdgeCount; e < edges; ++e) w.LogArg[e] = 0;
    BatchLog1p(w.LogArg, w.Lambda, edges);

    for (int f = 0; f < t.FaceCount; ++f) {
        const int first = t.FaceFirst[f], count = t.FaceFirst[f + 1] - first;
        const int c0 = t.Corner[first];
        const double* v0 = vertices + 3 * t.Vertex[c0];
        const double* r0 = w.R + 3 * c0;
        const double s0 = w.S[c0];
        double normal[3] = {0, 0, 0};
        double re = 1, im = 0;
        int cp = t.Corner[first + 1];
        for (int j = 2; j < count; ++j) {
            const int c = t.Corner[first + j];
            const double* vp = vertices + 3 * t.Vertex[cp];
            const double* vc = vertices + 3 * t.Vertex[c];
            const double a[3] = {vp[0] - v0[0], vp[1] - v0[1], vp[2] - v0[2]};
            const double b[3] = {vc[0] - v0[0], vc[1] - v0[1], vc[2] - v0[2]};
            double n[3];
            Cross(a, b, n);
            normal[0] += n[0];
            normal[1] += n[1];
            normal[2] += n[2];
            const double* rp = w.R + 3 * cp;
            const double* rc = w.R + 3 * c;
            const double sp = w.S[cp], sc = w.S[c];
            const double zr = s0 * sp * sc + Dot(r0, rp) * sc + Dot(r0, rc) * sp + Dot(rp, rc) * s0;
            const double zi = Dot(r0, n);
            const double nre = re * zr - im * zi;
            im = re * zi + im * zr;
            re = nre;
            cp = c;
            // Only the argument counts: keep a long product in range.
            const double size = std::max(std::fabs(re), std::fabs(im));
            const double scale = size > 1e100 ? 1e-100 : (size < 1e-100 ? 1e100 : 1.0);
            re *= scale;
            im *= scale;
        }
        const double length2 = Dot(normal, normal);
        const double inv = 1 / std::sqrt(length2 > 0 ? length2 : 1.0);
        double* nf = w.Normal + 3 * f;
        nf[0] = normal[0] * inv;
        nf[1] = normal[1] * inv;
        nf[2] = normal[2] * inv;
        w.H[f] = Dot(nf, r0);
        w.AngleY[f] = im;
        w.AngleX[f] = re != 0 || im != 0 ? re : 1.0;
    }
    const int faces = Padded(t.FaceCount);
    for (int f = t.FaceCount; f < faces; ++f) {
        w.AngleY[f] = 0;
        w.AngleX[f] = 1;
    }
    BatchAtan2(w.AngleY, w.AngleX, w.Angle, faces);

    double g[3] = {0, 0, 0};
    for (int f = 0; f < t.FaceCount; ++f) {
        const double* nf = w.Normal + 3 * f;
        double integral = 0;
        for (int j = t.FaceFirst[f]; j < t.FaceFirst[f + 1]; ++j) {
            const int e = t.FaceEdge[j] >> 1;
            const double v = Dot(nf, w.W + 3 * e);
            integral += (t.FaceEdge[j] & 1 ? -v : v) * w.Lambda[e];
        }
        integral -= std::fabs(w.H[f]) * 2 * std::fabs(w.Angle[f]);
        g[0] += nf[0] * integral;
        g[1] += nf[1] * integral;
        g[2] += nf[2] * integral;
    }
    result[0] = g[0];
    result[1] = g[1];
    result[2] = g[2];
}

// ---------------------------------------------------------------------------
// Bodies known at compile time (the prism, and a terrain prism with the cap
// prism over the same bottom), laid out for four lanes at a time: every
// quantity an array per vertex, edge, fan triangle and face, padded to whole
// vectors with entries that give 0.

constexpr int Lanes = 4;
constexpr int Groups(int n) { return (n + Lanes - 1) / Lanes; }

struct TCompiledBody {
    static constexpr int MaxVertices = 12, MaxEdges = 16, MaxFans = 20, MaxFaces = 12;
    static constexpr int MaxBodies = 2, MaxEdgeFaces = 3;
    int VertexCount = 0, EdgeCount = 0, FanCount = 0, FaceCount = 0, FaceEdgeCount = 0, BodyCount = 0;
    int Vertex[MaxVertices]{};  // vertex number of each local vertex
    int EdgeA[MaxEdges]{}, EdgeB[MaxEdges]{};
    // Fan triangles (V0, Vj-1, Vj): face f's first one is fan f, its second
    // one (quadrilaterals) comes after the faces' whole vectors of first ones.
    int FanV0[MaxFans]{}, FanV1[MaxFans]{}, FanV2[MaxFans]{};
    int FaceFan1[MaxFaces]{};  // Identity where the face has one fan triangle
    double FaceWeight[MaxBodies][MaxFaces]{};  // 1 where the face belongs to the body
    // The faces that hold each edge (up to three where two bodies share one)
    // and, per body, +1 or -1 by the face's direction along the edge where the
    // face belongs to the body, else 0.
    int EdgeFace[MaxEdgeFaces][MaxEdges]{};
    double EdgeWeight[MaxBodies][MaxEdgeFaces][MaxEdges]{};
    int EdgeFaceCount[MaxEdges]{};
    static constexpr int Identity = MaxFans;  // a fan slot holding n = 0, z = 1
};

// faces: the union of the bodies' face lists; bodies[f]: bit mask of the
// bodies that hold face f.
template <int N>
constexpr TCompiledBody CompileBody(const int (&faces)[N], int maxVertex, const int* bodies, int bodyCount)
{
    const TSmallTopology t = MakeTopology(faces, maxVertex);
    TCompiledBody b{};
    b.VertexCount = t.VertexCount;
    b.EdgeCount = t.EdgeCount;
    b.FaceCount = t.FaceCount;
    b.FaceEdgeCount = t.FaceEdgeCount;
    b.BodyCount = bodyCount;
    for (int i = 0; i < t.VertexCount; ++i) b.Vertex[i] = t.Vertex[i];
    for (int i = t.VertexCount; i < TCompiledBody::MaxVertices; ++i) b.Vertex[i] = t.Vertex[0];
    for (int e = 0; e < t.EdgeCount; ++e) {
        b.EdgeA[e] = t.EdgeA[e];
        b.EdgeB[e] = t.EdgeB[e];
    }
    for (int f = 0; f < TCompiledBody::MaxFaces; ++f) b.FaceFan1[f] = TCompiledBody::Identity;
    b.FanCount = Lanes * Groups(t.FaceCount);
    for (int f = 0; f < t.FaceCount; ++f) {
        const int first = t.FaceFirst[f], count = t.FaceFirst[f + 1] - first;
        if (count > 4) throw "a compiled body has triangles and quadrilaterals only";
        for (int j = 2; j < count; ++j) {
            const int fan = j == 2 ? f : b.FanCount++;
            if (j == 3) b.FaceFan1[f] = fan;
            b.FanV0[fan] = t.Corner[first];
            b.FanV1[fan] = t.Corner[first + j - 1];
            b.FanV2[fan] = t.Corner[first + j];
        }
        for (int k = 0; k < bodyCount; ++k) b.FaceWeight[k][f] = bodies[f] & (1 << k) ? 1 : 0;
        for (int j = first; j < first + count; ++j) {
            const int e = t.FaceEdge[j] >> 1, slot = b.EdgeFaceCount[e]++;
            b.EdgeFace[slot][e] = f;
            for (int k = 0; k < bodyCount; ++k)
                b.EdgeWeight[k][slot][e] = bodies[f] & (1 << k) ? (t.FaceEdge[j] & 1 ? -1 : 1) : 0;
        }
    }
    return b;
}

constexpr int MostFacesOnAnEdge(const TCompiledBody& b)
{
    int most = 0;
    for (int e = 0; e < b.EdgeCount; ++e) most = std::max(most, b.EdgeFaceCount[e]);
    return most;
}

constexpr int PrismBodies[] = {1, 1, 1, 1, 1};
constexpr TCompiledBody PrismBody = CompileBody(PrismFaceList, 5, PrismBodies, 1);
static_assert(PrismBody.VertexCount == 6 && PrismBody.EdgeCount == 9 && PrismBody.FanCount == 8 + 3 &&
                  PrismBody.FaceCount == 5 && PrismBody.FaceEdgeCount == 18 && MostFacesOnAnEdge(PrismBody) == 2,
              "a triangular prism has 6 vertices, 9 edges, 5 faces and 3 quadrilaterals");

// A terrain prism (vertices 0 .. 5) and the cap prism over the same bottom
// (its top vertices 6, 7, 8): each body's top and sides, then the shared
// bottom, which belongs to both.
constexpr int PairFaceList[] = {3, 0, 1, 2, 4, 2, 1, 4, 5, 4, 1, 0, 3, 4, 4, 0, 2, 5, 3,
                                3, 6, 7, 8, 4, 8, 7, 4, 5, 4, 7, 6, 3, 4, 4, 6, 8, 5, 3,
                                3, 3, 5, 4};
constexpr int PairBodies[] = {1, 1, 1, 1, 2, 2, 2, 2, 3};
constexpr TCompiledBody PairBody = CompileBody(PairFaceList, 8, PairBodies, 2);
static_assert(PairBody.VertexCount == 9 && PairBody.EdgeCount == 15 && PairBody.FanCount == 12 + 6 &&
                  PairBody.FaceCount == 9 && PairBody.FaceEdgeCount == 33 && MostFacesOnAnEdge(PairBody) == 3,
              "the prism pair shares its bottom face, its three vertices and three edges");

#if defined(__x86_64__)

#define MORVEL_AVX2 __attribute__((target("avx2"), always_inline)) inline

typedef double V4 __attribute__((vector_size(32)));

MORVEL_AVX2 V4 Broadcast(double x) { return V4{x, x, x, x}; }
MORVEL_AVX2 V4 Sqrt(V4 a) { return reinterpret_cast<V4>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(a))); }
MORVEL_AVX2 V4 Max(V4 a, V4 b)
{
    return reinterpret_cast<V4>(_mm256_max_pd(reinterpret_cast<__m256d>(a), reinterpret_cast<__m256d>(b)));
}
MORVEL_AVX2 V4 Abs(V4 a)
{
    return reinterpret_cast<V4>(_mm256_andnot_pd(_mm256_set1_pd(-0.0), reinterpret_cast<__m256d>(a)));
}
MORVEL_AVX2 V4 Log1p(V4 a) { return reinterpret_cast<V4>(_ZGVdN4v_log1p(reinterpret_cast<__m256d>(a))); }
MORVEL_AVX2 V4 Atan2(V4 y, V4 x)
{
    return reinterpret_cast<V4>(_ZGVdN4vv_atan2(reinterpret_cast<__m256d>(y), reinterpret_cast<__m256d>(x)));
}
MORVEL_AVX2 V4 Load(const double* p)
{
    V4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
MORVEL_AVX2 void Store(double* p, V4 v) { std::memcpy(p, &v, sizeof v); }
MORVEL_AVX2 V4 Gather(const double* a, const int* index)
{
    return V4{a[index[0]], a[index[1]], a[index[2]], a[index[3]]};
}
MORVEL_AVX2 double Sum(V4 a) { return (a[0] + a[1]) + (a[2] + a[3]); }

// The compiled body B at P: the attraction of each of its bodies into
// results[k]. The vertex list holds B's vertex numbers.
// The loops over groups run a known, small number of times; unrolled, they
// leave the processor independent groups to overlap.
template <const TCompiledBody& B>
__attribute__((target("avx2"))) void EvaluateCompiled(const double* vertices, const double p[3], double eps,
                                                      double results[][3])
{
    constexpr int VG = Groups(B.VertexCount), EG = Groups(B.EdgeCount), NG = Groups(B.FanCount);
    constexpr int FG = Groups(B.FaceCount), EdgeFaces = MostFacesOnAnEdge(B);
    alignas(32) double vx[4 * VG], vy[4 * VG], vz[4 * VG], rx[4 * VG], ry[4 * VG], rz[4 * VG], s[4 * VG];
    alignas(32) double wx[4 * EG], wy[4 * EG], wz[4 * EG], lambda[4 * EG];
    alignas(32) double zr[4 * FG], zi[4 * FG], h[4 * FG], angle[4 * FG];
    // Fan slots up to the identity fan, which holds n = 0 and z = 1.
    constexpr int FanSlots = TCompiledBody::Identity + 1;
    alignas(32) double fnx[FanSlots], fny[FanSlots], fnz[FanSlots], fzr[FanSlots], fzi[FanSlots];
    alignas(32) double f0x[FanSlots], f0y[FanSlots], f0z[FanSlots];  // V0 - P
    alignas(32) double nx[4 * FG], ny[4 * FG], nz[4 * FG];

    // The vertices coordinate by coordinate, padded with copies of the first.
#pragma GCC unroll 16
    for (int i = 0; i < 4 * VG; ++i) {
        const double* v = vertices + 3 * B.Vertex[i];
        vx[i] = v[0];
        vy[i] = v[1];
        vz[i] = v[2];
    }
    const V4 px = Broadcast(p[0]), py = Broadcast(p[1]), pz = Broadcast(p[2]);
#pragma GCC unroll 16
    for (int g = 0; g < VG; ++g) {
        const V4 x = Load(vx + 4 * g) - px, y = Load(vy + 4 * g) - py, z = Load(vz + 4 * g) - pz;
        Store(rx + 4 * g, x);
        Store(ry + 4 * g, y);
        Store(rz + 4 * g, z);
        Store(s + 4 * g, Sqrt(x * x + y * y + z * z));
    }

    const V4 vEps = Broadcast(eps), vEps2 = Broadcast(eps * eps), zero = Broadcast(0), one = Broadcast(1);
#pragma GCC unroll 16
    for (int g = 0; g < EG; ++g) {
        const int* ia = B.EdgeA + 4 * g;
        const int* ib = B.EdgeB + 4 * g;
        const V4 ax = Gather(rx, ia), ay = Gather(ry, ia), az = Gather(rz, ia);
        const V4 dx = Gather(rx, ib) - ax, dy = Gather(ry, ib) - ay, dz = Gather(rz, ib) - az;
        const V4 length2 = dx * dx + dy * dy + dz * dz;
        const V4 inv = one / Sqrt(length2 > zero ? length2 : one);
        const V4 length = length2 * inv;
        const V4 tx = dx * inv, ty = dy * inv, tz = dz * inv;
        const V4 ex = ay * tz - az * ty, ey = az * tx - ax * tz, ez = ax * ty - ay * tx;
        Store(wx + 4 * g, ex);
        Store(wy + 4 * g, ey);
        Store(wz + 4 * g, ez);
        const V4 q = Max(ex * ex + ey * ey + ez * ez, vEps2);
        const V4 u1 = tx * ax + ty * ay + tz * az;
        const V4 u2 = u1 + length;
        const V4 s1 = Max(Gather(s, ia), vEps), s2 = Max(Gather(s, ib), vEps);
        const V4 a1 = s1 + Abs(u1), a2 = s2 + Abs(u2);
        const V4 num = u1 < zero ? (u2 >= zero ? a1 * a2 : a1) : a2;
        const V4 den = u1 < zero ? (u2 >= zero ? q : a2) : a1;
        Store(lambda + 4 * g, length * (den + num) / ((s1 + s2) * den));
    }
// The logarithms one after another, so that their latencies overlap.
#pragma GCC unroll 16
    for (int g = 0; g < EG; ++g) Store(lambda + 4 * g, Log1p(Load(lambda + 4 * g)));

#pragma GCC unroll 16
    for (int g = 0; g < NG; ++g) {
        const int *i0 = B.FanV0 + 4 * g, *i1 = B.FanV1 + 4 * g, *i2 = B.FanV2 + 4 * g;
        const V4 r0x = Gather(rx, i0), r0y = Gather(ry, i0), r0z = Gather(rz, i0);
        const V4 r1x = Gather(rx, i1), r1y = Gather(ry, i1), r1z = Gather(rz, i1);
        const V4 r2x = Gather(rx, i2), r2y = Gather(ry, i2), r2z = Gather(rz, i2);
        // The fan's sides, like the edges above, from the vertices relative
        // to P: R1 - R0 is V1 - V0 up to the rounding of R = V - P, which is
        // exact where V and P agree within a factor of 2 coordinate by
        // coordinate, as a zone's prisms and stations do in the Earth-centred
        // frame.
        const V4 ax = r1x - r0x, ay = r1y - r0y, az = r1z - r0z;
        const V4 bx = r2x - r0x, by = r2y - r0y, bz = r2z - r0z;
        const V4 cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
        const V4 s0 = Gather(s, i0), s1 = Gather(s, i1), s2 = Gather(s, i2);
        const V4 zr = s0 * s1 * s2 + (r0x * r1x + r0y * r1y + r0z * r1z) * s2 +
                      (r0x * r2x + r0y * r2y + r0z * r2z) * s1 + (r1x * r2x + r1y * r2y + r1z * r2z) * s0;
        Store(fnx + 4 * g, cx);
        Store(fny + 4 * g, cy);
        Store(fnz + 4 * g, cz);
        Store(f0x + 4 * g, r0x);
        Store(f0y + 4 * g, r0y);
        Store(f0z + 4 * g, r0z);
        Store(fzr + 4 * g, zr);
        Store(fzi + 4 * g, r0x * cx + r0y * cy + r0z * cz);
    }
    fnx[TCompiledBody::Identity] = fny[TCompiledBody::Identity] = fnz[TCompiledBody::Identity] = 0;
    fzr[TCompiledBody::Identity] = 1;
    fzi[TCompiledBody::Identity] = 0;

#pragma GCC unroll 16
    for (int g = 0; g < FG; ++g) {
        const int* f1 = B.FaceFan1 + 4 * g;
        const V4 cx = Load(fnx + 4 * g) + Gather(fnx, f1), cy = Load(fny + 4 * g) + Gather(fny, f1),
                 cz = Load(fnz + 4 * g) + Gather(fnz, f1);
        const V4 zr0 = Load(fzr + 4 * g), zi0 = Load(fzi + 4 * g), zr1 = Gather(fzr, f1), zi1 = Gather(fzi, f1);
        const V4 re = zr0 * zr1 - zi0 * zi1, im = zr0 * zi1 + zi0 * zr1;
        Store(zr + 4 * g, Abs(re) + Abs(im) > zero ? re : one);
        Store(zi + 4 * g, im);
        const V4 length2 = cx * cx + cy * cy + cz * cz;
        const V4 inv = one / Sqrt(length2 > zero ? length2 : one);
        const V4 ux = cx * inv, uy = cy * inv, uz = cz * inv;
        Store(h + 4 * g, ux * Load(f0x + 4 * g) + uy * Load(f0y + 4 * g) + uz * Load(f0z + 4 * g));
        Store(nx + 4 * g, ux);
        Store(ny + 4 * g, uy);
        Store(nz + 4 * g, uz);
    }
#pragma GCC unroll 16
    for (int g = 0; g < FG; ++g) Store(angle + 4 * g, Atan2(Load(zi + 4 * g), Load(zr + 4 * g)));

    V4 gx[TCompiledBody::MaxBodies], gy[TCompiledBody::MaxBodies], gz[TCompiledBody::MaxBodies];
#pragma GCC unroll 16
    for (int k = 0; k < B.BodyCount; ++k) gx[k] = gy[k] = gz[k] = zero;
#pragma GCC unroll 16
    for (int g = 0; g < FG; ++g) {
        const V4 term = Abs(Load(h + 4 * g)) * Broadcast(2) * Abs(Load(angle + 4 * g));
        const V4 ux = Load(nx + 4 * g), uy = Load(ny + 4 * g), uz = Load(nz + 4 * g);
#pragma GCC unroll 16
        for (int k = 0; k < B.BodyCount; ++k) {
            const V4 a = term * Load(B.FaceWeight[k] + 4 * g);
            gx[k] -= ux * a;
            gy[k] -= uy * a;
            gz[k] -= uz * a;
        }
    }

    // Each edge's logarithm term, once for every face that holds it: the
    // face's v = n . w, with the sign of its direction along the edge.
#pragma GCC unroll 16
    for (int g = 0; g < EG; ++g) {
        const V4 ex = Load(wx + 4 * g), ey = Load(wy + 4 * g), ez = Load(wz + 4 * g), l = Load(lambda + 4 * g);
#pragma GCC unroll 16
        for (int slot = 0; slot < EdgeFaces; ++slot) {
            const int* fi = B.EdgeFace[slot] + 4 * g;
            const V4 ux = Gather(nx, fi), uy = Gather(ny, fi), uz = Gather(nz, fi);
            const V4 t = (ux * ex + uy * ey + uz * ez) * l;
#pragma GCC unroll 16
            for (int k = 0; k < B.BodyCount; ++k) {
                const V4 a = t * Load(B.EdgeWeight[k][slot] + 4 * g);
                gx[k] += ux * a;
                gy[k] += uy * a;
                gz[k] += uz * a;
            }
        }
    }
    for (int k = 0; k < B.BodyCount; ++k) {
        results[k][0] = Sum(gx[k]);
        results[k][1] = Sum(gy[k]);
        results[k][2] = Sum(gz[k]);
    }
}

#endif

}  // namespace

bool PolyhedronGravity(const int* faces, const double* vertices, int maxVertex, int length, double px, double py,
                       double pz, double result[3], double eps)
{
    result[0] = result[1] = result[2] = 0;
    if (length <= 0) return true;
    const double p[3] = {px, py, pz};

    const bool prism =
        length == PrismFaceListLength && maxVertex >= 5 && std::equal(faces, faces + length, PrismFaceList);
#if defined(__x86_64__)
    if (prism && HasAvx2()) {
        double results[1][3];
        EvaluateCompiled<PrismBody>(vertices, p, eps, results);
        std::copy(results[0], results[0] + 3, result);
        return true;
    }
#endif
    if (length <= SmallListLength) {
        TSmallTopology t{};
        TLinearLookup lookup;
        if (!BuildTopology(faces, length, maxVertex, t, lookup)) return false;
        std::array<double, ScratchSize(SmallMaxEdges, SmallMaxEdges, SmallMaxFaces)> room;
        EvaluateList(t, Carve(room, t.VertexCount, t.EdgeCount, t.FaceCount), vertices, p, eps, result);
        return true;
    }
    TLargeTopology t;
    for (std::vector<int>* b : {&t.Vertex, &t.EdgeA, &t.EdgeB, &t.FaceFirst, &t.FaceEdge, &t.Corner})
        b->resize(static_cast<std::size_t>(length) + 1);
    THashLookup lookup;
    if (!BuildTopology(faces, length, maxVertex, t, lookup)) return false;
    std::vector<double> room(ScratchSize(t.VertexCount, t.EdgeCount, t.FaceCount));
    EvaluateList(t, Carve(room, t.VertexCount, t.EdgeCount, t.FaceCount), vertices, p, eps, result);
    return true;
}

void PrismPairGravity(const double* terrain, const double* cap, double px, double py, double pz,
                      double terrainResult[3], double capResult[3], double eps)
{
#if defined(__x86_64__)
    if (HasAvx2() && std::equal(terrain + 9, terrain + 18, cap + 9)) {
        double vertices[27];
        std::copy(terrain, terrain + 18, vertices);
        std::copy(cap, cap + 9, vertices + 18);
        const double p[3] = {px, py, pz};
        double results[2][3];
        EvaluateCompiled<PairBody>(vertices, p, eps, results);
        std::copy(results[0], results[0] + 3, terrainResult);
        std::copy(results[1], results[1] + 3, capResult);
        return;
    }
#endif
    PolyhedronGravity(PrismFaceList, terrain, 5, PrismFaceListLength, px, py, pz, terrainResult, eps);
    PolyhedronGravity(PrismFaceList, cap, 5, PrismFaceListLength, px, py, pz, capResult, eps);
}

void ScaleToMgal(const double vector[3], double density, double& gx, double& gy, double& gz, double G)
{
    const double f = G * density * 1000;
    gx = vector[0] * f * -100000;
    gy = vector[1] * f * -100000;
    gz = vector[2] * f * -100000;
}

}  // namespace zones
