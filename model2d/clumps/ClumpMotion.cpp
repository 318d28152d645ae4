// The clump's part of the plane's law of motion: the force sums of its members and the rigid step.

#include "model/cycle/ForcesNotFiniteOf.h"
#include "model/cycle/ModelState.h"
#include "model/cycle/MotionFault.h"
#include "model/hotpath/BallMotion.h"
#include "model/partition/Par.h"
#include "model2d/balls/Ball.h"
#include "model2d/clumps/Clump.h"
#include "model2d/partition/BallImage.h"

#include <algorithm>
#include <cmath>

namespace model2d {

void Clump::SumForces() {
    SumMemberForces();
    AddGravity();
}

void Clump::SumMemberForces() {
    Vector2D f;
    double m = 0.0;
    for (const Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump) {
        if (!CountedHere(*ball))
            continue;
        const Vector2D total = ball->force + ball->appliedForce + ball->extraForce;
        f += total;
        if (velocityFixed[0] != 1)
            forceScale +=
                std::fabs(ball->force.x) + std::fabs(ball->appliedForce.x) + std::fabs(ball->extraForce.x);
        if (velocityFixed[1] != 1)
            forceScale +=
                std::fabs(ball->force.y) + std::fabs(ball->appliedForce.y) + std::fabs(ball->extraForce.y);
        const Vector2D arm = ball->position - centre;
        m += ball->moment + ball->appliedMoment + (arm.x * total.y - arm.y * total.x);
    }
    force = f;
    moment = m;
}

void Clump::AddGravity() {
    const Vector3D &g = ModelState::Instance().gravity;
    const Vector2D gravity(g.x * mass, g.y * mass);
    force += gravity;
    if (velocityFixed[0] != 1)
        forceScale += std::fabs(gravity.x);
    if (velocityFixed[1] != 1)
        forceScale += std::fabs(gravity.y);
}

void Clump::Move(double &sum, int32_t &count) {
    ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    if (++stepsSinceUpdate >= updateInterval)
        ComputeMassProperties(Par::Active());
    // The new velocity and spin first: a clump whose spin or centre would not be finite (the velocity goes
    // into the centre by a finite step above 0) is not moved, gives its members nothing and adds no terms
    // (MotionFault).
    Vector2D v = velocity;
    double terms = sum;
    int32_t axes = count;
    double largest = state.maxUnbalanced;
    for (int k = 0; k < 2; ++k) {
        if (velocityFixed[k] == 1)
            continue;
        const double f = k == 0 ? force.x : force.y;
        double &vk = k == 0 ? v.x : v.y;
        vk = DampedUpdate(vk, f / scaledMass * dt, damping);
        largest = std::max(largest, std::fabs(f));
        terms += std::fabs(f);
        ++axes;
    }
    const double w = spinFixed != 1 ? DampedUpdate(spin, moment / inertia * dt, damping) : spin;
    if (!AllFinite(w) || !AllFinite(centre + v * dt)) {
        CurrentMotionFault().Note(MotionFault::ClumpMotion, id);
        return;
    }
    velocity = v;
    spin = w;
    sum = terms;
    count = axes;
    state.maxUnbalanced = largest;
    const Vector2D oldCentre = centre;
    centre += velocity * dt;
    // The members' velocities of the rigid rotation about the mid-step centre, taken implicitly over
    // the half step so that a spinning clump keeps its shape.
    const Vector2D middle((oldCentre.x + centre.x) * 0.5, (oldCentre.y + centre.y) * 0.5);
    const double t = dt * spin / 2.0;
    const double u = 1.0 / (1.0 + t * t);
    for (Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump) {
        const double w = velocity.x - (ball->position.y - middle.y) * spin;
        const double a = velocity.y + (ball->position.x - middle.x) * spin;
        ball->velocity = Vector2D(u * (w - t * a), u * (a + t * w));
        ball->spin = spin;
    }
}

} // namespace model2d
