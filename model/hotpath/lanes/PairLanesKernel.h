#pragma once

#include "model/hotpath/BallStore.h"
#include "model/hotpath/ContactStore.h"
#include "model/hotpath/lanes/PairLanes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The lane law, written once over a vector type of g++ (two or four doubles) and compiled into each
// width's own file. Each line mirrors the one-pair law's expression, operand for operand, so that
// every lane rounds as it rounds. The records are read field by field, never through a member
// function: no code here is shared between the two files, which differ in the instructions they may use.

namespace pair_lanes {

template <class V> struct Vec {
    V x;
    V y;
    V z;
};

template <class V> using Mask = decltype(V{} < V{});

template <class V> [[gnu::always_inline]] inline V Load(const double *from) {
    V v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

constexpr bool Four(std::size_t bytes) { return bytes == 4 * sizeof(double); }

// The lanes [lane, lane + width of V) of a value that read takes from each lane's records.
template <class V, class Read> [[gnu::always_inline]] inline V Gather(int lane, const Read &read) {
    if constexpr (Four(sizeof(V)))
        return V{read(lane), read(lane + 1), read(lane + 2), read(lane + 3)};
    else
        return V{read(lane), read(lane + 1)};
}

template <class V, class Test> [[gnu::always_inline]] inline Mask<V> GatherMask(int lane, const Test &test) {
    const auto bits = [&](int l) { return test(l) ? -1LL : 0LL; };
    if constexpr (Four(sizeof(V)))
        return Mask<V>{bits(lane), bits(lane + 1), bits(lane + 2), bits(lane + 3)};
    else
        return Mask<V>{bits(lane), bits(lane + 1)};
}

template <class V> [[gnu::always_inline]] inline void Store(double *to, const V &v) {
    std::memcpy(to, &v, sizeof v);
}

template <class V> [[gnu::always_inline]] inline V Splat(double value) { return V{} + value; }

template <class V, class Read> [[gnu::always_inline]] inline Vec<V> Gather3(int lane, const Read &read) {
    return {Gather<V>(lane, [&](int l) { return read(l).x; }),
            Gather<V>(lane, [&](int l) { return read(l).y; }),
            Gather<V>(lane, [&](int l) { return read(l).z; })};
}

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
// The magnitudes of the force's components on the free axes of the balls read gives, +0 on their fixed
// axes: the terms of the balls' force scales, so that taking them needs no branch on the fixities.
template <class V, class Read>
[[gnu::always_inline]] inline Vec<V> FreeMagnitudes(int lane, const Read &read, const Vec<V> &force) {
    using Bits = Mask<V>;
    // The record's kind and fixities as one word: byte 1 + i the fixity of axis i.
    static_assert(offsetof(BallHotRecord, velocityFixed) == offsetof(BallHotRecord, kind) + 1 &&
                  offsetof(BallHotRecord, loads) == offsetof(BallHotRecord, kind) + 7);
    const Bits word = Gather<Bits>(lane, [&](int l) {
        long long bytes;
        std::memcpy(&bytes, reinterpret_cast<const char *>(&read(l)) + offsetof(BallHotRecord, kind), sizeof bytes);
        return bytes;
    });
    const auto free = [&](int axis) { return ((word >> (8 * (axis + 1))) & 0xff) != 1; };
    const auto magnitude = [](const V &v, const Bits &keep) { return (V)((Bits)v & keep & INT64_MAX); };
    return {magnitude(force.x, free(0)), magnitude(force.y, free(1)), magnitude(force.z, free(2))};
}

// max(force, 0) where the clamp is on: the greater, or the force when neither is.
template <class V> [[gnu::always_inline]] inline V ClampTension(const V &force, const Mask<V> &clamp) {
    return (clamp & (force < V{})) ? V{} : force;
}

// The law in the lanes [lane, lane + width of V).
template <class V, class Root> [[gnu::always_inline]] inline void Run(PairLanes &p, int lane, Root root) {
    const double dt = p.timestep;
    const V dtV = Splat<V>(dt);
    const auto a = [&](int l) -> const BallHotRecord & { return *p.a[l]; };
    const auto t = [&](int l) -> const BallHotRecord & { return *p.t[l]; };
    const auto record = [&](int l) -> const StateRecord & { return *p.state[l]; };
    const auto set = [&](int l) -> const PropertySet & { return *p.properties[l]; };
    const Vec<V> positionA = Gather3<V>(lane, [&](int l) -> const Vector3D & { return a(l).position; });
    const Vec<V> positionT = Gather3<V>(lane, [&](int l) -> const Vector3D & { return t(l).position; });
    const Vec<V> velocityA = Gather3<V>(lane, [&](int l) -> const Vector3D & { return a(l).velocity; });
    const Vec<V> velocityT = Gather3<V>(lane, [&](int l) -> const Vector3D & { return t(l).velocity; });
    const V radiusA = Load<V>(&p.radiusA[lane]);
    const V radiusT = Load<V>(&p.radiusT[lane]);
    const V distance = root(Load<V>(&p.squared[lane]));
    const V overlap = (radiusA + radiusT) - distance;

    // The pair's motion.
    const Vec<V> normal = Scale(positionT - positionA, Splat<V>(1.0) / distance);
    const V half = Splat<V>(0.5 * dt);
    const Vec<V> nh = Unit((positionT - Scale(velocityT, half)) - (positionA - Scale(velocityA, half)), root);
    const Vec<V> relative = velocityT - velocityA;
    const Vec<V> normalTurn =
        Cross(Gather3<V>(lane, [&](int l) -> const Vector3D & { return record(l).normal; }), normal);
    const V lengthA = radiusA - overlap / Splat<V>(2.0);
    const V lengthT = radiusT - overlap / Splat<V>(2.0);
    const Vec<V> armA = Scale(normal, lengthA);
    const Vec<V> armT = Scale(normal, lengthT);
    const V normalVelocity = Dot(relative, nh);
    const Vec<V> spinA = Gather3<V>(lane, [&](int l) -> const Vector3D & { return a(l).spin; });
    const Vec<V> spinT = Gather3<V>(lane, [&](int l) -> const Vector3D & { return t(l).spin; });
    const Vec<V> shearVelocity = ((relative - Scale(nh, normalVelocity)) - Cross(spinT, Scale(nh, lengthT))) -
                                 Cross(spinA, Scale(nh, lengthA));
    const Vec<V> twist = Scale(nh, (Dot(spinA + spinT, nh) * dtV) * Splat<V>(0.5));
    const Vec<V> lastShear =
        Gather3<V>(lane, [&](int l) -> const Vector3D & { return record(l).shearForce; });
    const Vec<V> f1 = lastShear + Cross(normalTurn, lastShear);
    const Vec<V> carried = f1 + Cross(twist, f1);

    // The law: the spring forces, the damping of mode 1, the slip, the damping of mode 0.
    const Mask<V> mode0 = GatherMask<V>(lane, [&](int l) { return set(l).dampingMode == 0; });
    const Mask<V> mode1 = GatherMask<V>(lane, [&](int l) { return set(l).dampingMode == 1; });
    // The bond and the parallel bond that would lift the clamp are absent here.
    const Mask<V> clamp = GatherMask<V>(
        lane, [&](int l) { return set(l).normalNoTension == 1 && set(l).normalDampingCoeff != 0.0; });
    const V normalDamping = Gather<V>(lane, [&](int l) { return set(l).normalDampingCoeff; });
    const V shearDamping = Gather<V>(lane, [&](int l) { return set(l).shearDampingCoeff; });
    const Vec<V> spring =
        carried - Scale(shearVelocity, Gather<V>(lane, [&](int l) { return set(l).ks; }) * dtV);
    const Vec<V> viscous = Scale(shearVelocity, shearDamping);
    V normalForce = overlap * Gather<V>(lane, [&](int l) { return set(l).kn; });
    normalForce = mode1 ? ClampTension(normalForce - normalVelocity * normalDamping, clamp) : normalForce;
    Vec<V> applied = Select<V>(mode1, spring - viscous, spring);
    const V limit = Gather<V>(lane, [&](int l) { return set(l).friction; }) * normalForce;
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
    Store3(p.normal, lane, normal);
    Store3(p.point, lane, positionA + armA);
    Store3(p.shearForce, lane, shearForce);
    Store(&p.normalForce[lane], normalForce);
    Store3(p.force, lane, force);
    Store3(p.momentA, lane, Cross(armA, force) + none);
    Store3(p.momentT, lane, Cross(armT, force) - none);
    Store3(p.scaleA, lane, FreeMagnitudes(lane, a, force));
    Store3(p.scaleT, lane, FreeMagnitudes(lane, t, force));
    Store3(p.carriedShear, lane, carried);
    Store3(p.shearVelocity, lane, shearVelocity);
}

} // namespace pair_lanes
