#include "model/contacts/BallBallLaw.h"
#include "model/contacts/ContactServices.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/contacts/contactmodels/ContactModelUse.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/partition/BallImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BondBrokenEvent = 9;

Vector3D Unit(const Vector3D &v) {
    const double length = v.Length();
    return length != 0.0 ? (1.0 / length) * v : v;
}

// The relative motion of the two balls at the contact over the step.
struct PairMotion {
    double overlap = 0.0;
    Vector3D normal;     // n, from A to T
    Vector3D midNormal;  // nh, at mid-step
    Vector3D armA;       // bA
    Vector3D armT;       // bT
    Vector3D normalTurn; // w
    Vector3D twist;      // theta
    double normalVelocity = 0.0;
    Vector3D shearVelocity;
    Vector3D carriedShear; // F2
};

// The normal, the branch vectors and the contact point; the shear force carried into the new plane.
// Built member by member: a default-constructed motion would first be cleared on every contact.
[[gnu::always_inline]] inline PairMotion ComputeMotion(const Ball &a, const Ball &t, Contact &c, double dt,
                                                       double distance, double overlap) {
    const Vector3D normal = (1.0 / distance) * (t.Position() - a.Position());
    const Vector3D nh =
        Unit((t.Position() - 0.5 * dt * t.Velocity()) - (a.Position() - 0.5 * dt * a.Velocity()));
    const Vector3D relative = t.Velocity() - a.Velocity();
    const Vector3D normalTurn = Vector3D::Cross(c.Normal(), normal);
    c.Normal() = normal;
    const double lengthA = a.Radius() - overlap / 2.0;
    const double lengthT = t.Radius() - overlap / 2.0;
    const Vector3D armA = lengthA * normal;
    c.Point() = a.Position() + armA;
    const double normalVelocity = relative.Dot(nh);
    const Vector3D shearVelocity = (relative - normalVelocity * nh) -
                                   Vector3D::Cross(t.Spin(), lengthT * nh) -
                                   Vector3D::Cross(a.Spin(), lengthA * nh);
    const Vector3D twist = ((a.Spin() + t.Spin()).Dot(nh) * dt * 0.5) * nh;
    const Vector3D f1 = c.ShearForce() + Vector3D::Cross(normalTurn, c.ShearForce());
    return {overlap,
            normal,
            nh,
            armA,
            lengthT * normal,
            normalTurn,
            twist,
            normalVelocity,
            shearVelocity,
            f1 + Vector3D::Cross(twist, f1)};
}

// Sharing the pass between threads, no callback can run: the pass runs the event in contact order.
[[gnu::noinline]] void BreakBond(Contact &c, int32_t mode, ShareTarget *target) {
    if (target != nullptr)
        target->share.bondBroken = static_cast<int8_t>(mode);
    else
        AnnounceBrokenBond(c, mode);
    c.Bonded() = 0;
    c.Broken() = 1;
}

// What the contact part hands on to the application of the force.
struct LawResult {
    Vector3D applied; // St
    Vector3D extraMoment;
    double knUsed = 0.0;
    double ksUsed = 0.0;
    bool slip = false;
};

// The Hertz normal force and stiffnesses of an overlap u above 0.
[[gnu::noinline]] void HertzNormalForce(const Ball &a, const Ball &t, Contact &c, double u) {
    const double reducedMass = a.Mass() * t.Mass() / (a.Mass() + t.Mass());
    const double root = std::sqrt(u);
    c.SetKn(1.5 * root * c.Rare().hertzNormalCoeff);
    if (const double ratio = c.NormalDampingRatio(); ratio != 0.0)
        c.SetNormalDampingCoeff(2.0 * ratio * std::sqrt(reducedMass * c.Kn()));
    c.NormalForce() = u * root * c.Rare().hertzNormalCoeff;
    c.SetKs(std::cbrt(c.NormalForce()) * c.Rare().hertzShearCoeff);
    if (const double ratio = c.ShearDampingRatio(); ratio != 0.0)
        c.SetShearDampingCoeff(2.0 * ratio * std::sqrt(reducedMass * c.Ks()));
}

// The linear or Hertz normal force and stiffnesses. A bonded Hertz contact pulled apart has no
// Hertz stiffness: it keeps its last normal stiffness as a linear spring.
void NormalForce(const Ball &a, const Ball &t, Contact &c, double u) {
    if (c.LawKind() != 1 || u <= 0.0)
        c.NormalForce() = u * c.Kn();
    else
        HertzNormalForce(a, t, c, u);
}

