#pragma once

#include "model/hotpath/lanes/QuadReach.h"

#include <cstring>

// The test of four pairs apart, written once over a vector type of g++ (two or four doubles) and
// compiled into each width's own file; each expression mirrors PairReach's, operand for operand.

namespace quad_reach {

template <class V> using Mask = decltype(V{} < V{});

template <class V> [[gnu::always_inline]] inline void Store(double *to, const V &v) {
    std::memcpy(to, &v, sizeof v);
}

template <class V> [[gnu::always_inline]] inline V Splat(double value) { return V{} + value; }

// The point an absent lane reads: any point will do, as its outcome is dropped.
alignas(32) inline constexpr double Nowhere[4] = {};

// The points of a quad's lanes, and which lanes are present.
struct Ends {
    const double *a[QuadReach::Width];
    const double *t[QuadReach::Width];
    unsigned present = 0;
};

// The lanes' points from the first count records; inlined with count known, so that a whole quad takes
// no branch. A record's slots are both at least 0 when both ends are balls of the list.
[[gnu::always_inline]] inline Ends FindEnds(const PairRecord *records, int count, BallStore::View balls) {
    Ends ends;
#pragma GCC unroll 4
    for (int l = 0; l < QuadReach::Width; ++l) {
        const PairEnds slots = l < count ? records[l].ends : PairEnds{PairEnds::NoBall, PairEnds::NoBall};
        const bool known = (slots.ball1 | slots.ball2) >= 0;
        ends.present |= static_cast<unsigned>(known) << l;
        ends.a[l] = known ? PointAt(balls, slots.ball1) : Nowhere;
        ends.t[l] = known ? PointAt(balls, slots.ball2) : Nowhere;
    }
    return ends;
}

// The x, y, z and radius of the points of the lanes [lane, lane + width of V).
template <class V> struct Columns {
    V x;
    V y;
    V z;
    V radius;
};

template <class V> [[gnu::always_inline]] inline V Load(const double *from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

// Each point's four doubles loaded at once, the lanes' rows turned into columns.
template <class V>
[[gnu::always_inline]] inline Columns<V> LoadColumns(const double *const *point, int lane) {
    if constexpr (sizeof(V) == 4 * sizeof(double)) {
        const V r0 = Load<V>(point[lane]);
        const V r1 = Load<V>(point[lane + 1]);
        const V r2 = Load<V>(point[lane + 2]);
        const V r3 = Load<V>(point[lane + 3]);
        const V xz01 = __builtin_shufflevector(r0, r1, 0, 4, 2, 6);
        const V yr01 = __builtin_shufflevector(r0, r1, 1, 5, 3, 7);
        const V xz23 = __builtin_shufflevector(r2, r3, 0, 4, 2, 6);
        const V yr23 = __builtin_shufflevector(r2, r3, 1, 5, 3, 7);
        return {
            __builtin_shufflevector(xz01, xz23, 0, 1, 4, 5), __builtin_shufflevector(yr01, yr23, 0, 1, 4, 5),
            __builtin_shufflevector(xz01, xz23, 2, 3, 6, 7), __builtin_shufflevector(yr01, yr23, 2, 3, 6, 7)};
    } else {
        const V xy0 = Load<V>(point[lane]);
        const V zr0 = Load<V>(point[lane] + 2);
        const V xy1 = Load<V>(point[lane + 1]);
        const V zr1 = Load<V>(point[lane + 1] + 2);
        return {__builtin_shufflevector(xy0, xy1, 0, 2), __builtin_shufflevector(xy0, xy1, 1, 3),
                __builtin_shufflevector(zr0, zr1, 0, 2), __builtin_shufflevector(zr0, zr1, 1, 3)};
    }
}

// The lanes [lane, lane + width of V): their reaches stored, and as bits those apart.
template <class V, class Bits, class Root>
[[gnu::always_inline]] inline unsigned Run(const Ends &ends, QuadReach &out, int lane, const Bits &bits,
                                           const Root &root) {
    const Columns<V> a = LoadColumns<V>(ends.a, lane);
    const Columns<V> t = LoadColumns<V>(ends.t, lane);
    const V dx = t.x - a.x;
    const V dy = t.y - a.y;
    const V dz = t.z - a.z;
    const V squared = dx * dx + dy * dy + dz * dz;
    const V reach = a.radius + t.radius;
    Store(&out.squared[lane], squared);
    Store(&out.radiusA[lane], a.radius);
    Store(&out.radiusT[lane], t.radius);
    Store(&out.reach[lane], reach);
    const V clear = reach * reach * Splat<V>(1.0 + PairReach::Margin);
    const V near = reach * reach * Splat<V>(1.0 - PairReach::Margin);
    const V least = Splat<V>(DBL_MIN);
    const Mask<V> surelyTouching = (squared < near) & (near >= least);
    const unsigned apart = bits((squared > clear) & (clear >= least)) << lane;
    const unsigned lanes = ((1u << sizeof(V) / sizeof(double)) - 1) << lane;
    // The root only where the squares left a lane undecided.
    if ((ends.present & lanes & ~(apart | bits(surelyTouching) << lane)) == 0)
        return apart;
    return apart | bits((reach - root(squared) <= V{}) & ~surelyTouching) << lane;
}

// The quad of those points, in lanes of V.
template <class V, class Bits, class Root>
[[gnu::always_inline]] inline void RunEnds(const Ends &ends, QuadReach &out, const Bits &bits,
                                           const Root &root) {
    unsigned apart = 0;
    for (int lane = 0; lane < QuadReach::Width; lane += static_cast<int>(sizeof(V) / sizeof(double)))
        apart |= Run<V>(ends, out, lane, bits, root);
    out.apart = apart & ends.present;
}

// The whole quad, in lanes of V.
template <class V, class Bits, class Root>
[[gnu::always_inline]] inline void RunQuad(const PairRecord *records, int count, BallStore::View balls,
                                           QuadReach &out, const Bits &bits, const Root &root) {
    RunEnds<V>(count == QuadReach::Width ? FindEnds(records, QuadReach::Width, balls)
                                         : FindEnds(records, count, balls),
               out, bits, root);
}

} // namespace quad_reach
