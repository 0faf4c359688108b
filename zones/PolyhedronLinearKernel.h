// The evaluation of PolyhedronGravityLinearDensity, written once as a
// template over a small vector-math policy and compiled for each instruction
// set (PolyhedronLinear.cpp: SSE2 or portable; PolyhedronLinearAvx2.cpp:
// AVX2). Included by those units only. Everything here has internal linkage,
// so the copies built for different instruction sets never meet at link time.
//
// For each face with vertices P0 .. Pk-1 and the point P:
//   N = sum over i = 1 .. k-2 of (Pi - P0) x (Pi+1 - P0), |N|^2 taken as eps
//   when not positive, n = N / |N| (0 for a face of no area);
// for each edge from A = Pj to B = Pj+1 (the last one back to P0):
//   e = B - A, lambda^2 = |e|^2 (eps when not positive), ê = e / lambda,
//   m = ê x n, r = A - P, h = n.r, s1 = ê.r, s2 = s1 + lambda, c = m.r,
//   h' = |h| + eps, q = h'^2 + c^2, R1 = sqrt(s1^2 + q), R2 = sqrt(s2^2 + q),
//   S = R1 + R2;
//   L = Sign(s2) ln((R2 + |s2|) / (R1 + |s1|)) when Sign(s1) = Sign(s2),
//   else ln((R2 + |s2|)(R1 + |s1|) / q);
//   T = atan(2 c lambda / (|S - lambda| (S + lambda) + 2 S h'));
//   W = c L - 2 |h| T, M = 0.5 ((h^2 + c^2) L + 0.5 lambda ((s1 + s2)^2 / S + S)),
//   U = P W + m M + n h W, H = 0.5 h W;
//   Ii += ni W, Jij += ni Uj (less H when i = j).
// These are evaluated in this order and with these operations; what changes
// is the arrangement:
// - the edges of one face go into the lanes of one vector group (a triangle
//   fills three of four lanes, the spare lane repeats an edge with weight 0),
//   so the face's normal is one broadcast value per group;
// - groups are collected into a batch, and each step runs over the whole batch
//   before the next one starts, so the long chains of square roots, divisions,
//   logarithms and arctangents of different groups overlap, and the
//   logarithms and arctangents are evaluated a vector at a time by glibc's
//   vector math;
// - the fixed face list of the triangular prism is recognised and walked with
//   its face offsets known at compile time.
// The twelve sums are kept per lane and added up at the end, so the results
// differ from a step-by-step evaluation only by the order of the additions
// and by the vector logarithm and arctangent (within 4 units in the last
// place, as their scalar forms).
//
// An edge shared by two faces runs the other way in the second face, which
// turns s1, s2 into -s2, -s1 and swaps R1 and R2; L is then the same, but only
// for the same q: q carries the face's own |h| through h' = |h| + eps
// (q = h^2 + c^2 + 2 eps |h| + eps^2, with h^2 + c^2 the same for both
// faces), so reusing one face's logarithm for the other would change results
// by terms of the size of eps rather than of rounding. Each face's edge
// therefore has its own.
//
// The AVX2 unit is compiled for another instruction set than the rest of the
// program, so this file calls no inline function of a library header: such a
// function would be emitted by both units and the linker would keep either
// copy for both.
#pragma once

#include "zones/PolyhedronLinear.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace zones {
namespace {

// The fixed triangular prism list as plain data, with the position of each
// face's first vertex number and its vertex count, all derived at compile
// time from TrianglePrismFaces.
struct TPrismList {
    int Entries[TrianglePrismFaceListLength];
    int First[5];
    int Count[5];
    int Faces;
};

constexpr TPrismList PrismList = [] {
    TPrismList list{};
    for (int i = 0; i < TrianglePrismFaceListLength; ++i) list.Entries[i] = TrianglePrismFaces[i];
    for (int pos = 0; pos < TrianglePrismFaceListLength; pos += list.Entries[pos] + 1) {
        list.First[list.Faces] = pos + 1;
        list.Count[list.Faces] = list.Entries[pos];
        ++list.Faces;
    }
    return list;
}();
static_assert(PrismList.Faces == 5 && PrismList.First[4] + PrismList.Count[4] == TrianglePrismFaceListLength,
              "the prism list is five faces that fill it exactly");

template <class VM>
class TPolyhedronKernel {
public:
    using V = typename VM::V;        // VM::Lanes doubles
    using Mask = typename VM::Mask;  // VM::Lanes 64-bit ints, the result of comparisons
    static constexpr int Lanes = VM::Lanes;

