#pragma once

#include "model/hotpath/BallStore.h"
#include "model/hotpath/lanes/MotionLanes.h"

#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

// The law of motion in lanes, written once over a vector type of g++ (two or four doubles) and compiled
// into each width's own file. Each expression mirrors the one-ball law's, operand for operand; a fixed
// axis keeps its old value by a blend, which keeps every bit (also of -0.0 and NaN). The records are read
// as rows of four doubles turned into columns, never through a member function: no code here is shared
// between the two files, which differ in the instructions they may use.

namespace motion_lanes {

template <class V> using Mask = decltype(V{} < V{});

template <class V> constexpr int LanesOf = static_cast<int>(sizeof(V) / sizeof(double));

template <class V> [[gnu::always_inline]] inline V Load(const void *from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class V> [[gnu::always_inline]] inline void Store(void *to, const V &v) {
    std::memcpy(to, &v, sizeof v);
}

// Every lane the value's bits (an add to a zero vector would turn -0.0 into +0.0).
template <class V> [[gnu::always_inline]] inline V Splat(double value) {
    if constexpr (LanesOf<V> == 4)
        return V{value, value, value, value};
    else
        return V{value, value};
}

// std::fabs on each lane: the sign bit cleared.
template <class V> [[gnu::always_inline]] inline V Abs(V v) {
    return reinterpret_cast<V>(reinterpret_cast<Mask<V>>(v) & (Mask<V>{} + INT64_MAX));
}

// The lanes' rows of four doubles at a place, as columns.
template <class V> struct Rows { V c[4]; };

[[gnu::always_inline]] inline const char *At(const void *base, std::size_t offset) {
    return static_cast<const char *>(base) + offset;
}

// A 4 x 4 transpose (each vector of four lanes), or two 2 x 2 ones for each half of the rows (two lanes);
// the same shuffles turn rows into columns and columns back into rows.
template <class V> [[gnu::always_inline]] inline Rows<V> Transpose(const Rows<V> &r) {
    if constexpr (LanesOf<V> == 4) {
        const V xz01 = __builtin_shufflevector(r.c[0], r.c[1], 0, 4, 2, 6);
        const V yr01 = __builtin_shufflevector(r.c[0], r.c[1], 1, 5, 3, 7);
        const V xz23 = __builtin_shufflevector(r.c[2], r.c[3], 0, 4, 2, 6);
        const V yr23 = __builtin_shufflevector(r.c[2], r.c[3], 1, 5, 3, 7);
        return {{__builtin_shufflevector(xz01, xz23, 0, 1, 4, 5),
                 __builtin_shufflevector(yr01, yr23, 0, 1, 4, 5),
                 __builtin_shufflevector(xz01, xz23, 2, 3, 6, 7),
                 __builtin_shufflevector(yr01, yr23, 2, 3, 6, 7)}};
    } else {
        // r.c holds the low halves of rows 0 and 1, then their high halves.
        return {{__builtin_shufflevector(r.c[0], r.c[1], 0, 2), __builtin_shufflevector(r.c[0], r.c[1], 1, 3),
                 __builtin_shufflevector(r.c[2], r.c[3], 0, 2),
                 __builtin_shufflevector(r.c[2], r.c[3], 1, 3)}};
    }
}

// The four doubles at offset in the lanes [lane, lane + width of V) of the bases, as columns.
template <class V, class T>
[[gnu::always_inline]] inline Rows<V> LoadRows(T *const *bases, int lane, std::size_t offset) {
    if constexpr (LanesOf<V> == 4)
        return Transpose<V>({{Load<V>(At(bases[lane], offset)), Load<V>(At(bases[lane + 1], offset)),
                              Load<V>(At(bases[lane + 2], offset)), Load<V>(At(bases[lane + 3], offset))}});
    else
        return Transpose<V>(
            {{Load<V>(At(bases[lane], offset)), Load<V>(At(bases[lane + 1], offset)),
              Load<V>(At(bases[lane], offset + 16)), Load<V>(At(bases[lane + 1], offset + 16))}});
}

// The columns back as rows of four doubles at offset, in the first n lanes from lane (n at least 1).
template <class V>
[[gnu::always_inline]] inline void StoreRows(BallHotRecord *const *records, int lane, int n,
                                             std::size_t offset, const Rows<V> &columns) {
    const Rows<V> rows = Transpose(columns);
    const auto to = [&](int l) { return reinterpret_cast<char *>(records[lane + l]) + offset; };
    if constexpr (LanesOf<V> == 4) {
        Store(to(0), rows.c[0]);
        if (n > 1)
            Store(to(1), rows.c[1]);
        if (n > 2)
            Store(to(2), rows.c[2]);
        if (n > 3)
            Store(to(3), rows.c[3]);
    } else {
        Store(to(0), rows.c[0]);
        Store(to(0) + 16, rows.c[2]);
        if (n > 1) {
            Store(to(1), rows.c[1]);
            Store(to(1) + 16, rows.c[3]);
        }
    }
}

// 32 bytes of zeros at offset in the first n lanes from lane (n at least 1).
template <class V>
[[gnu::always_inline]] inline void ZeroRows(BallHotRecord *const *records, int lane, int n,
                                            std::size_t offset) {
    const V zero{};
#pragma GCC unroll 4
    for (int l = 0; l < LanesOf<V>; ++l) {
        if (l >= n)
            break;
        char *to = reinterpret_cast<char *>(records[lane + l]) + offset;
#pragma GCC unroll 2
        for (std::size_t at = 0; at < 32; at += sizeof(V))
            Store(to + at, zero);
    }
}

// One double at offset in each lane's record.
template <class V>
[[gnu::always_inline]] inline V LoadColumn(BallHotRecord *const *records, int lane, std::size_t offset) {
    const auto read = [&](int l) {
        double value;
        std::memcpy(&value, At(records[l], offset), sizeof value);
        return value;
    };
    if constexpr (LanesOf<V> == 4)
        return V{read(lane), read(lane + 1), read(lane + 2), read(lane + 3)};
    else
        return V{read(lane), read(lane + 1)};
}

// The lanes whose flag byte at place `byte` of the record's word of kind and fixities is not 1: a free
// axis.
template <class V> [[gnu::always_inline]] inline Mask<V> NotOne(const Mask<V> &word, int byte) {
    const int64_t field = int64_t{0xff} << (8 * byte);
    const int64_t one = int64_t{1} << (8 * byte);
    return (word & field) != one;
}

// DampedUpdate in lanes.
template <class V> [[gnu::always_inline]] inline V Damped(V old, V increment, V damping) {
    const V zero{};
    const V undamped = old + increment;
    const V sign = old < zero ? Splat<V>(-1.0) : Splat<V>(1.0);
    const V damped = undamped - damping * sign * Abs(increment);
    return damped * old > zero ? damped : undamped;
}

template <class V> struct Loads {
    V applied[3];
    V extra[3];
    V moment[3];
};

template <class V, bool AnyLoads>
[[gnu::always_inline]] inline Loads<V> LoadLoads(const double *const *loads) {
    if constexpr (!AnyLoads) {
        return Loads<V>{};
    } else {
        const Rows<V> first = LoadRows<V>(loads, 0, 0);   // applied x, y, z, extra x
        const Rows<V> second = LoadRows<V>(loads, 0, 32); // extra y, z, moment x, y
        V last;
        if constexpr (LanesOf<V> == 4)
            last = V{loads[0][8], loads[1][8], loads[2][8], loads[3][8]};
        else
            last = V{loads[0][8], loads[1][8]};
        return Loads<V>{{first.c[0], first.c[1], first.c[2]},
                        {first.c[3], second.c[0], second.c[1]},
                        {second.c[2], second.c[3], last}};
    }
}

// The lanes [lane, lane + width of V), whose records and loads begin at records and loadsAt; bits(mask)
// gives a mask's lanes as bits.
template <class V, bool AnyLoads, bool AnyFixed, class Bits>
[[gnu::always_inline]] inline void RunLanes(MotionLanes &m, BallHotRecord *const *records,
                                            const double *const *loadsAt, int lane, const Bits &bits) {
    using R = BallHotRecord;
    static_assert(offsetof(R, radius) == offsetof(R, position) + 24 &&
                  offsetof(R, kind) == offsetof(R, velocity) + 24 &&
                  offsetof(R, velocityFixed) == offsetof(R, kind) + 1 &&
                  offsetof(R, spinFixed) == offsetof(R, kind) + 4 &&
                  offsetof(R, force) == offsetof(R, spin) + 24 &&
                  offsetof(R, forceScale) == offsetof(R, force) + 24 &&
                  offsetof(R, scaledMass) == offsetof(R, forceScale) + 8 &&
                  offsetof(R, mapShift) == offsetof(R, moment) + 24 &&
                  offsetof(R, scaledInertia) == offsetof(R, mapShift) + 24 &&
                  offsetof(R, damping) == offsetof(R, scaledInertia) + 8 &&
                  offsetof(R, stiffnessSum) == offsetof(R, displacement) + 24);
    MotionLanesForces &kept = m.Kept();
    const int first = lane;
    const int width = LanesOf<V>;
    const Loads<V> loads = LoadLoads<V, AnyLoads>(loadsAt);
    // Each row: four doubles of the record, by lane; loaded where first used, to keep few registers busy.
    const Rows<V> motion = LoadRows<V>(records, 0, offsetof(R, velocity)); // x, y, z, flags
    const Rows<V> sums = LoadRows<V>(records, 0, offsetof(R, force) + 8);  // force y, z, scale, scaled mass
    const Rows<V> turn = LoadRows<V>(records, 0, offsetof(R, spin));       // x, y, z, force x
    const Rows<V> shift = LoadRows<V>(records, 0, offsetof(R, mapShift) + 8); // shift y, z, inertia, damping
    const V mass = LoadColumn<V>(records, 0, offsetof(R, mass));
    const Mask<V> word = reinterpret_cast<Mask<V>>(motion.c[3]);
    // Whether the flag byte at place `byte` of the word leaves its axis free; every axis is where no
    // lane has a fixity byte set.
    const auto free = [&](int byte) {
        if constexpr (AnyFixed)
            return NotOne<V>(word, byte);
        else
            return ~Mask<V>{};
    };
    const V dt = Splat<V>(m.timestep);
    const V scaledMass = sums.c[3];
    const V damping = shift.c[3];
    const V force[3] = {turn.c[3], sums.c[0], sums.c[1]};
    V velocity[3] = {motion.c[0], motion.c[1], motion.c[2]};
    V forceScale = sums.c[2];
    V ratioUnbalanced{};
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis) {
        const Mask<V> isFree = free(1 + axis);
        const V gravityForce = Splat<V>(m.gravity[axis]) * mass;
        // Without loads, adding the second +0 gives the first's bits: one add of the two.
        const V total = AnyLoads ? force[axis] + loads.applied[axis] + loads.extra[axis] + gravityForce
                                 : (force[axis] + V{}) + gravityForce;
        const V a = total / scaledMass;
        velocity[axis] = isFree ? Damped(velocity[axis], dt * a, damping) : velocity[axis];
        Store(&m.unbalanced[axis][first], Abs(scaledMass * a));
        // Without loads the term is (+0 + |g m|) + +0, which is |g m| (never -0).
        const V scaleTerm = AnyLoads ? Abs(loads.applied[axis]) + Abs(gravityForce) + Abs(loads.extra[axis])
                                     : Abs(gravityForce);
        forceScale = isFree ? forceScale + scaleTerm : forceScale;
        // The ratio terms read the force as the step leaves it, unchanged.
        const V term = Abs(Splat<V>(m.ratioGravity[axis]) * mass + loads.applied[axis] + force[axis]);
        ratioUnbalanced = isFree ? ratioUnbalanced + term : ratioUnbalanced;
        m.free[axis] |= bits(isFree) << first;
        Store(&kept.force[axis][first], force[axis]);
    }
    Store(&kept.forceScale[first], forceScale);
    Store(&m.ratioUnbalanced[first], ratioUnbalanced);
    Store(&m.ratio[first],
          forceScale > Splat<V>(MotionLanes::SmallForceScale) ? ratioUnbalanced / forceScale : V{});

    // The turn, before the place: the spin row and the moment are then done with but for three values.
    const Rows<V> moment = LoadRows<V>(records, 0, offsetof(R, moment)); // x, y, z, shift x
    const V scaledInertia = shift.c[2];
    V spin[3] = {turn.c[0], turn.c[1], turn.c[2]};
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis) {
        const V turned =
            Damped(spin[axis], (loads.moment[axis] + moment.c[axis]) / scaledInertia * dt, damping);
        spin[axis] = free(4 + axis) ? turned : spin[axis];
    }

