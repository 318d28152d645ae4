#include "model2d/cycle/CriticalTimestep.h"

#include "lawbase/ContactModel.h"
#include "model/cycle/CriticalTimestep.h"
#include "model/cycle/ModelState.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/Clump.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/cycle/DiskMotion.h"
#include "model2d/partition/PlanePartition.h"

#include <algorithm>
#include <cmath>

namespace model2d {

namespace {

// The largest positive stiffness sum over the free axes, 0 when none.
double LargestFree(const Ball &ball) {
    double k = 0.0;
    if (ball.velocityFixed[0] != 1 && ball.stiffnessSum.x > k)
        k = ball.stiffnessSum.x;
    if (ball.velocityFixed[1] != 1 && ball.stiffnessSum.y > k)
        k = ball.stiffnessSum.y;
    return k;
}

// Mode 2: each disk's scaled mass and inertia make the grown step stable.
void ScaleMasses(const ModelState &state, double c) {
    const double share = state.diskThickness > 0.0 ? 0.5 : 0.4;
    BallList::Instance().ForEachAhead<Ball>([&](Ball &ball) {
        double kt = LargestFree(ball);
        double kr = ball.spinFixed != 1 && ball.rotStiffnessSum > 0.0 ? ball.rotStiffnessSum : 0.0;
        ball.stiffnessSum = Vector2D();
        ball.rotStiffnessSum = 0.0;
        const double r2 = ball.radius * ball.radius;
        const double rho = r2 * share;
        const double kmax = std::max(ball.kn, ball.ks);
        kt = std::max(kt, 2.0 * kmax);
        kr = std::max(kr, 2.0 * r2 * kmax);
        if (kt > kr / rho) {
            ball.scaledMass = kt * c;
            ball.scaledInertia = kt * rho * c;
        } else {
            ball.scaledMass = kr * c / rho;
            ball.scaledInertia = kr * c;
        }
    });
}

// Lowers the smallest ratio with the disk's mass (or inertia) over each free positive stiffness sum;
// true when the disk had any such term.
bool AddRatios(const Ball &ball, StiffnessPass &pass) {
    bool any = false;
    const double sums[2] = {ball.stiffnessSum.x, ball.stiffnessSum.y};
    for (int axis = 0; axis < 2; ++axis) {
        const double k = sums[axis];
        if (ball.velocityFixed[axis] != 1 && k > 0.0) {
            pass.smallestRatio = std::min(pass.smallestRatio, ball.mass / k);
            pass.largestStiffness = std::max(pass.largestStiffness, k);
            any = true;
        }
    }
    if (ball.spinFixed != 1 && ball.rotStiffnessSum > 0.0) {
        pass.smallestRatio = std::min(pass.smallestRatio, ball.inertia / ball.rotStiffnessSum);
        any = true;
    }
    pass.found = pass.found || any;
    return any;
}

// Mode 1: the masses scaled so that the given step is stable, by the smallest ratio met so far.
void ScaleToGivenStep(const ModelState &state, const StiffnessPass &pass, Ball &ball) {
    const double given = state.givenTimestep;
    double f = 1.0;
    if (pass.smallestRatio != 0.0 && given > 0.0) {
        const double s = state.safetyFactor / given;
        f = std::max(1.0, 1.0 / (pass.smallestRatio * (s * s)));
    }
    ball.scaledMass = ball.mass * f;
    ball.scaledInertia = ball.inertia * f;
}

// A moving disk without stiffness caps the step at the time it takes to move a twentieth of its radius.
void CapByFreeMotion(const Ball &ball, StiffnessPass &pass) {
    const double speed = std::sqrt(ball.velocity.x * ball.velocity.x + ball.velocity.y * ball.velocity.y);
    if (speed == 0.0)
        return;
    const double u = 0.05 * ball.radius / speed;
    if (pass.freeStep == 0.0 || u <= pass.freeStep)
        pass.freeStep = u;
}

StiffnessPass GatherStiffness(const ModelState &state) {
    StiffnessPass pass;
    const bool viscous = ViscousTimestep(state);
    BallList::Instance().ForEachAhead<Ball>([&](Ball &ball) {
        const bool any = AddRatios(ball, pass);
        if (state.timestepMode == 1)
            ScaleToGivenStep(state, pass, ball);
        else if (!any)
            CapByFreeMotion(ball, pass);
        if (viscous) {
            pass.smallestMass = std::min(pass.smallestMass, ball.mass);
            pass.largestKn = std::max(pass.largestKn, ball.kn);
            pass.largestKs = std::max(pass.largestKs, ball.ks);
        }
    });
    return pass;
}

// No stiffness was summed in the last pass: the disks' and contacts' stiffness estimates.
StiffnessEstimate Estimate() {
    StiffnessEstimate e;
    BallList::Instance().ForEach([&](const Ball &ball) {
        e.mass = std::min(e.mass, ball.scaledMass);
        e.k = std::max(e.k, ball.kn);
    });
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c))
        e.k = std::max(e.k, 2.0 * (c->GetUserModel() != nullptr ? c->GetUserModel()->KnEstimate() : c->kn));
    return e;
}

constexpr TimestepWalks PlaneWalks = {&ResetBallStiffnessSums, &ScaleMasses, &GatherStiffness, &Estimate,
                                      &CheckClumpMasses};

} // namespace

void CriticalTimestep() { CriticalTimestepWith(PlaneWalks); }

} // namespace model2d