void ClampTension(Contact &c) {
    if (c.NormalNoTension() == 1 && !c.Bonded() && c.GetParallelBond() == nullptr &&
        c.NormalDampingCoeff() != 0.0)
        c.NormalForce() = std::max(c.NormalForce(), 0.0);
}

// The built-in law; false when the contact carries no force this step.
[[gnu::always_inline]] inline bool BuiltinLaw(const Ball &a, const Ball &t, Contact &c, const PairMotion &m,
                                              double dt, LawResult &r, ShareTarget *target) {
    if (m.overlap <= 0.0 && !c.Bonded()) {
        c.ClearForces();
        return false;
    }
    NormalForce(a, t, c, m.overlap);
    c.ShearForce() = m.carriedShear - (c.Ks() * dt) * m.shearVelocity;
    const bool mode1 = c.DampingMode() == 1;
    r.applied = c.ShearForce();
    if (mode1) {
        c.NormalForce() -= m.normalVelocity * c.NormalDampingCoeff();
        ClampTension(c);
        r.applied = c.ShearForce() - c.ShearDampingCoeff() * m.shearVelocity;
    }
    const double shear = r.applied.Length();
    if (!c.Bonded()) {
        const double limit = c.Friction() * c.NormalForce();
        if (shear > limit) {
            const double ratio = limit / shear;
            if (mode1) {
                r.applied = ratio * r.applied;
                c.ShearForce() = r.applied + c.ShearDampingCoeff() * m.shearVelocity;
            } else {
                r.slip = true;
                c.ShearForce() = ratio * c.ShearForce();
            }
        }
    } else if (-c.NormalForce() >= c.Rare().n_bond) {
        BreakBond(c, 0, target);
        c.ClearForces();
    } else if (shear >= c.Rare().s_bond) {
        BreakBond(c, 1, target);
    }
    r.knUsed = c.Kn();
    r.ksUsed = c.Ks();
    return true;
}

bool ModelLaw(const Ball &a, const Ball &t, Contact &c, const PairMotion &m, LawResult &r) {
    const ModelStepResult step = RunContactModel(c, m.overlap, m.normalVelocity, m.shearVelocity,
                                                 t.Spin() - a.Spin(), m.carriedShear, true);
    r.slip = step.slipped;
    r.applied = step.appliedShear;
    r.extraMoment = step.moment;
    r.knUsed = step.kn;
    r.ksUsed = step.ks;
    return !step.noForce;
}

// In viscous mode 0 the shear damping acts only while the contact sticks.
[[gnu::always_inline]] inline void DampMode0(Contact &c, const PairMotion &m, LawResult &r) {
    c.NormalForce() -= m.normalVelocity * c.NormalDampingCoeff();
    ClampTension(c);
    r.applied = c.ShearForce();
    if (!r.slip)
        r.applied -= c.ShearDampingCoeff() * m.shearVelocity;
}

struct PairForce {
    Vector3D force; // on T
    Vector3D momentA;
    Vector3D momentT;
};

[[gnu::always_inline]] inline void ApplyOrdinary(BallHotRecord &a, BallHotRecord &t, const PairForce &f) {
    a.force -= f.force;
    t.force += f.force;
    a.moment -= f.momentA;
    t.moment -= f.momentT;
}

// Periodic space: the pair of a master and an image counts once for each physical contact. Which of
// the two balls take the pair's force and moments.
void PeriodicTakers(const Ball &a, const Ball &t, bool imageA, bool imageT, bool &toA, bool &toT) {
    if ((a.periodicFlags & Ball::PeriodicMaster) != 0 && imageT) {
        toA = true;
        toT = !a.ImageTouchesBall(t);
        return;
    }
    toA = !((t.periodicFlags & Ball::PeriodicMaster) != 0 && imageA && t.ImageTouchesBall(a));
    toT = true;
}

void ApplyPeriodic(Ball &a, Ball &t, bool imageA, bool imageT, const PairForce &f) {
    bool toA = true;
    bool toT = true;
    PeriodicTakers(a, t, imageA, imageT, toA, toT);
    if (toA) {
        a.Force() -= f.force;
        a.Moment() -= f.momentA;
    }
    if (toT) {
        t.Force() += f.force;
        t.Moment() -= f.momentT;
    }
}

