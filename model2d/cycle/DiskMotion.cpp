#include "model2d/cycle/DiskMotion.h"

#include "model/cycle/ModelState.h"
#include "model/cycle/MotionFault.h"
#include "model/hotpath/BallMotion.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/partition/BallImage.h"
#include "model2d/partition/PlanePartition.h"
#include "model2d/space/CellSpace.h"

#include <cmath>

namespace model2d {

namespace {

constexpr int32_t PeriodicSource = 1;
constexpr int32_t PeriodicCrossing = 6;

// The model values the law of motion reads for every disk, read again after anything that may run
// user code.
struct MotionConstants {
    double dt;
    Vector2D gravity;
    double tolerance;
    bool periodic;
    bool energy;
    // In the multi-processor brick mode, the model whose exchange drives some disks.
    const BrickModel *bricks;

    explicit MotionConstants(const ModelState &state)
        : dt(state.timestep), gravity(state.gravity.x, state.gravity.y), tolerance(state.tolerance),
          periodic(state.periodicOn != 0), energy(state.energyOn != 0),
          bricks(state.brickOn != 0 ? BrickModel::Current() : nullptr) {}
};

// The walk's running totals, kept out of the model until the walk ends or user code may run.
struct MotionTotals {
    double sum;
    int32_t count;
    double maxUnbalanced;
};

// A periodic image moves with its source; a brick cell's image of a neighbouring cell's disk with it.
bool IsSkipped(const Ball &ball, const MotionConstants &k) {
    if (k.periodic)
        return (ball.periodicFlags & PeriodicCrossing) != 0 && (ball.periodicFlags & PeriodicSource) == 0;
    return k.bricks != nullptr && k.bricks->IsImage(ball);
}

// A free axis's acceleration; its unbalanced force to the totals, its body forces to the force scale.
[[gnu::always_inline]] inline double AxisAcceleration(const Ball &ball, int axis, double g,
                                                      MotionTotals &totals, double &forceScale) {
    const double extra = axis == 0 ? ball.extraForce.x : ball.extraForce.y;
    const double applied = axis == 0 ? ball.appliedForce.x : ball.appliedForce.y;
    const double gravityForce = g * ball.mass;
    const double force = axis == 0 ? ball.force.x : ball.force.y;
    const double a = (force + extra + applied + gravityForce) / ball.scaledMass;
    const double unbalanced = std::fabs(ball.scaledMass * a);
    ++totals.count;
    totals.sum += unbalanced;
    if (unbalanced > totals.maxUnbalanced)
        totals.maxUnbalanced = unbalanced;
    forceScale += std::fabs(applied) + std::fabs(gravityForce) + std::fabs(extra);
    return a;
}

// One axis: the velocity v from the unbalanced force, unless fixed; the step along it. Inlined, so that
// the disk's new motion stays in registers until it is known to be finite.
[[gnu::always_inline]] inline double AxisStep(Ball &ball, int axis, double &v, double g,
                                              const MotionConstants &k, MotionTotals &totals) {
    if (ball.velocityFixed[axis] != 1)
        v = DampedUpdate(v, k.dt * AxisAcceleration(ball, axis, g, totals, ball.forceScale), ball.damping);
    return k.dt * v;
}

// Whether the new position and angle are finite, the velocity and spin having gone into them by a finite
// step above 0: their sum is when they are; where it is not (or overflowed) each is looked at.
bool FiniteMotion(const Vector2D &p, double angle) {
    return std::isfinite((p.x + p.y) + angle) ||
           (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(angle));
}

// One disk's translation and rotation; true when it has moved a tolerance since its last mapping. A disk
// whose new motion would not be finite keeps its old one and adds no terms (MotionFault).
bool MoveDisk(Ball &ball, const MotionConstants &k, MotionTotals &totals) {
    MotionTotals terms = totals;
    Vector2D v = ball.velocity;
    const double dx = AxisStep(ball, 0, v.x, k.gravity.x, k, terms);
    const double dy = AxisStep(ball, 1, v.y, k.gravity.y, k, terms);
    const Vector2D position(ball.position.x + dx, ball.position.y + dy);
    double spin = ball.spin;
    if (ball.spinFixed != 1)
        spin =
            DampedUpdate(spin, k.dt * (ball.appliedMoment + ball.moment) / ball.scaledInertia, ball.damping);
    const double angle = ball.angle + k.dt * spin;
    ball.moment = 0.0;
    if (!FiniteMotion(position, angle)) [[unlikely]] {
        CurrentMotionFault().Note(MotionFault::BallMotion, ball.id);
        return false;
    }
    totals = terms;
    ball.velocity = v;
    ball.position = position;
    ball.mapShift.x += dx;
    ball.displacement.x += dx;
    ball.mapShift.y += dy;
    ball.displacement.y += dy;
    ball.spin = spin;
    ball.angle = angle;
    return std::fabs(ball.mapShift.y) >= k.tolerance || std::fabs(ball.mapShift.x) >= k.tolerance;
}

void AddEnergy(ModelState &state, const Ball &ball, const MotionConstants &k) {
    const Vector2D &v = ball.velocity;
    const Vector2D &g = k.gravity;
    state.kineticEnergy +=
        0.5 * (ball.scaledMass * (v.x * v.x + v.y * v.y) + ball.scaledInertia * ball.spin * ball.spin);
    state.bodyWork +=
        k.dt * ((g.y * v.y + g.x * v.x) * ball.mass + v.y * (ball.extraForce.y + ball.appliedForce.y) +
                v.x * (ball.extraForce.x + ball.appliedForce.x) + ball.appliedMoment * ball.spin);
}

double AxisUnbalanced(double g, double mass, double applied, double force) {
    return std::fabs(g * mass + applied + force);
}

// A disk's ratio terms with its force scale, when it is free along some axis.
[[gnu::always_inline]] inline void AddRatioTerms(const Ball &ball, double forceScale, const Vector3D &g,
                                                 RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    const uint8_t *fixed = ball.velocityFixed;
    if (fixed[0] == 1 && fixed[1] == 1)
        return;
    double f = 0.0;
    if (fixed[0] != 1)
        f += AxisUnbalanced(g.x, ball.mass, ball.appliedForce.x, ball.force.x);
    if (fixed[1] != 1)
        f += AxisUnbalanced(g.y, ball.mass, ball.appliedForce.y, ball.force.y);
    sums.unbalanced += f;
    if (f >= maxUnbalanced)
        maxUnbalanced = f;
    sums.forceScale += forceScale;
    const double ratio = forceScale > SmallForceScale ? f / forceScale : 0.0;
    if (ratio >= maxRatio)
        maxRatio = ratio;
    ++sums.count;
}

} // namespace

void BallsLawOfMotion(double &sum, int32_t &count) {
    ModelState &state = ModelState::Instance();
    state.kineticEnergy = 0.0;
    MotionConstants constants(state);
    MotionTotals totals{sum, count, state.maxUnbalanced};
    CellSpace &space = CellSpace::Instance();
    BallList::Instance().ForEachAhead<Ball>([&](Ball &ball) {
        if (IsSkipped(ball, constants))
            return;
        if (MoveDisk(ball, constants, totals)) {
            // Contact detection may run user code, which may read and change the model.
            state.maxUnbalanced = totals.maxUnbalanced;
            if (constants.periodic)
                ball.RemapImages();
            space.OnObjectMoved(ball);
            constants = MotionConstants(state);
            totals.maxUnbalanced = state.maxUnbalanced;
        }
        if (ball.image != nullptr)
            CopyToImage(ball);
        if (constants.energy)
            AddEnergy(state, ball, constants);
    });
    sum = totals.sum;
    count = totals.count;
    state.maxUnbalanced = totals.maxUnbalanced;
}

void BallRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    const Vector3D &g = ModelState::Instance().gravity;
    BallList::Instance().ForEach(
        [&](const Ball &ball) { AddRatioTerms(ball, ball.forceScale, g, sums, maxUnbalanced, maxRatio); });
}

