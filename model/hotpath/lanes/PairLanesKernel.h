#pragma once

#include "model/hotpath/BallStore.h"
#include "model/hotpath/ContactStore.h"
#include "model/hotpath/lanes/PairLanes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The lane law, written once over a vector type of g++ (two or four doubles) and compiled into each
// width's own file. Each line mirrors the one-pair law's expression, operand for operand, so that
// every lane rounds as it rounds. The records are read by their fields' offsets, never through a member
// function: no code here is shared between the two files, which differ in the instructions they may use.

namespace pair_lanes {

template <class V> struct Vec {
    V x;
    V y;
    V z;
};

template <class V> using Mask = decltype(V{} < V{});

template <class V> [[gnu::always_inline]] inline V Load(const void *from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

constexpr bool Four(std::size_t bytes) { return bytes == 4 * sizeof(double); }

using Two = double __attribute__((vector_size(2 * sizeof(double))));

// Four rows turned into four columns and back. Four lanes: rows r0..r3 of four doubles give columns
// c0..c3. Two lanes: the halves (r0 first, r1 first, r0 second, r1 second) of two rows give the columns,
// and the columns give the halves so.
template <class V> [[gnu::always_inline]] inline std::array<V, 4> Transpose(const std::array<V, 4> &r) {
    if constexpr (Four(sizeof(V))) {
        const V ac01 = __builtin_shufflevector(r[0], r[1], 0, 4, 2, 6);
        const V bd01 = __builtin_shufflevector(r[0], r[1], 1, 5, 3, 7);
        const V ac23 = __builtin_shufflevector(r[2], r[3], 0, 4, 2, 6);
        const V bd23 = __builtin_shufflevector(r[2], r[3], 1, 5, 3, 7);
        return {__builtin_shufflevector(ac01, ac23, 0, 1, 4, 5), __builtin_shufflevector(bd01, bd23, 0, 1, 4, 5),
                __builtin_shufflevector(ac01, ac23, 2, 3, 6, 7), __builtin_shufflevector(bd01, bd23, 2, 3, 6, 7)};
    } else {
        return {__builtin_shufflevector(r[0], r[1], 0, 2), __builtin_shufflevector(r[0], r[1], 1, 3),
                __builtin_shufflevector(r[2], r[3], 0, 2), __builtin_shufflevector(r[2], r[3], 1, 3)};
    }
}

// Where each vector of a lane's row of four doubles lies: the whole row for four lanes, its halves for two.
template <class V> constexpr std::size_t RowPart(int part) {
    return Four(sizeof(V)) ? 0 : static_cast<std::size_t>(part / 2) * sizeof(V);
}
template <class V> constexpr int RowLane(int part) { return Four(sizeof(V)) ? part : part % 2; }

// Each lane's row of four doubles at row(lane), turned into four columns: column c holds every lane's
// row[c]. Whole rows are read as two or four loads and shuffled, in place of a load for every double;
// a row ends inside its record, and columns no one uses cost nothing.
template <class V, class Row> [[gnu::always_inline]] inline std::array<V, 4> Columns(int lane, const Row &row) {
    std::array<V, 4> rows;
#pragma GCC unroll 4
    for (int part = 0; part < 4; ++part)
        rows[part] = Load<V>(row(lane + RowLane<V>(part)) + RowPart<V>(part));
    return Transpose(rows);
}

// Each lane's row of four doubles at row(lane) set from four columns, as Columns reads it.
template <class V, class Row>
[[gnu::always_inline]] inline void StoreRows(int lane, const Row &row, const std::array<V, 4> &columns) {
    const std::array<V, 4> rows = Transpose(columns);
#pragma GCC unroll 4
    for (int part = 0; part < 4; ++part)
        std::memcpy(row(lane + RowLane<V>(part)) + RowPart<V>(part), &rows[part], sizeof(V));
}

// Each lane's double at at(lane) set from its lane of v.
template <class V, class At> [[gnu::always_inline]] inline void StoreLanes(int lane, const At &at, const V &v) {
#pragma GCC unroll 4
    for (int l = 0; l < static_cast<int>(sizeof(V) / sizeof(double)); ++l) {
        const double value = v[l];
        std::memcpy(at(lane + l), &value, sizeof value);
    }
}

// The same for rows of two doubles.
template <class V, class Row> [[gnu::always_inline]] inline std::array<V, 2> Columns2(int lane, const Row &row) {
    if constexpr (Four(sizeof(V))) {
        const V r02 = __builtin_shufflevector(Load<Two>(row(lane)), Load<Two>(row(lane + 2)), 0, 1, 2, 3);
        const V r13 = __builtin_shufflevector(Load<Two>(row(lane + 1)), Load<Two>(row(lane + 3)), 0, 1, 2, 3);
        return {__builtin_shufflevector(r02, r13, 0, 4, 2, 6), __builtin_shufflevector(r02, r13, 1, 5, 3, 7)};
    } else {
        const V r0 = Load<V>(row(lane));
        const V r1 = Load<V>(row(lane + 1));
        return {__builtin_shufflevector(r0, r1, 0, 2), __builtin_shufflevector(r0, r1, 1, 3)};
    }
}

// The field at offset `at` of a record, as the start of a row.
template <class Record> [[gnu::always_inline]] inline const char *Field(const Record &record, std::size_t at) {
    return reinterpret_cast<const char *>(&record) + at;
}

template <class V> [[gnu::always_inline]] inline auto Vector3(const std::array<V, 4> &columns) {
    return Vec<V>{columns[0], columns[1], columns[2]};
}

// The lanes [lane, lane + width of V) of a value that read takes from each lane's records.
template <class V, class Read> [[gnu::always_inline]] inline V Gather(int lane, const Read &read) {
    if constexpr (Four(sizeof(V)))
        return V{read(lane), read(lane + 1), read(lane + 2), read(lane + 3)};
    else
        return V{read(lane), read(lane + 1)};
}

template <class V> [[gnu::always_inline]] inline void Store(double *to, const V &v) {
    std::memcpy(to, &v, sizeof v);
}

template <class V> [[gnu::always_inline]] inline V Splat(double value) { return V{} + value; }

template <class V> [[gnu::always_inline]] inline void Store3(PairLanes::Axes &to, int lane, const Vec<V> &v) {
    Store(&to[0][lane], v.x);
    Store(&to[1][lane], v.y);
    Store(&to[2][lane], v.z);
}

template <class V> [[gnu::always_inline]] inline Vec<V> operator+(const Vec<V> &a, const Vec<V> &b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class V> [[gnu::always_inline]] inline Vec<V> operator-(const Vec<V> &a, const Vec<V> &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
// The vector's components times the factor, in that operand order.
template <class V> [[gnu::always_inline]] inline Vec<V> Scale(const Vec<V> &a, const V &f) {
    return {a.x * f, a.y * f, a.z * f};
}
template <class V> [[gnu::always_inline]] inline V Dot(const Vec<V> &a, const Vec<V> &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class V> [[gnu::always_inline]] inline Vec<V> Cross(const Vec<V> &a, const Vec<V> &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class V>
[[gnu::always_inline]] inline Vec<V> Select(const Mask<V> &m, const Vec<V> &a, const Vec<V> &b) {
    return {m ? a.x : b.x, m ? a.y : b.y, m ? a.z : b.z};
}
// v over its length; a vector of length 0 unchanged.
template <class V, class Root> [[gnu::always_inline]] inline Vec<V> Unit(const Vec<V> &v, Root root) {
    const V length = root(Dot(v, v));
    return Select<V>(length != V{}, Scale(v, Splat<V>(1.0) / length), v);
}
// The magnitudes of the force's components on the free axes of the balls whose fixity words (kind, then
// the axes' fixities, one byte each) are given, +0 on their fixed axes: the terms of the balls' force
// scales, so that taking them needs no branch on the fixities.
template <class V> [[gnu::always_inline]] inline Vec<V> FreeMagnitudes(const V &fixities, const Vec<V> &force) {
    using Bits = Mask<V>;
    const Bits word = (Bits)fixities;
    const auto free = [&](int axis) { return ((word >> (8 * (axis + 1))) & 0xff) != 1; };
    const auto magnitude = [](const V &v, const Bits &keep) { return (V)((Bits)v & keep & INT64_MAX); };
    return {magnitude(force.x, free(0)), magnitude(force.y, free(1)), magnitude(force.z, free(2))};
}

// max(force, 0) where the clamp is on: the greater, or the force when neither is.
template <class V> [[gnu::always_inline]] inline V ClampTension(const V &force, const Mask<V> &clamp) {
    return (clamp & (force < V{})) ? V{} : force;
}

// A ball's spin: x and y as rows of two, z on its own (a row of four would end in the force, which the
// batch before may just have written).
template <class V, class Ball> [[gnu::always_inline]] inline Vec<V> Spin(int lane, const Ball &ball) {
    const std::array<V, 2> xy =
        Columns2<V>(lane, [&](int l) { return Field(ball(l), offsetof(BallHotRecord, spin)); });
    return {xy[0], xy[1], Gather<V>(lane, [&](int l) { return ball(l).spin.z; })};
}

// The rows the lanes read lie inside their records, and the fields they take in columns follow each
// other as the columns say.
static_assert(offsetof(BallHotRecord, position) + 3 * sizeof(double) == offsetof(BallHotRecord, radius) &&
              offsetof(BallHotRecord, velocity) + 3 * sizeof(double) == offsetof(BallHotRecord, kind) &&
              offsetof(BallHotRecord, velocityFixed) == offsetof(BallHotRecord, kind) + 1);
static_assert(offsetof(StateRecord, shearForce) + 3 * sizeof(double) == offsetof(StateRecord, normal) &&
              offsetof(StateRecord, normal) + 3 * sizeof(double) == offsetof(StateRecord, point) &&
              offsetof(StateRecord, point) + 3 * sizeof(double) <= sizeof(StateRecord));
static_assert(offsetof(PropertySet, ks) == 8 && offsetof(PropertySet, friction) == 16 &&
              offsetof(PropertySet, normalDampingCoeff) == 24 && offsetof(PropertySet, shearDampingCoeff) == 32 &&
              offsetof(PropertySet, dampingMode) == 40 && offsetof(PropertySet, normalNoTension) == 44 &&
              sizeof(PropertySet) == 48);

// The law in the lanes [lane, lane + width of V).
template <class V, class Root> [[gnu::always_inline]] inline void Run(PairLanes &p, int lane, Root root) {
    const double dt = p.timestep;
    const V dtV = Splat<V>(dt);
    const auto a = [&](int l) -> const BallHotRecord & { return *p.a[l]; };
    const auto t = [&](int l) -> const BallHotRecord & { return *p.t[l]; };
    const auto record = [&](int l) -> const StateRecord & { return *p.state[l]; };
    const auto set = [&](int l) -> const PropertySet & { return *p.properties[l]; };
    const auto rows = [&](const auto &of, std::size_t at) {
        return Columns<V>(lane, [&](int l) { return Field(of(l), at); });
    };
    // The position's row ends with the radius.
    const std::array<V, 4> pointA = rows(a, offsetof(BallHotRecord, position));
    const std::array<V, 4> pointT = rows(t, offsetof(BallHotRecord, position));
    const Vec<V> positionA = Vector3(pointA);
    const Vec<V> positionT = Vector3(pointT);
    // The velocity's row ends with the kind and fixities.
    const std::array<V, 4> motionA = rows(a, offsetof(BallHotRecord, velocity));
    const std::array<V, 4> motionT = rows(t, offsetof(BallHotRecord, velocity));
    const Vec<V> velocityA = Vector3(motionA);
    const Vec<V> velocityT = Vector3(motionT);
    const V radiusA = pointA[3];
    const V radiusT = pointT[3];
    const V distance = root(Load<V>(&p.squared[lane]));
    const V overlap = (radiusA + radiusT) - distance;

    // The pair's motion.
    const Vec<V> normal = Scale(positionT - positionA, Splat<V>(1.0) / distance);
    const V half = Splat<V>(0.5 * dt);
    const Vec<V> nh = Unit((positionT - Scale(velocityT, half)) - (positionA - Scale(velocityA, half)), root);
    const Vec<V> relative = velocityT - velocityA;
    const Vec<V> normalTurn = Cross(Vector3(rows(record, offsetof(StateRecord, normal))), normal);
    const V lengthA = radiusA - overlap / Splat<V>(2.0);
    const V lengthT = radiusT - overlap / Splat<V>(2.0);
    const V normalVelocity = Dot(relative, nh);
    const Vec<V> spinA = Spin<V>(lane, a);
    const Vec<V> spinT = Spin<V>(lane, t);
    const Vec<V> shearVelocity = ((relative - Scale(nh, normalVelocity)) - Cross(spinT, Scale(nh, lengthT))) -
                                 Cross(spinA, Scale(nh, lengthA));
    const Vec<V> twist = Scale(nh, (Dot(spinA + spinT, nh) * dtV) * Splat<V>(0.5));
    const Vec<V> lastShear = Vector3(rows(record, offsetof(StateRecord, shearForce)));
    const Vec<V> f1 = lastShear + Cross(normalTurn, lastShear);
    const Vec<V> carried = f1 + Cross(twist, f1);
    // Stored as soon as they are known, so that they need no registers through the rest of the law.
    Store3(p.carriedShear, lane, carried);
    Store3(p.shearVelocity, lane, shearVelocity);

    // The law: the spring forces, the damping of mode 1, the slip, the damping of mode 0.
    const std::array<V, 4> springs = rows(set, offsetof(PropertySet, kn));
    const V kn = springs[0];
    const V ks = springs[1];
    const V friction = springs[2];
    const V normalDamping = springs[3];
    const std::array<V, 2> modes =
        Columns2<V>(lane, [&](int l) { return Field(set(l), offsetof(PropertySet, shearDampingCoeff)); });
    const V shearDamping = modes[0];
    // The damping mode's int32 and the no-tension byte after it.
    const Mask<V> modeWord = (Mask<V>)modes[1];
    const Mask<V> mode = modeWord & 0xffffffff;
    const Mask<V> mode0 = mode == 0;
    const Mask<V> mode1 = mode == 1;
    // The bond and the parallel bond that would lift the clamp are absent here.
    const Mask<V> clamp = (((modeWord >> 32) & 0xff) == 1) & (normalDamping != V{});
    const Vec<V> spring = carried - Scale(shearVelocity, ks * dtV);
    const Vec<V> viscous = Scale(shearVelocity, shearDamping);
    V normalForce = overlap * kn;
    normalForce = mode1 ? ClampTension(normalForce - normalVelocity * normalDamping, clamp) : normalForce;
    Vec<V> applied = Select<V>(mode1, spring - viscous, spring);
    const V limit = friction * normalForce;
    const V shear = root(Dot(applied, applied));
    const Mask<V> slip = shear > limit;
    const V ratio = limit / shear;
    const Vec<V> slid1 = Scale(applied, ratio);
    applied = Select<V>(slip & mode1, slid1, applied);
    const Vec<V> shearForce =
        Select<V>(slip, Select<V>(mode1, slid1 + viscous, Scale(spring, ratio)), spring);
    normalForce = mode0 ? ClampTension(normalForce - normalVelocity * normalDamping, clamp) : normalForce;
    applied = Select<V>(mode0, Select<V>(slip, shearForce, shearForce - viscous), applied);

    const Vec<V> force = Scale(normal, normalForce) + applied;
    const Vec<V> none{V{}, V{}, V{}};
    // The arms are made here, where they are used, so that they hold no registers through the law.
    const Vec<V> armA = Scale(normal, lengthA);
    const Vec<V> armT = Scale(normal, lengthT);
    const Vec<V> point = positionA + armA;
    // The state records, as rows: shear force and the normal's x, the normal's y and z and the point's x
    // and y; then the point's z and the normal force. A lane left over repeats the first pair and writes
    // its record again with the same bits. The records' addresses are read once: a store into a record
    // might, for all the compiler knows, change them.
    char *const records[PairLanes::Width] = {reinterpret_cast<char *>(p.state[0]),
                                             reinterpret_cast<char *>(p.state[1]),
                                             reinterpret_cast<char *>(p.state[2]),
                                             reinterpret_cast<char *>(p.state[3])};
    const auto state = [&records](std::size_t at) { return [&records, at](int l) { return records[l] + at; }; };
    StoreRows<V>(lane, state(offsetof(StateRecord, shearForce)), {shearForce.x, shearForce.y, shearForce.z, normal.x});
    StoreRows<V>(lane, state(offsetof(StateRecord, normal) + sizeof(double)), {normal.y, normal.z, point.x, point.y});
    StoreLanes(lane, state(offsetof(StateRecord, point) + 2 * sizeof(double)), point.z);
    StoreLanes(lane, state(offsetof(StateRecord, normalForce)), normalForce);
    Store3(p.force, lane, force);
    Store3(p.momentA, lane, Cross(armA, force) + none);
    Store3(p.momentT, lane, Cross(armT, force) - none);
    Store3(p.scaleA, lane, FreeMagnitudes(motionA[3], force));
    Store3(p.scaleT, lane, FreeMagnitudes(motionT[3], force));
}

} // namespace pair_lanes
