#include "model/cycle/CriticalTimestep.h"

#include "lawbase/ContactModel.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/clumps/ClumpList.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/hotpath/BallMotion.h"
#include "model/partition/Par.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

// The largest positive component over the free axes.
double LargestFree(const Vector3D &sum, const uint8_t fixed[3]) {
    double k = 0.0;
    for (int i = 0; i < 3; ++i)
        if (fixed[i] != 1 && sum.Component(i) > k)
            k = sum.Component(i);
    return k;
}

// Mode 2: each ball's mass makes the grown step stable.
void ScaleMasses(const ModelState &state, double d) {
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        double kt = LargestFree(ball->StiffnessSum(), ball->VelocityFixed());
        double kr = LargestFree(ball->RotStiffnessSum(), ball->SpinFixed());
        ball->StiffnessSum() = Vector3D();
        ball->RotStiffnessSum() = Vector3D();
        const double r2 = ball->Radius() * ball->Radius();
        const double kmax = std::max(ball->kn, ball->ks);
        kt = std::max(kt, 2.0 * kmax);
        kr = std::max(kr, 2.0 * kmax * r2);
        const double j = (state.diskThickness > 0.0 ? 0.5 : 0.4) * r2;
        if (kr / j >= kt) {
            ball->ScaledMass() = kr * d / j;
            ball->ScaledInertia() = kr * d;
        } else {
            ball->ScaledMass() = kt * d;
            ball->ScaledInertia() = j * kt * d;
        }
    }
}

// Lowers b with the ball's mass (or inertia) over each free positive stiffness sum; true when the
// ball had any such term.
bool AddRatios(const Ball &ball, StiffnessPass &pass) {
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const double k = ball.StiffnessSum().Component(i);
        if (ball.VelocityFixed()[i] != 1 && k > 0.0) {
            pass.smallestRatio = std::min(pass.smallestRatio, ball.Mass() / k);
            pass.largestStiffness = std::max(pass.largestStiffness, k);
            any = true;
        }
        const double kr = ball.RotStiffnessSum().Component(i);
        if (ball.SpinFixed()[i] != 1 && kr > 0.0) {
            pass.smallestRatio = std::min(pass.smallestRatio, ball.Inertia() / kr);
            any = true;
        }
    }
    pass.found = pass.found || any;
    return any;
}

StiffnessPass GatherStiffness(const ModelState &state) {
    StiffnessPass pass;
    const bool viscous = ViscousTimestep(state);
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        const bool any = AddRatios(*ball, pass);
        if (state.timestepMode == 1) {
            double scale = 1.0;
            if (pass.smallestRatio != 0.0 && state.givenTimestep > 0.0)
                scale = std::max(1.0, state.givenTimestep * state.givenTimestep /
                                          (state.safetyFactor * state.safetyFactor * pass.smallestRatio));
            ball->ScaledMass() = scale * ball->Mass();
            ball->ScaledInertia() = scale * ball->Inertia();
        } else if (!any) {
            const double speed = ball->Velocity().Length();
            if (speed != 0.0) {
                const double x = 0.05 * ball->Radius() / speed;
                if (pass.freeStep == 0.0 || x < pass.freeStep)
                    pass.freeStep = x;
            }
        }
        if (viscous) {
            pass.smallestMass = std::min(pass.smallestMass, ball->Mass());
            pass.largestKn = std::max(pass.largestKn, ball->kn);
            pass.largestKs = std::max(pass.largestKs, ball->ks);
        }
    }
    return pass;
}

// The factor q by which viscous damping shortens the critical step of a spring k on mass m.
double DampingShortening(double ratio, double k, double m, double step) {
    const double o = 2.0 * ratio * std::sqrt(k * m / 2.0) / (step * k);
    return std::sqrt(o * o + 1.0) - o;
}

// No stiffness was summed in the last pass: the balls' and contacts' stiffness estimates.
StiffnessEstimate Estimate() {
    StiffnessEstimate e;
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball)) {
        e.mass = std::min(e.mass, ball->ScaledMass());
        e.k = std::max(e.k, ball->kn);
    }
    for (Contact *c = ContactList::Instance().First(); c != nullptr; c = ContactList::Next(c))
        e.k = std::max(e.k, 2.0 * (c->GetUserModel() != nullptr ? c->GetUserModel()->KnEstimate() : c->Kn()));
    return e;
}

// The step grows 5 % a computation up to 1; the factor dt²/S² of the scaled masses.
double GrowScaledTimestep(ModelState &state) {
    const double t = 1.05 * state.timestep;
    state.timestep = t == 0.0 || t >= 1.0 ? 1.0 : t;
    return state.timestep * state.timestep / (state.safetyFactor * state.safetyFactor);
}

