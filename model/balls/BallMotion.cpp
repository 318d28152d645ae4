#include "model/balls/BallMotion.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The single-precision value of 1e-14.
constexpr double SmallForceScale = static_cast<double>(1e-14f);

// The x and y components in the two lanes of one register: each packed operation gives every lane
// the bits of the scalar operation, so x and y take one instruction where they took two.
using Pair = double __attribute__((vector_size(16)));
using PairBits = int64_t __attribute__((vector_size(16)));

Pair LoadXY(const Vector3D &v) {
    Pair p;
    std::memcpy(&p, &v.x, sizeof p);
    return p;
}

void StoreXY(Vector3D &v, Pair p) { std::memcpy(&v.x, &p, sizeof p); }

// std::fabs on each lane: the sign bit cleared.
Pair Abs(Pair p) {
    const PairBits magnitude = {INT64_MAX, INT64_MAX};
    return reinterpret_cast<Pair>(reinterpret_cast<PairBits>(p) & magnitude);
}

Pair Damped(Pair old, Pair increment, double damping) {
    const Pair zero = {0.0, 0.0};
    const Pair undamped = old + increment;
    const Pair sign = old < zero ? Pair{-1.0, -1.0} : Pair{1.0, 1.0};
    const Pair damped = undamped - damping * sign * Abs(increment);
    return damped * old > zero ? damped : undamped;
}

// The model values the law of motion reads for every ball, read once per walk and again after
// anything that may run user code.
struct MotionConstants {
    double dt;
    Vector3D gravity;
    double tolerance;
    bool imagesPossible;
    bool energy;

    explicit MotionConstants(const ModelState &state)
        : dt(state.timestep), gravity(state.gravity), tolerance(state.tolerance),
          imagesPossible(state.periodicOn != 0 || state.brickOn != 0), energy(state.energyOn != 0) {}
};

// The walk's running totals, kept out of the model until the walk ends or user code may run.
struct MotionTotals {
    double sum;
    int32_t count;
    double maxUnbalanced;
};

// The ball's mass terms, read once a ball.
struct MassTerms {
    double mass;
    double scaledMass;
    double damping;
};

// One free axis: the velocity from the unbalanced force, which adds to the totals; the axis's body
// forces add to the force scale.
inline void Accelerate(double &v, double force, double applied, double extra, double g, const MassTerms &m,
                       double dt, MotionTotals &totals, double &forceScale) {
    ++totals.count;
    const double gravityForce = g * m.mass;
    const double total = force + applied + extra + gravityForce;
    const double a = total / m.scaledMass;
    v = DampedUpdate(v, dt * a, m.damping);
    const double unbalanced = std::fabs(m.scaledMass * a);
    totals.sum += unbalanced;
    if (unbalanced > totals.maxUnbalanced)
        totals.maxUnbalanced = unbalanced;
    forceScale += std::fabs(applied) + std::fabs(gravityForce) + std::fabs(extra);
}

// Accelerate for x and y together, both free; the totals take x's terms before y's.
inline void AccelerateXY(Ball &ball, Pair gravity, const MassTerms &m, double dt, MotionTotals &totals,
                         double &forceScale) {
    const Pair applied = LoadXY(ball.appliedForce);
    const Pair extra = LoadXY(ball.extraForce);
    const Pair gravityForce = gravity * m.mass;
    const Pair total = LoadXY(ball.force) + applied + extra + gravityForce;
    const Pair a = total / m.scaledMass;
    StoreXY(ball.velocity, Damped(LoadXY(ball.velocity), dt * a, m.damping));
    const Pair unbalanced = Abs(m.scaledMass * a);
    const Pair scale = Abs(applied) + Abs(gravityForce) + Abs(extra);
    for (int lane = 0; lane < 2; ++lane) {
        ++totals.count;
        totals.sum += unbalanced[lane];
        if (unbalanced[lane] > totals.maxUnbalanced)
            totals.maxUnbalanced = unbalanced[lane];
        forceScale += scale[lane];
    }
}

// One axis's step of the position; true when its shift since the last mapping reached the tolerance.
inline bool Displace(double v, double dt, double &position, double &displacement, double &shift,
                     double tolerance) {
    const double dx = dt * v;
    position += dx;
    displacement += dx;
    shift += dx;
    return std::fabs(shift) >= tolerance;
}

inline void Rotate(double &w, double applied, double moment, double scaledInertia, double dt,
                   double damping) {
    w = DampedUpdate(w, (applied + moment) / scaledInertia * dt, damping);
}