// Brick mode: a pair of an image and a master stands for a contact that the next cell holds as well
// (the image there of this master, with that cell's master): each takes half; true when halved.
bool ApplyBrick(Ball &a, Ball &t, bool imageA, bool imageT, const PairForce &f) {
    if (imageA == imageT) {
        ApplyOrdinary(*a.HotRecord(), *t.HotRecord(), f);
        return false;
    }
    const PairForce half{0.5 * f.force, 0.5 * f.momentA, 0.5 * f.momentT};
    ApplyOrdinary(*a.HotRecord(), *t.HotRecord(), half);
    return true;
}

// The friction work in the contact's state record; false when it has none to add to the energy.
bool FrictionWork(const ModelState &state, StateRecord &s, bool bonded, const Vector3D &carriedShear,
                  const Vector3D &shearVelocity, double ksUsed) {
    if (!state.energyOn || !(ksUsed > 0.0) || bonded)
        return false;
    const Vector3D mean = 0.5 * (carriedShear + s.shearForce);
    const Vector3D slip = (1.0 / ksUsed) * (s.shearForce - carriedShear) + state.timestep * shearVelocity;
    s.frictionWork = std::max(0.0, -slip.Dot(mean));
    return true;
}

bool FrictionWork(const ModelState &state, Contact &c, const PairMotion &m, const LawResult &r) {
    return FrictionWork(state, c.State(), c.Bonded() != 0, m.carriedShear, m.shearVelocity, r.ksUsed);
}

// The terms the stiffness sums of both balls take, of the balls' radii.
void StiffnessTerms(double radiusA, double radiusT, const Vector3D &n, double kn, double ks, Vector3D &k,
                    Vector3D &rotationA, Vector3D &rotationT) {
    const Vector3D n2(n.x * n.x, n.y * n.y, n.z * n.z);
    k = Vector3D((kn - ks) * n2.x + ks, (kn - ks) * n2.y + ks, (kn - ks) * n2.z + ks);
    const Vector3D across(n2.y + n2.z, n2.x + n2.z, n2.x + n2.y);
    rotationA = (radiusA * radiusA * ks) * across;
    rotationT = (radiusT * radiusT * ks) * across;
}

void AddStiffness(PairBall a, PairBall t, const Vector3D &n, double kn, double ks) {
    Vector3D k;
    Vector3D rotationA;
    Vector3D rotationT;
    StiffnessTerms(a.record->radius, t.record->radius, n, kn, ks, k, rotationA, rotationT);
    a.record->stiffnessSum += k;
    t.record->stiffnessSum += k;
    a.Object().RotStiffnessSum() += rotationA;
    t.Object().RotStiffnessSum() += rotationT;
}

// The terms again for the image records that `send` names (bit 0 A's, bit 1 T's): out of the way of
// the pairs that have none.
[[gnu::noinline, gnu::cold]] void AddImageStiffness(PairBall a, PairBall t, const Vector3D &n, double kn,
                                                    double ks, uint8_t send) {
    Vector3D k;
    Vector3D rotationA;
    Vector3D rotationT;
    StiffnessTerms(a.record->radius, t.record->radius, n, kn, ks, k, rotationA, rotationT);
    if (send & 1)
        AddStiffnessToImageRecord(a.Object(), k, rotationA);
    if (send & 2)
        AddStiffnessToImageRecord(t.Object(), k, rotationT);
}

// Which of the pair's balls also send its terms to their image records: bit 0 for A, bit 1 for T, each
// only when its neighbour lacks the other. Without any image record the objects are not read.
[[gnu::always_inline]] inline uint8_t ImageSends(PairBall a, PairBall t) {
    if (!BallImage::AnyLive())
        return 0;
    const Ball &ballA = a.Object();
    const Ball &ballT = t.Object();
    return static_cast<uint8_t>((NeighbourLacks(ballA, ballT) ? 1 : 0) |
                                (NeighbourLacks(ballT, ballA) ? 2 : 0));
}

