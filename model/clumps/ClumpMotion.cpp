// The clump's part of the law of motion: the force sums of its members and the rigid step.

#include "model/balls/Ball.h"
#include "model/clumps/Clump.h"
#include "model/clumps/InertiaTensor.h"
#include "model/cycle/ForcesNotFiniteOf.h"
#include "model/cycle/ModelState.h"
#include "model/cycle/MotionFault.h"
#include "model/hotpath/BallMotion.h"
#include "model/partition/BallImage.h"
#include "model/partition/Par.h"

#include <algorithm>
#include <cmath>

namespace {

// The full-tensor rotation gives up when its mid-step spin estimate grows beyond this multiple of
// the spin.
constexpr double EstimateLimit = 5.0;
constexpr int EstimatePasses = 4;

void AddFreeMagnitudes(double &scale, const Vector3D &v, const uint8_t fixed[3]) {
    for (int k = 0; k < 3; ++k)
        if (fixed[k] != 1)
            scale += std::fabs(v.Component(k));
}

} // namespace

void Clump::SumForces() {
    SumMemberForces();
    AddGravity();
}

void Clump::SumMemberForces() {
    Vector3D f;
    Vector3D m;
    for (const Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump) {
        if (!CountedHere(*ball))
            continue;
        const Vector3D total = ball->Force() + ball->AppliedForce() + ball->ExtraForce();
        f += total;
        for (int k = 0; k < 3; ++k)
            if (velocityFixed[k] != 1)
                forceScale += std::fabs(ball->Force().Component(k)) +
                              std::fabs(ball->AppliedForce().Component(k)) +
                              std::fabs(ball->ExtraForce().Component(k));
        m += ball->Moment() + ball->AppliedMoment() + Vector3D::Cross(ball->Position() - centre, total);
    }
    force = f;
    moment = m;
}

void Clump::AddGravity() {
    const Vector3D gravity = ModelState::Instance().gravity * mass;
    force += gravity;
    AddFreeMagnitudes(forceScale, gravity, velocityFixed);
}

namespace {

// The spin increment of the full inertia tensor with the gyroscopic term, taken at a mid-step spin
// estimate that each pass improves; false when the tensor is singular or the estimate runs away.
bool FullTensorIncrement(const double inertia[6], const Vector3D &spin, const Vector3D &moment, double dt,
                         Vector3D &increment) {
    const Solver3 solver = InertiaSolver(inertia);
    if (!solver.Regular())
        return false;
    Vector3D estimate = spin;
    for (int pass = 0; pass < EstimatePasses; ++pass) {
        const Vector3D gyroscopic = Vector3D::Cross(estimate, InertiaTimes(inertia, estimate));
        increment = solver.Solve(moment - gyroscopic) * dt;
        estimate = spin + 0.5 * increment;
    }
    return estimate.Length() <= EstimateLimit * spin.Length();
}

} // namespace

void Clump::Move(double &sum, int32_t &count) {
    ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    if (++stepsSinceUpdate >= updateInterval)
        ComputeMassProperties(Par::Active());
    // The new velocity and spin first: a clump whose spin or centre would not be finite (the velocity goes
    // into the centre by a finite step above 0) is not moved, gives its members nothing and adds no terms
    // (MotionFault).
    Vector3D v = velocity;
    double terms = sum;
    int32_t axes = count;
    double largest = state.maxUnbalanced;
    for (int k = 0; k < 3; ++k) {
        if (velocityFixed[k] == 1)
            continue;
        const double f = force.Component(k);
        v.Component(k) = DampedUpdate(v.Component(k), f / scaledMass * dt, damping);
        largest = std::max(largest, std::fabs(f));
        terms += std::fabs(f);
        ++axes;
    }
    Vector3D w = spin;
    Vector3D increment;
    const bool spinFree = spinFixed[0] != 1 && spinFixed[1] != 1 && spinFixed[2] != 1;
    if (full && spinFree && FullTensorIncrement(inertia, spin, moment, dt, increment)) {
        for (int k = 0; k < 3; ++k)
            w.Component(k) = DampedUpdate(w.Component(k), increment.Component(k), damping);
    } else {
        for (int k = 0; k < 3; ++k)
            if (spinFixed[k] != 1)
                w.Component(k) = DampedUpdate(w.Component(k), moment.Component(k) / inertia[k] * dt, damping);
    }
    if (!AllFinite(w) || !AllFinite(centre + v * dt)) {
        CurrentMotionFault().Note(MotionFault::ClumpMotion, id);
        return;
    }
    velocity = v;
    spin = w;
    sum = terms;
    count = axes;
    state.maxUnbalanced = largest;
    const Vector3D oldCentre = centre;
    centre += velocity * dt;
    if (!full || spin == Vector3D()) {
        for (Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump) {
            ball->Velocity() = velocity + Vector3D::Cross(spin, ball->Position() - centre);
            ball->Spin() = spin;
        }
    } else {
        const Vector3D middle = (oldCentre + centre) * 0.5;
        const Solver3 solver = MidStepSolver(spin, dt / 2.0);
        for (Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump) {
            ball->Velocity() = solver.Solve(velocity + Vector3D::Cross(spin, ball->Position() - middle));
            ball->Spin() = spin;
        }
    }
    const Vector3D turn = spin * dt;
    for (Vector3D &row : rotation)
        row += Vector3D::Cross(turn, row);
}
