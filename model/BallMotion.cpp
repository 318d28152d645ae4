/*
 * Moves the balls by one time step and keeps the per-ball sums the cycle works with. The motion
 * pass turns forces and moments into velocities, spins and positions, and adds to each free ball's
 * force scale. The ratio pass then compares the remaining force with that scale, and only after it
 * may force and scale be cleared for the next force pass. Moments are already cleared during the
 * motion pass. A file-level flag remembers whether the stiffness sums are known to be zero, which
 * saves walking the balls again.
 */
#include "model/BallMotion.h"

#include "model/Ball.h"
#include "model/BallList.h"
#include "model/CellSpace.h"
#include "model/ModelServices.h"
#include "model/ModelState.h"

#include <cmath>

namespace {

// The single-precision value of 1e-14.
constexpr double SmallForceScale = static_cast<double>(1e-14f);

// Damping never reverses or starts a motion: the damped value counts only when it keeps the old sign.
double Damped(double old, double increment, double damping) {
    // The damping term is a share of the increment, not of the velocity, and points against the
    // old value. With damping 0.7, old 2 and increment 1 give 3 - 0.7 = 2.3. Old 0.1 and increment
    // -1 give -0.9 undamped and -1.6 damped; the sign has changed, so -0.9 is used. An old value
    // of 0 makes the product 0 and also takes the undamped value.
    const double undamped = old + increment;
    const double sign = old < 0.0 ? -1.0 : 1.0;
    const double damped = undamped - damping * sign * std::fabs(increment);
    return damped * old > 0.0 ? damped : undamped;
}

// The sum and count refer to the caller's totals, which are added to and not reset here.
struct MotionStep {
    ModelState &state;
    double &sum;
    int32_t &count;
};

// One ball's translation and rotation; true when it has moved a tolerance since its last mapping.
bool MoveBall(Ball &ball, MotionStep &step) {
    ModelState &state = step.state;
    const double dt = state.timestep;
    bool remap = false;
    for (int i = 0; i < 3; ++i) {
        double &v = ball.velocity.Component(i);
        // A fixed component skips the force law but keeps its velocity, so the ball still travels
        // with it below. It adds nothing to the sum, the count or the force scale.
        if (ball.velocityFixed[i] != 1) {
            ++step.count;
            const double gravityForce = state.gravity.Component(i) * ball.mass;
            const double force = ball.force.Component(i) + ball.appliedForce.Component(i) +
                                 ball.extraForce.Component(i) + gravityForce;
            const double a = force / ball.scaledMass;
            v = Damped(v, dt * a, ball.damping);
            // This is the size of the net force before damping, because the damping acts on the
            // velocity only.
            const double unbalanced = std::fabs(ball.scaledMass * a);
            step.sum += unbalanced;
            if (unbalanced > state.maxUnbalanced)
                state.maxUnbalanced = unbalanced;
            ball.forceScale += std::fabs(ball.appliedForce.Component(i)) + std::fabs(gravityForce) +
                               std::fabs(ball.extraForce.Component(i));
        }
        const double dx = dt * v;
        ball.position.Component(i) += dx;
        ball.displacement.Component(i) += dx;
        // The shift is a signed running total, so movement to and fro cancels out. With a
        // tolerance of 0.5, two steps of 0.4 in one direction reach 0.8 and ask for a new mapping
        // at the second step.
        double &shift = ball.mapShift.Component(i);
        shift += dx;
        if (std::fabs(shift) >= state.tolerance)
            remap = true;
    }
    for (int i = 0; i < 3; ++i) {
        if (ball.spinFixed[i] != 1) {
            const double dw =
                (ball.appliedMoment.Component(i) + ball.moment.Component(i)) / ball.scaledInertia * dt;
            ball.spin.Component(i) = Damped(ball.spin.Component(i), dw, ball.damping);
        }
        // The moment is used up here, for fixed spins too. The force must stay, since the ratio
        // pass still reads it.
        ball.moment.Component(i) = 0.0;
    }
    return remap;
}

// Runs after MoveBall, so it uses the new velocities. Kinetic energy is rebuilt from 0 in each
// motion pass, whereas the body work keeps growing from step to step.
void AddEnergy(ModelState &state, const Ball &ball) {
    const Vector3D &v = ball.velocity;
    const Vector3D &w = ball.spin;
    state.kineticEnergy += 0.5 * (ball.scaledMass * v.Dot(v) + ball.scaledInertia * w.Dot(w));
    state.bodyWork += state.timestep * (ball.appliedMoment.Dot(w) + ball.mass * state.gravity.Dot(v) +
                                        (ball.extraForce + ball.appliedForce).Dot(v));
}

} // namespace