// What the pair gives the balls and the model state, as the target's share.
[[gnu::always_inline]] inline void SharePair(PairBall a, PairBall t, StateRecord &record, bool bonded,
                                             const ModelState &state, bool imageA, bool imageT,
                                             const PairOutcome &o, ShareTarget &target) {
    ContactShare &s = target.share;
    s.acted = 1;
    s.force = o.force;
    s.moment1 = o.momentA;
    s.moment2 = o.momentT;
    bool toA = true;
    bool toT = true;
    if (state.periodicOn)
        PeriodicTakers(a.Object(), t.Object(), imageA, imageT, toA, toT);
    s.to1 = toA ? 1 : 0;
    s.to2 = toT ? 1 : 0;
    s.send = ImageSends(a, t);
    s.friction = FrictionWork(state, record, bonded, o.carriedShear, o.shearVelocity, o.ks) ? 1 : 0;
    if (!state.stiffnessDue)
        return;
    s.stiffness = 1;
    ContactStiffnessShare &extra = target.Extra();
    StiffnessTerms(a.record->radius, t.record->radius, o.normal, o.kn, o.ks, extra.stiffness, extra.rotation1,
                   extra.rotation2);
}

// The pair's outcome, its moments from the arms.
[[gnu::always_inline]] inline PairOutcome Outcome(const Contact &c, const PairMotion &m, const LawResult &r) {
    PairOutcome o;
    o.force = c.NormalForce() * m.normal + r.applied;
    o.momentA = Vector3D::Cross(m.armA, o.force) + r.extraMoment;
    o.momentT = Vector3D::Cross(m.armT, o.force) - r.extraMoment;
    o.normal = m.normal;
    o.carriedShear = m.carriedShear;
    o.shearVelocity = m.shearVelocity;
    o.kn = r.knUsed;
    o.ks = r.ksUsed;
    return o;
}

[[gnu::always_inline]] inline void TakePair(PairBall a, PairBall t, StateRecord &record, bool bonded,
                                            ModelState &state, const PairOutcome &o) {
    a.record->AddForceScale(o.force);
    t.record->AddForceScale(o.force);
    ApplyOrdinary(*a.record, *t.record, PairForce{o.force, o.momentA, o.momentT});
    if (const uint8_t send = ImageSends(a, t); send != 0) {
        if (send & 1)
            AddToImageRecord(a.Object(), -1.0 * o.force, -1.0 * o.momentA);
        if (send & 2)
            AddToImageRecord(t.Object(), o.force, -1.0 * o.momentT);
        if (state.stiffnessDue)
            AddImageStiffness(a, t, o.normal, o.kn, o.ks, send);
    }
    if (state.energyOn && FrictionWork(state, record, bonded, o.carriedShear, o.shearVelocity, o.ks))
        state.frictionEnergy += record.frictionWork;
    if (state.stiffnessDue)
        AddStiffness(a, t, o.normal, o.kn, o.ks);
}

// The law of a pair without user model, parallel bond, images or bricks, adding to the balls: the common
// case. The values are the general path's, but no record of the pair's motion leaves this function,
// so that they stay in registers.
[[gnu::target_clones("avx2", "default")]] void PlainPairLaw(Ball &a, Ball &t, Contact &c, ModelState &state,
                                                            double distance, double overlap) {
    const double dt = state.timestep;
    const PairMotion m = ComputeMotion(a, t, c, dt, distance, overlap);
    LawResult r;
    if (!BuiltinLaw(a, t, c, m, dt, r, nullptr))
        return;
    if (c.DampingMode() == 0)
        DampMode0(c, m, r);
    TakePair(PairBall::Of(a), PairBall::Of(t), c.State(), c.Bonded() != 0, state, Outcome(c, m, r));
}

// The same law with its results to the target, for a pass shared between threads.
[[gnu::target_clones("avx2", "default")]] void PlainPairShare(Ball &a, Ball &t, Contact &c, ModelState &state,
                                                              double distance, double overlap,
                                                              ShareTarget &target) {
    const double dt = state.timestep;
    const PairMotion m = ComputeMotion(a, t, c, dt, distance, overlap);
    LawResult r;
    if (!BuiltinLaw(a, t, c, m, dt, r, &target))
        return;
    if (c.DampingMode() == 0)
        DampMode0(c, m, r);
    SharePair(PairBall::Of(a), PairBall::Of(t), c.State(), c.Bonded() != 0, state, false, false,
              Outcome(c, m, r), target);
}

} // namespace