// One ball's translation and rotation; true when it has moved a tolerance since its last mapping.
// Inlined into both walks: a call a ball costs more than the branches it would save.
[[gnu::always_inline]] inline bool MoveBall(Ball &ball, const MotionConstants &k, MotionTotals &totals) {
    const double dt = k.dt;
    const MassTerms m{ball.mass, ball.scaledMass, ball.damping};
    Vector3D &v = ball.velocity;
    const Vector3D &f = ball.force;
    const Vector3D &applied = ball.appliedForce;
    const Vector3D &extra = ball.extraForce;
    double forceScale = ball.forceScale;
    if (ball.velocityFixed[0] != 1 && ball.velocityFixed[1] != 1) {
        AccelerateXY(ball, LoadXY(k.gravity), m, dt, totals, forceScale);
    } else {
        if (ball.velocityFixed[0] != 1)
            Accelerate(v.x, f.x, applied.x, extra.x, k.gravity.x, m, dt, totals, forceScale);
        if (ball.velocityFixed[1] != 1)
            Accelerate(v.y, f.y, applied.y, extra.y, k.gravity.y, m, dt, totals, forceScale);
    }
    if (ball.velocityFixed[2] != 1)
        Accelerate(v.z, f.z, applied.z, extra.z, k.gravity.z, m, dt, totals, forceScale);
    ball.forceScale = forceScale;
    Vector3D &p = ball.position;
    Vector3D &d = ball.displacement;
    Vector3D &s = ball.mapShift;
    const Pair dxy = dt * LoadXY(v);
    StoreXY(p, LoadXY(p) + dxy);
    StoreXY(d, LoadXY(d) + dxy);
    const Pair sxy = LoadXY(s) + dxy;
    StoreXY(s, sxy);
    const Pair shiftXY = Abs(sxy);
    const bool remapXY = shiftXY[0] >= k.tolerance || shiftXY[1] >= k.tolerance;
    const bool remapZ = Displace(v.z, dt, p.z, d.z, s.z, k.tolerance);
    Vector3D &w = ball.spin;
    const Vector3D &am = ball.appliedMoment;
    Vector3D &mo = ball.moment;
    const double inertia = ball.scaledInertia;
    if (ball.spinFixed[0] != 1 && ball.spinFixed[1] != 1) {
        StoreXY(w, Damped(LoadXY(w), (LoadXY(am) + LoadXY(mo)) / inertia * dt, m.damping));
    } else {
        if (ball.spinFixed[0] != 1)
            Rotate(w.x, am.x, mo.x, inertia, dt, m.damping);
        if (ball.spinFixed[1] != 1)
            Rotate(w.y, am.y, mo.y, inertia, dt, m.damping);
    }
    if (ball.spinFixed[2] != 1)
        Rotate(w.z, am.z, mo.z, inertia, dt, m.damping);
    mo = Vector3D();
    return remapXY || remapZ;
}

void AddEnergy(ModelState &state, const Ball &ball) {
    const Vector3D &v = ball.velocity;
    const Vector3D &w = ball.spin;
    state.kineticEnergy += 0.5 * (ball.scaledMass * v.Dot(v) + ball.scaledInertia * w.Dot(w));
    state.bodyWork += state.timestep * (ball.appliedMoment.Dot(w) + ball.mass * state.gravity.Dot(v) +
                                        (ball.extraForce + ball.appliedForce).Dot(v));
}

// The law of motion for every ball that is not an image; then(ball) follows each moved ball's step.
template <class Then> void LawOfMotionWalk(double &sum, int32_t &count, const Then &then) {
    ModelState &state = ModelState::Instance();
    state.kineticEnergy = 0.0;
    MotionConstants constants(state);
    MotionTotals totals{sum, count, state.maxUnbalanced};
    CellSpace &space = CellSpace::Instance();
    BallList::Instance().ForEachAhead<Ball>([&](Ball &ball) {
        if (constants.imagesPossible && ball.IsImage())
            return;
        if (MoveBall(ball, constants, totals)) {
            // Contact detection may run user code, which may read and change the model.
            state.maxUnbalanced = totals.maxUnbalanced;
            if (state.periodicOn)
                ball.RemapImages();
            space.OnObjectMoved(ball);
            constants = MotionConstants(state);
            totals.maxUnbalanced = state.maxUnbalanced;
        }
        if (constants.energy)
            AddEnergy(state, ball);
        if (ball.image != nullptr)
            CopyToBallImage(*ball.image, ball.velocity, ball.position, ball.spin);
        then(ball);
    });
    sum = totals.sum;
    count = totals.count;
    state.maxUnbalanced = totals.maxUnbalanced;
}

// The running values of a ratio walk, kept out of the model until the walk ends.
struct RatioWalk {
    RatioSums sums;
    double maxUnbalanced;
    double maxRatio;
    Vector3D gravity;
};

inline double AxisUnbalanced(double g, double mass, double applied, double force) {
    return std::fabs(g * mass + applied + force);
}