void BallsLawOfMotion(double &sum, int32_t &count) {
    ModelState &state = ModelState::Instance();
    state.kineticEnergy = 0.0;
    MotionStep step{state, sum, count};
    CellSpace &space = CellSpace::Instance();
    BallList::Instance().ForEachAhead<Ball>([&](Ball &ball) {
        // Images are not integrated: their velocity, position and spin are copied from the ball
        // that refers to them at the end of this loop body.
        if (ball.IsImage())
            return;
        if (MoveBall(ball, step)) {
            if (state.periodicOn)
                ball.RemapImages();
            space.OnObjectMoved(ball);
        }
        if (state.energyOn)
            AddEnergy(state, ball);
        // The copy is made in each step, whether or not the ball has moved far enough to be mapped
        // again.
        if (ball.image != nullptr)
            CopyToBallImage(*ball.image, ball.velocity, ball.position, ball.spin);
    });
}

namespace {

void AddRatioTerms(const Ball &ball, const Vector3D &gravity, RatioSums &sums, double &maxUnbalanced,
                   double &maxRatio) {
    // A ball fixed in all three directions is left out of the sums, the maxima and the count. For
    // a partly fixed ball only the free components enter u.
    if (ball.velocityFixed[0] == 1 && ball.velocityFixed[1] == 1 && ball.velocityFixed[2] == 1)
        return;
    double u = 0.0;
    for (int i = 0; i < 3; ++i)
        if (ball.velocityFixed[i] != 1)
            u += std::fabs(gravity.Component(i) * ball.mass + ball.appliedForce.Component(i) +
                           ball.force.Component(i));
    sums.unbalanced += u;
    if (u >= maxUnbalanced)
        maxUnbalanced = u;
    sums.forceScale += ball.forceScale;
    // With u = 2 and a force scale of 8 the ratio is 0.25. A ball with next to no force scale gets
    // 0 instead of a division by almost nothing.
    const double ratio = ball.forceScale > SmallForceScale ? u / ball.forceScale : 0.0;
    if (ratio >= maxRatio)
        maxRatio = ratio;
    // This counts balls, unlike the count of the motion pass, which counts free velocity
    // components.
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

} // namespace

void BallRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    const Vector3D &gravity = ModelState::Instance().gravity;
    BallList::Instance().ForEach(
        [&](const Ball &ball) { AddRatioTerms(ball, gravity, sums, maxUnbalanced, maxRatio); });
}

void ResetBallForceSums() {
    bool bending = false;
    // ClearForceSums stands left of || on purpose: the other way round, short-circuiting would
    // leave the remaining balls uncleared once one with bending pairs had been found.
    BallList::Instance().ForEach([&](Ball &ball) { bending = ClearForceSums(ball) || bending; });
    if (bending)
        ApplyAllBending();
}

// Does the work of BallRatioSums followed by ResetBallForceSums in one walk. For each ball the
// terms must be taken before the clear, which wipes the force and the scale they are made from.
void BallRatioSumsAndReset(RatioSums &sums, double &maxUnbalanced, double &maxRatio) {
    const Vector3D &gravity = ModelState::Instance().gravity;
    bool bending = false;
    BallList::Instance().ForEachAhead<Ball>([&](Ball &ball) {
        AddRatioTerms(ball, gravity, sums, maxUnbalanced, maxRatio);
        bending = ClearForceSums(ball) || bending;
    });
    // Bending waits until the loop has cleared all the balls, so that no later clear can wipe what
    // it leaves in the force sums.
    if (bending)
        ApplyAllBending();
}

namespace {

// Only the force passes of steps that compute the time step add to the stiffness sums: in the other
// steps both clearing passes of the cycle would rewrite zeros.
bool stiffnessSumsZero = false;

} // namespace

// Does nothing while the sums are known to be zero. Code that is about to add to them must call
// MarkStiffnessSums after this reset; otherwise the next reset returns early and the old sums
// stay.
void ResetBallStiffnessSums() {
    if (stiffnessSumsZero)
        return;
    BallList::Instance().ForEachAhead<Ball>([](Ball &ball) {
        ball.stiffnessSum = Vector3D();
        ball.rotStiffnessSum = Vector3D();
    });
    stiffnessSumsZero = true;
}

// Changes no ball; it only makes the next reset do its walk.
void MarkStiffnessSums() { stiffnessSumsZero = false; }

// Moves the force and moment gathered by the images to their master ball. Each image is zeroed
// after its share is added, so a second call adds nothing twice.
void AddImageForces() {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        if ((ball->periodicFlags & Ball::PeriodicMaster) == 0)
            continue;
        // The master's images field starts the chain and the same field of each image leads to the
        // next one.
        for (Ball *image = ball->images; image != nullptr; image = image->images) {
            ball->force += image->force;
            ball->moment += image->moment;
            image->force = Vector3D();
            image->moment = Vector3D();
        }
    }
}