    const Rows<V> place = LoadRows<V>(records, 0, offsetof(R, position));     // x, y, z, radius
    const Rows<V> moved = LoadRows<V>(records, 0, offsetof(R, displacement)); // x, y, z, stiffness sum x
    V position[3] = {place.c[0], place.c[1], place.c[2]};
    V displacement[3] = {moved.c[0], moved.c[1], moved.c[2]};
    V mapShift[3] = {moment.c[3], shift.c[0], shift.c[1]};
    const V tolerance = Splat<V>(m.tolerance);
    Mask<V> reached{};
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis) {
        const V dx = dt * velocity[axis];
        position[axis] += dx;
        displacement[axis] += dx;
        mapShift[axis] += dx;
        reached |= Abs(mapShift[axis]) >= tolerance;
    }
    // The velocity went into the position by a finite step above 0, so the new position and spin hold
    // every new value: their sum is finite when all are, and where it is not (or overflowed) each lane is
    // looked at on its own.
    const V sum = ((position[0] + position[1]) + (position[2] + spin[0])) + (spin[1] + spin[2]);
    if (bits((sum - sum) != V{}) != 0) [[unlikely]] {
        const V largest = Splat<V>(std::numeric_limits<double>::max());
        Mask<V> stuck{};
#pragma GCC unroll 3
        for (int axis = 0; axis < 3; ++axis)
            stuck |= ~(Abs(position[axis]) <= largest) | ~(Abs(spin[axis]) <= largest);
        const V oldShift[3] = {moment.c[3], shift.c[0], shift.c[1]};
#pragma GCC unroll 3
        for (int axis = 0; axis < 3; ++axis) {
            velocity[axis] = stuck ? motion.c[axis] : velocity[axis];
            spin[axis] = stuck ? turn.c[axis] : spin[axis];
            position[axis] = stuck ? place.c[axis] : position[axis];
            displacement[axis] = stuck ? moved.c[axis] : displacement[axis];
            mapShift[axis] = stuck ? oldShift[axis] : mapShift[axis];
            m.free[axis] &= ~(bits(stuck) << first);
        }
        reached &= ~stuck;
        m.stuck |= bits(stuck) << first;
    }
    const unsigned remap = bits(reached) << first;
    m.remap |= remap;
    if (m.stopAtRemap && remap != 0 && first + __builtin_ctz(remap >> first) < m.committed)
        m.committed = first + __builtin_ctz(remap >> first);
    const int n = m.committed - first < 0 ? 0 : (m.committed - first > width ? width : m.committed - first);
    if (n == 0)
        return;
    const V zero{};
    // The rows back, into every lane (full) or the first n: with every lane the stores take no test.
    const auto commit = [&](auto full) {
        const int count = full ? width : n;
        StoreRows<V>(records, 0, count, offsetof(R, position),
                     {{position[0], position[1], position[2], place.c[3]}});
        StoreRows<V>(records, 0, count, offsetof(R, velocity),
                     {{velocity[0], velocity[1], velocity[2], motion.c[3]}});
        StoreRows<V>(records, 0, count, offsetof(R, displacement),
                     {{displacement[0], displacement[1], displacement[2], moved.c[3]}});
        // The moment and the map shift's x as zeros, then the map shift and the unchanged inertia over
        // them; the damping is left as it is.
        ZeroRows<V>(records, 0, count, offsetof(R, moment));
        StoreRows<V>(records, 0, count, offsetof(R, mapShift),
                     {{mapShift[0], mapShift[1], mapShift[2], scaledInertia}});
        // The spin, then the force and the force scale as zeros (over the row's last column); the scaled
        // mass is left as it is.
        StoreRows<V>(records, 0, count, offsetof(R, spin), {{spin[0], spin[1], spin[2], zero}});
        ZeroRows<V>(records, 0, count, offsetof(R, force));
    };
    if (n == width)
        commit(std::true_type{});
    else
        commit(std::false_type{});
}