double CandidateFromSums(const ModelState &state, const StiffnessPass &pass) {
    double c = std::sqrt(pass.smallestRatio);
    const double kn = pass.largestKn != 0.0 ? pass.largestKn : 2.0 * pass.largestStiffness;
    if (ViscousTimestep(state) && c != 0.0 && kn != 0.0) {
        const double m = pass.smallestMass;
        const double qn = DampingShortening(state.viscousNormal, kn, m, c);
        double k = kn / (qn * qn);
        if (pass.largestKs != 0.0) {
            const double qs = DampingShortening(state.viscousShear, pass.largestKs, m, c);
            k = std::max(k, pass.largestKs / (qs * qs));
        }
        c = std::sqrt(m / (state.viscousTimestepFactor * k));
    }
    return c * state.safetyFactor;
}

// The candidate step of the smallest mass on the largest stiffness estimate.
double CandidateFromEstimate(const ModelState &state, const StiffnessEstimate &estimate) {
    const double mass = estimate.mass, k = estimate.k;
    if (!(k > 0.0))
        return 0.0;
    double step = std::sqrt(mass / k);
    if (ViscousTimestep(state) && step != 0.0) {
        const double q = DampingShortening(state.viscousNormal, k, mass, step);
        step = std::sqrt(mass / (state.viscousTimestepFactor * k / (q * q)));
    }
    return step * state.safetyFactor;
}

// The first step takes c (or the default); later steps grow by at most 5 % but shrink at once; then
// the maximum and the free balls' cap.
void AcceptCandidate(ModelState &state, double c, double freeStep) {
    if (state.timestep == 0.0) {
        state.timestep = c != 0.0 ? c : state.defaultTimestep;
    } else if (c > 0.0) {
        if (c > state.timestep)
            c = std::min(c, 1.05 * state.timestep);
        state.timestep = c;
    }
    if (state.maxTimestep > 0.0 && state.timestep >= state.maxTimestep)
        state.timestep = state.maxTimestep;
    if (freeStep != 0.0 && freeStep <= state.timestep)
        state.timestep = freeStep;
}

// In partition mode each process walked its own balls: every process takes the terms a walk over all
// the model's balls gives, the largest values as the smallest of their negatives.
void CompleteOverGroup(StiffnessPass &pass) {
    constexpr double None = std::numeric_limits<double>::infinity();
    double terms[] = {pass.found ? 0.0 : 1.0, pass.smallestRatio,
                      -pass.largestStiffness, pass.freeStep != 0.0 ? pass.freeStep : None,
                      pass.smallestMass,      -pass.largestKn,
                      -pass.largestKs};
    Par::AgreeSmallest(terms, std::size(terms));
    pass.found = terms[0] == 0.0;
    pass.smallestRatio = terms[1];
    pass.largestStiffness = -terms[2];
    pass.freeStep = terms[3] != None ? terms[3] : 0.0;
    pass.smallestMass = terms[4];
    pass.largestKn = -terms[5];
    pass.largestKs = -terms[6];
}

void CompleteOverGroup(StiffnessEstimate &estimate) {
    double terms[] = {estimate.mass, -estimate.k};
    Par::AgreeSmallest(terms, std::size(terms));
    estimate.mass = terms[0];
    estimate.k = -terms[1];
}

// Mode 0's candidate: of the stiffness sums when any ball has some, else of the estimates.
double AutomaticCandidate(const ModelState &state, const TimestepWalks &walks, StiffnessPass &pass) {
    const bool group = Par::Active();
    if (group)
        CompleteOverGroup(pass);
    if (pass.found)
        return CandidateFromSums(state, pass);
    StiffnessEstimate estimate = walks.estimate();
    if (group)
        CompleteOverGroup(estimate);
    return CandidateFromEstimate(state, estimate);
}

constexpr TimestepWalks SpaceWalks = {&ResetBallStiffnessSums, &ScaleMasses, &GatherStiffness, &Estimate,
                                      &CheckClumpMasses};

} // namespace

bool ViscousTimestep(const ModelState &state) {
    return state.viscousNormal != 0.0 || state.viscousShear != 0.0;
}

void CriticalTimestepWith(const TimestepWalks &walks) {
    ModelState &state = ModelState::Instance();
    if (state.dtDue == 0) {
        walks.clearStiffnessSums();
        return;
    }
    if (state.timestepMode == 2) {
        walks.scaleMasses(state, GrowScaledTimestep(state));
        walks.checkClumpMasses();
        return;
    }
    StiffnessPass pass = walks.gatherStiffness(state);
    if (state.timestepMode == 1) {
        state.timestep = state.givenTimestep;
        walks.checkClumpMasses();
        return;
    }
    const double c = AutomaticCandidate(state, walks, pass);
    AcceptCandidate(state, c, pass.freeStep);
}

void CriticalTimestep() { CriticalTimestepWith(SpaceWalks); }