Par::ModelSums BallTermsCountedElsewhere() {
    const Vector3D &g = ModelState::Instance().gravity;
    MotionTotals totals{0.0, 0, 0.0};
    RatioSums ratio;
    double largest = 0.0;
    BallList::Instance().ForEach([&](const Ball &ball) {
        if (CountedHere(ball))
            return;
        double forceScale = ball.forceScale;
        for (int axis = 0; axis < 2; ++axis)
            if (ball.velocityFixed[axis] != 1)
                AxisAcceleration(ball, axis, axis == 0 ? g.x : g.y, totals, forceScale);
        AddRatioTerms(ball, forceScale, g, ratio, largest, largest);
    });
    Par::ModelSums sums;
    sums.unbalanced = totals.sum;
    sums.unbalancedCount = totals.count;
    sums.bodyUnbalanced = ratio.unbalanced;
    sums.forceScale = ratio.forceScale;
    sums.bodyCount = ratio.count;
    return sums;
}

void ResetBallForceSums() {
    bool bending = false;
    BallList::Instance().ForEachAhead<Ball>([&bending](Ball &ball) {
        ball.force = Vector2D();
        ball.forceScale = 0.0;
        bending = bending || ball.bending != nullptr;
    });
    if (bending)
        BallList::Instance().ForEachAhead<Ball>([](Ball &ball) { ball.ApplyBending(); });
}

void ResetBallStiffnessSums() {
    BallList::Instance().ForEachAhead<Ball>([](Ball &ball) {
        ball.stiffnessSum = Vector2D();
        ball.rotStiffnessSum = 0.0;
    });
}

} // namespace model2d
