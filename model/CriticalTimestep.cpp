#include "model/CriticalTimestep.h"

#include "model/ModelState.h"

#include <algorithm>

namespace {

// The new step of the automatic mode from the candidate c: the first step takes c (or the default),
// later steps grow by at most 5 % but shrink at once; then the cap.
void AcceptCandidate(ModelState &state, double candidate) {
    if (state.timestep == 0.0) {
        state.timestep = candidate != 0.0 ? candidate : state.defaultTimestep;
    } else if (candidate > 0.0) {
        if (candidate > state.timestep)
            candidate = std::min(candidate, 1.05 * state.timestep);
        state.timestep = candidate;
    }
    if (state.maxTimestep > 0.0 && state.timestep >= state.maxTimestep)
        state.timestep = state.maxTimestep;
}

} // namespace

void CriticalTimestep() {
    ModelState &state = ModelState::Instance();
    if (state.dtDue == 0)
        return;
    switch (state.timestepMode) {
    case 2: {
        const double t = 1.05 * state.timestep;
        state.timestep = t == 0.0 || t >= 1.0 ? 1.0 : t;
        return;
    }
    case 1:
        state.timestep = state.givenTimestep;
        return;
    default:
        // No ball and no contact carries stiffness: the candidate is 0.
        AcceptCandidate(state, 0.0);
    }
}