    static bool Run(const int* faces, const double* vertices, int vertexCount, int listLength, double x, double y,
                    double z, double out[LinearDensityIntegralCount])
    {
        if (listLength <= 0) {
            for (int i = 0; i < LinearDensityIntegralCount; ++i) out[i] = 0.0;
            return true;
        }

        TState state(x, y, z);
        bool complete = true;
        if (IsTrianglePrism(faces, vertexCount, listLength)) {
            AddPrismFaces(vertices, state, std::make_integer_sequence<int, PrismList.Faces>{});
        } else {
            // A negative count admits no vertex number at all.
            const unsigned limit = vertexCount > 0 ? static_cast<unsigned>(vertexCount) : 0u;
            int pos = 0;
            int remaining = listLength;
            while (true) {
                const int k = faces[pos++];
                --remaining;
                if (k < 3 || k > remaining) {
                    complete = false;
                    break;
                }
                const int* face = faces + pos;
                bool inRange = true;
                for (int j = 0; j < k; ++j) inRange &= static_cast<unsigned>(face[j]) < limit;
                if (!inRange) {
                    complete = false;
                    break;
                }
                AddFace(face, k, vertices, state);
                pos += k;
                remaining -= k;
                if (!(remaining > 0)) break;
            }
        }
        Flush(state);
        for (int i = 0; i < LinearDensityIntegralCount; ++i) out[i] = SumLanes(state.Sums[i]);
        return complete;
    }

private:
    static constexpr int BatchGroups = 32 / Lanes;  // 32 edges a batch

    // One group: Lanes edges of one face, from A (r = A - P) along e = B - A.
    struct TGroup {
        V Rx, Ry, Rz, Ex, Ey, Ez;
        V Weight;          // 1 for an edge of the face, 0 for a spare lane
        double Nx, Ny, Nz;  // the face's unit normal
    };
    // What the last step needs of a group, after the logarithm and the
    // arctangent have replaced their arguments.
    struct TEdgeTerms {
        V Log, Atan, LogSign, C, H, Lambda, S1PlusS2, S, Mx, My, Mz;
    };
    struct TState {
        TState(double x, double y, double z) : Px(x), Py(y), Pz(z)
        {
            for (V& s : Sums) s = Broadcast(0.0);
        }
        double Px, Py, Pz;
        V Sums[LinearDensityIntegralCount];
        TGroup Groups[BatchGroups];
        TEdgeTerms Terms[BatchGroups];
        int GroupCount = 0;
    };

    [[gnu::always_inline]] static inline V Broadcast(double a)
    {
        if constexpr (Lanes == 4)
            return V{a, a, a, a};
        else
            return V{a, a};
    }

    [[gnu::always_inline]] static inline V Gather(const double* a)
    {
        if constexpr (Lanes == 4)
            return V{a[0], a[1], a[2], a[3]};
        else
            return V{a[0], a[1]};
    }