void AnnounceBrokenBond(Contact &c, int32_t mode) { RunContactCallback(BondBrokenEvent, c, mode); }

bool PlainPairsTakeOnlyForces(const ModelState &state) {
    return !state.energyOn && !state.stiffnessDue && !BallImage::AnyLive();
}

void TakePlainPair(PairBall a, PairBall t, StateRecord &record, ModelState &state,
                   const PairOutcome &outcome) {
    TakePair(a, t, record, false, state, outcome);
}

void SharePlainPair(PairBall a, PairBall t, StateRecord &record, const ModelState &state,
                    const PairOutcome &outcome, ShareTarget &target) {
    SharePair(a, t, record, false, state, false, false, outcome, target);
}

void Ball::ForceDisplacement(Contact &c) { BallBallLaw(*this, c, ModelState::Instance()); }

void BallBallActiveLaw(Ball &a, Ball &t, Contact &c, ModelState &state, double distance, double overlap,
                       ShareTarget *target) {
    if (!c.HasBondOrUserModel() && !state.periodicOn && !state.brickOn) {
        if (target == nullptr)
            PlainPairLaw(a, t, c, state, distance, overlap);
        else
            PlainPairShare(a, t, c, state, distance, overlap, *target);
        return;
    }
    const double dt = state.timestep;
    // Without periodic space or bricks no ball is an image.
    const bool images = state.periodicOn || state.brickOn;
    const bool imageA = images && a.IsImage();
    const bool imageT = images && t.IsImage();
    const bool sendA = NeighbourLacks(a, t);
    const bool sendT = NeighbourLacks(t, a);
    const PairMotion m = ComputeMotion(a, t, c, dt, distance, overlap);
    if (imageA && imageT && (!state.periodicOn || a.imageInfo == t.imageInfo)) {
        c.NormalForce() = 0.0;
        c.ShearForce() = Vector3D();
        return;
    }

    LawResult r;
    const bool acts =
        c.GetUserModel() == nullptr ? BuiltinLaw(a, t, c, m, dt, r, target) : ModelLaw(a, t, c, m, r);
    bool halved = false;
    if (acts) {
        if (c.DampingMode() == 0)
            DampMode0(c, m, r);
        PairForce f;
        f.force = c.NormalForce() * m.normal + r.applied;
        if (target != nullptr) {
            SharePair(PairBall::Of(a), PairBall::Of(t), c.State(), c.Bonded() != 0, state, imageA, imageT,
                      Outcome(c, m, r), *target);
            return;
        }
        a.AddForceScale(f.force);
        t.AddForceScale(f.force);
        f.momentA = Vector3D::Cross(m.armA, f.force) + r.extraMoment;
        f.momentT = Vector3D::Cross(m.armT, f.force) - r.extraMoment;
        if (state.periodicOn)
            ApplyPeriodic(a, t, imageA, imageT, f);
        else if (state.brickOn)
            halved = ApplyBrick(a, t, imageA, imageT, f);
        else
            ApplyOrdinary(*a.HotRecord(), *t.HotRecord(), f);
        if (sendA)
            AddToImageRecord(a, -1.0 * f.force, -1.0 * f.momentA);
        if (sendT)
            AddToImageRecord(t, f.force, -1.0 * f.momentT);
        if (FrictionWork(state, c, m, r))
            state.frictionEnergy += c.FrictionWork();
        if (state.stiffnessDue) {
            AddStiffness(PairBall::Of(a), PairBall::Of(t), m.normal, r.knUsed, r.ksUsed);
            if (sendA || sendT)
                AddImageStiffness(PairBall::Of(a), PairBall::Of(t), m.normal, r.knUsed, r.ksUsed,
                                  static_cast<uint8_t>((sendA ? 1 : 0) | (sendT ? 2 : 0)));
        }
    }
    if (c.GetParallelBond() == nullptr)
        return;
    BondStep step;
    step.normalVelocity = m.normalVelocity;
    step.overlap = m.overlap;
    step.toImage1 = sendA;
    step.toImage2 = sendT;
    step.half = halved;
    step.rotation1 = m.normalTurn;
    step.rotation2 = m.twist;
    step.shearVelocity = m.shearVelocity;
    step.normal = m.midNormal;
    step.arm1 = m.armA;
    step.arm2 = m.armT;
    c.GetParallelBond()->Update(step);
}