// A pointer the caller has just stored, read on its own: g++ would read the lanes' four as one vector,
// a load no narrower store can forward to, which waits until every one of them has reached the cache.
template <class T> [[gnu::always_inline]] inline T *ReadApart(T *const &at) {
    T *pointer = at;
    asm("" : "+r"(pointer));
    return pointer;
}

// Every lane, in lanes of V. A lane past the count reads the last ball's record and writes none.
template <class V, class Bits> [[gnu::always_inline]] inline void Run(MotionLanes &m, const Bits &bits) {
    // The records and loads held apart from the lanes, which the stores to the outputs might change.
    BallHotRecord *records[MotionLanes::Width];
    const double *loads[MotionLanes::Width];
#pragma GCC unroll 4
    for (int l = 0; l < MotionLanes::Width; ++l) {
        records[l] = ReadApart(m.records[l]);
        loads[l] = ReadApart(m.loads[l]);
    }
#pragma GCC unroll 4
    for (int l = 1; l < MotionLanes::Width; ++l)
        if (l >= m.count) {
            records[l] = records[l - 1];
            loads[l] = loads[l - 1];
        }
    m.committed = m.count;
    m.remap = 0;
    m.stuck = 0;
    m.free[0] = m.free[1] = m.free[2] = 0;
    // The six fixity bytes of the word that begins with the kind: almost every ball has none set.
    constexpr uint64_t FixityBytes = 0x00ffffffffffff00;
    uint64_t fixities = 0;
#pragma GCC unroll 4
    for (int l = 0; l < MotionLanes::Width; ++l) {
        uint64_t word;
        std::memcpy(&word, &records[l]->kind, sizeof word);
        fixities |= word;
    }
    const bool anyFixed = (fixities & FixityBytes) != 0;
    for (int lane = 0; lane < MotionLanes::Width; lane += LanesOf<V>) {
        BallHotRecord *const *at = records + lane;
        const double *const *loadsAt = loads + lane;
        if (m.anyLoads)
            anyFixed ? RunLanes<V, true, true>(m, at, loadsAt, lane, bits)
                     : RunLanes<V, true, false>(m, at, loadsAt, lane, bits);
        else
            anyFixed ? RunLanes<V, false, true>(m, at, loadsAt, lane, bits)
                     : RunLanes<V, false, false>(m, at, loadsAt, lane, bits);
    }
    m.remap &= (1u << m.count) - 1;
    m.stuck &= (1u << m.count) - 1;
}

} // namespace motion_lanes