    [[gnu::always_inline]] static inline V Abs(V a)
    {
        Mask m;
        if constexpr (Lanes == 4)
            m = Mask{INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
        else
            m = Mask{INT64_MAX, INT64_MAX};
        return (V)((Mask)a & m);
    }

    // Sign lane by lane: 1, -1, or 0 (also for a NaN).
    [[gnu::always_inline]] static inline V SignOf(V a)
    {
        const V zero = Broadcast(0.0), one = Broadcast(1.0);
        return a > zero ? one : (a < zero ? -one : zero);
    }

    [[gnu::always_inline]] static inline double SumLanes(V a)
    {
        static_assert(Lanes == 2 || Lanes == 4);
        if constexpr (Lanes == 4)
            return (a[0] + a[1]) + (a[2] + a[3]);
        else
            return a[0] + a[1];
    }

    static bool IsTrianglePrism(const int* faces, int vertexCount, int listLength)
    {
        return listLength == TrianglePrismFaceListLength && vertexCount >= TrianglePrismVertexCount &&
               __builtin_memcmp(faces, PrismList.Entries, sizeof PrismList.Entries) == 0;
    }

    // The prism's faces with their offsets and vertex counts as constants.
    template <int... F>
    [[gnu::always_inline]] static inline void AddPrismFaces(const double* vertices, TState& state,
                                                            std::integer_sequence<int, F...>)
    {
        (AddFace(PrismList.Entries + PrismList.First[F], PrismList.Count[F], vertices, state), ...);
    }

    // The face's normal, then its edges into groups of the batch.
    [[gnu::always_inline]] static inline void AddFace(const int* face, int k, const double* vertices, TState& state)
    {
        const double* p0 = vertices + 3 * face[0];
        double nx = 0, ny = 0, nz = 0;
        const double* pa = vertices + 3 * face[1];
        double ax = pa[0] - p0[0], ay = pa[1] - p0[1], az = pa[2] - p0[2];
        for (int i = 2; i < k; ++i) {
            const double* pb = vertices + 3 * face[i];
            const double bx = pb[0] - p0[0], by = pb[1] - p0[1], bz = pb[2] - p0[2];
            nx += ay * bz - az * by;
            ny += az * bx - ax * bz;
            nz += ax * by - ay * bx;
            ax = bx;
            ay = by;
            az = bz;
        }
        double nn = nx * nx + ny * ny + nz * nz;
        if (!(nn > 0)) nn = PolyhedronEps;  // a face of no area gets the normal 0
        const double length = std::sqrt(nn);
        nx /= length;
        ny /= length;
        nz /= length;

        for (int first = 0; first < k; first += Lanes) {
            if (state.GroupCount == BatchGroups) Flush(state);
            double ax[Lanes], ay[Lanes], az[Lanes], bx[Lanes], by[Lanes], bz[Lanes], weight[Lanes];
            for (int l = 0; l < Lanes; ++l) {
                const bool edge = first + l < k;
                const int j = edge ? first + l : first;
                const double* a = vertices + 3 * face[j];
                const double* b = vertices + 3 * face[j + 1 < k ? j + 1 : 0];
                ax[l] = a[0];
                ay[l] = a[1];
                az[l] = a[2];
                bx[l] = b[0];
                by[l] = b[1];
                bz[l] = b[2];
                weight[l] = edge ? 1.0 : 0.0;
            }
            const V vax = Gather(ax), vay = Gather(ay), vaz = Gather(az);
            TGroup& g = state.Groups[state.GroupCount++];
            g.Rx = vax - state.Px;
            g.Ry = vay - state.Py;
            g.Rz = vaz - state.Pz;
            g.Ex = Gather(bx) - vax;
            g.Ey = Gather(by) - vay;
            g.Ez = Gather(bz) - vaz;
            g.Weight = Gather(weight);
            g.Nx = nx;
            g.Ny = ny;
            g.Nz = nz;
        }
    }

    // The edge steps up to the arguments of the logarithm and the arctangent.
    [[gnu::always_inline]] static inline void EdgeArguments(const TGroup& g, TEdgeTerms& t)
    {
        const V zero = Broadcast(0.0), one = Broadcast(1.0), eps = Broadcast(PolyhedronEps);
        const V nx = Broadcast(g.Nx), ny = Broadcast(g.Ny), nz = Broadcast(g.Nz);
        V lambda2 = g.Ex * g.Ex + g.Ey * g.Ey + g.Ez * g.Ez;
        lambda2 = lambda2 > zero ? lambda2 : eps;
        const V lambda = VM::Sqrt(lambda2);
        const V ex = g.Ex / lambda, ey = g.Ey / lambda, ez = g.Ez / lambda;
        const V mx = ey * nz - ez * ny, my = ez * nx - ex * nz, mz = ex * ny - ey * nx;
        const V h = nx * g.Rx + ny * g.Ry + nz * g.Rz;
        const V s1 = ex * g.Rx + ey * g.Ry + ez * g.Rz;
        const V s2 = s1 + lambda;
        const V c = mx * g.Rx + my * g.Ry + mz * g.Rz;
        const V hp = Abs(h) + eps;
        const V q = hp * hp + c * c;
        const V r1 = VM::Sqrt(s1 * s1 + q), r2 = VM::Sqrt(s2 * s2 + q);
        const V s = r1 + r2;
        const V a1 = r1 + Abs(s1), a2 = r2 + Abs(s2);
        const V sign2 = SignOf(s2);
        // Sign(s1) == Sign(s2), compared on the comparison masks (-1 true, 0 false).
        const Mask same = ((s1 > zero) - (s1 < zero)) == ((s2 > zero) - (s2 < zero));
        // Both forms of the logarithm's argument are computed from operands
        // chosen lane by lane, so no lane divides by an operand it does not use.
        t.Log = (same ? a2 : a2 * a1) / (same ? a1 : q);
        t.LogSign = same ? sign2 : one;
        t.Atan = 2 * c * lambda / (Abs(s - lambda) * (s + lambda) + 2 * s * hp);
        t.C = c;
        t.H = h;
        t.Lambda = lambda;
        t.S1PlusS2 = s1 + s2;
        t.S = s;
        t.Mx = mx;
        t.My = my;
        t.Mz = mz;
    }

    // The edge terms of every group of the batch into the sums.
    [[gnu::always_inline]] static inline void Flush(TState& state)
    {
        const int n = state.GroupCount;
        for (int i = 0; i < n; ++i) EdgeArguments(state.Groups[i], state.Terms[i]);
        for (int i = 0; i < n; ++i) state.Terms[i].Log = VM::Log(state.Terms[i].Log);
        for (int i = 0; i < n; ++i) state.Terms[i].Atan = VM::Atan(state.Terms[i].Atan);

        // The twelve sums in named locals, which the compiler keeps in
        // registers over the batch (an array of them it does not).
        V i0 = state.Sums[0], i1 = state.Sums[1], i2 = state.Sums[2];
        V j00 = state.Sums[3], j01 = state.Sums[4], j02 = state.Sums[5];
        V j10 = state.Sums[6], j11 = state.Sums[7], j12 = state.Sums[8];
        V j20 = state.Sums[9], j21 = state.Sums[10], j22 = state.Sums[11];
        for (int i = 0; i < n; ++i) {
            const TEdgeTerms& t = state.Terms[i];
            const TGroup& g = state.Groups[i];
            const V nx = Broadcast(g.Nx), ny = Broadcast(g.Ny), nz = Broadcast(g.Nz);
            const V lambdaLog = t.LogSign * t.Log;
            const V ah = Abs(t.H);
            const V w = (t.C * lambdaLog - 2 * ah * t.Atan) * g.Weight;
            const V m = (0.5 * ((ah * ah + t.C * t.C) * lambdaLog +
                                0.5 * t.Lambda * (t.S1PlusS2 * t.S1PlusS2 / t.S + t.S))) *
                        g.Weight;
            const V hw = t.H * w;
            const V half = 0.5 * t.H * w;
            const V ux = state.Px * w + t.Mx * m + nx * hw;
            const V uy = state.Py * w + t.My * m + ny * hw;
            const V uz = state.Pz * w + t.Mz * m + nz * hw;
            i0 += nx * w;
            i1 += ny * w;
            i2 += nz * w;
            j00 += nx * ux - half;
            j01 += nx * uy;
            j02 += nx * uz;
            j10 += ny * ux;
            j11 += ny * uy - half;
            j12 += ny * uz;
            j20 += nz * ux;
            j21 += nz * uy;
            j22 += nz * uz - half;
        }
        state.Sums[0] = i0;
        state.Sums[1] = i1;
        state.Sums[2] = i2;
        state.Sums[3] = j00;
        state.Sums[4] = j01;
        state.Sums[5] = j02;
        state.Sums[6] = j10;
        state.Sums[7] = j11;
        state.Sums[8] = j12;
        state.Sums[9] = j20;
        state.Sums[10] = j21;
        state.Sums[11] = j22;
        state.GroupCount = 0;
    }
};

}  // namespace
}  // namespace zones