inline void AddRatioTerms(const Ball &ball, RatioWalk &walk) {
    const uint8_t *fixed = ball.velocityFixed;
    if (fixed[0] == 1 && fixed[1] == 1 && fixed[2] == 1)
        return;
    const double mass = ball.mass;
    const Vector3D &g = walk.gravity;
    const Vector3D &applied = ball.appliedForce;
    const Vector3D &force = ball.force;
    double u = 0.0;
    if (fixed[0] != 1 && fixed[1] != 1) {
        const Pair xy = Abs(LoadXY(g) * mass + LoadXY(applied) + LoadXY(force));
        u += xy[0];
        u += xy[1];
    } else {
        if (fixed[0] != 1)
            u += AxisUnbalanced(g.x, mass, applied.x, force.x);
        if (fixed[1] != 1)
            u += AxisUnbalanced(g.y, mass, applied.y, force.y);
    }
    if (fixed[2] != 1)
        u += AxisUnbalanced(g.z, mass, applied.z, force.z);
    RatioSums &sums = walk.sums;
    sums.unbalanced += u;
    if (u >= walk.maxUnbalanced)
        walk.maxUnbalanced = u;
    const double forceScale = ball.forceScale;
    sums.forceScale += forceScale;
    const double ratio = forceScale > SmallForceScale ? u / forceScale : 0.0;
    if (ratio >= walk.maxRatio)
        walk.maxRatio = ratio;
    ++sums.count;
}

// Zeroes the ball's force and force scale; true when it has bending pairs.
bool ClearForceSums(Ball &ball) {
    ball.force = Vector3D();
    ball.forceScale = 0.0;
    return ball.bending != nullptr;
}

void ApplyAllBending() {
    BallList::Instance().ForEach([](Ball &ball) { ball.ApplyBending(); });
}

// A ball's force sums before the fused walk cleared them.
struct SavedForce {
    Ball *ball;
    Vector3D force;
    double forceScale;
};

} // namespace

void BallsLawOfMotion(double &sum, int32_t &count) {
    LawOfMotionWalk(sum, count, [](Ball &) {});
}

void BallsMoveAndGatherRatios(double &sum, int32_t &count, RatioSums &sums, double &maxUnbalanced,
                              double &maxRatio) {
    RatioWalk walk{sums, maxUnbalanced, maxRatio, ModelState::Instance().gravity};
    bool bending = false;
    // An error in the walk must leave the forces as the two walks would: uncleared.
    static std::vector<SavedForce> saved;
    saved.clear();
    saved.reserve(static_cast<size_t>(BallList::Instance().Count()));
    try {
        LawOfMotionWalk(sum, count, [&](Ball &ball) {
            AddRatioTerms(ball, walk);
            saved.push_back({&ball, ball.force, ball.forceScale});
            bending = ClearForceSums(ball) || bending;
        });
    } catch (...) {
        for (const SavedForce &s : saved) {
            s.ball->force = s.force;
            s.ball->forceScale = s.forceScale;
        }
        throw;
    }
    sums = walk.sums;
    maxUnbalanced = walk.maxUnbalanced;
    maxRatio = walk.maxRatio;
    if (bending)
        ApplyAllBending();
}

void BallRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    RatioWalk walk{sums, maxUnbalanced, maxRatio, ModelState::Instance().gravity};
    BallList::Instance().ForEach([&](const Ball &ball) { AddRatioTerms(ball, walk); });
    sums = walk.sums;
    maxUnbalanced = walk.maxUnbalanced;
    maxRatio = walk.maxRatio;
}

void ResetBallForceSums() {
    bool bending = false;
    BallList::Instance().ForEach([&](Ball &ball) { bending = ClearForceSums(ball) || bending; });
    if (bending)
        ApplyAllBending();
}

void BallRatioSumsAndReset(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    RatioWalk walk{sums, maxUnbalanced, maxRatio, ModelState::Instance().gravity};
    bool bending = false;
    BallList::Instance().ForEachAhead<Ball>([&](Ball &ball) {
        AddRatioTerms(ball, walk);
        bending = ClearForceSums(ball) || bending;
    });
    sums = walk.sums;
    maxUnbalanced = walk.maxUnbalanced;
    maxRatio = walk.maxRatio;
    if (bending)
        ApplyAllBending();
}

namespace {

// Only the force passes of steps that compute the time step add to the stiffness sums: in the other
// steps both clearing passes of the cycle would rewrite zeros.
bool stiffnessSumsZero = false;

} // namespace

void ResetBallStiffnessSums() {
    if (stiffnessSumsZero)
        return;
    BallList::Instance().ForEachAhead<Ball>([](Ball &ball) {
        ball.stiffnessSum = Vector3D();
        ball.rotStiffnessSum = Vector3D();
    });
    stiffnessSumsZero = true;
}

void MarkStiffnessSums() { stiffnessSumsZero = false; }

void AddImageForces() {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if ((ball->periodicFlags & Ball::PeriodicMaster) == 0)
            continue;
        for (Ball *image = ball->images; image != nullptr; image = image->images) {
            ball->force += image->force;
            ball->moment += image->moment;
            image->force = Vector3D();
            image->moment = Vector3D();
        }
    }
}
