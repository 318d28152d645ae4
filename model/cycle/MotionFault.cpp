/*
 * Ends a run with an error naming the ball or clump whose motion or force stopped being finite.
 * CurrentMotionFault holds one shared record; GroupCode packs such a record into a single real and
 * FromGroupCode unpacks it. Both raising functions clean the forces and statistics through
 * ClearNotFinite before they throw, so the state left behind holds no such values there.
 */
#include "model/cycle/MotionFault.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/CyclePhases.h"
#include "model/cycle/ModelState.h"

#include <cmath>
#include <initializer_list>

namespace {

const ModelErrorMessage BallNotFinite("Motion of ball %1 is no longer finite");
const ModelErrorMessage ClumpNotFinite("Motion of clump %1 is no longer finite");
const ModelErrorMessage ForceNotFinite("Force on ball %1 is no longer finite");

// A kind's band of group codes, wide enough for every id below it.
constexpr double KindBand = 8589934592.0; // 2^33
constexpr double IdBase = 4294967296.0;   // 2^32

// The forces that are not finite cleared (CyclePhases), and the step's statistics that took them in; true
// with the id of a ball whose forces were.
bool ClearNotFinite(int32_t &ballId) {
    // The statistics below are reset even when no ball is found, since a sum can overflow while
    // each force is still finite.
    const bool found = CurrentCyclePhases().clearForcesNotFinite(ballId);
    ModelState &state = ModelState::Instance();
    for (double *value :
         {&state.meanBodyUnbalanced, &state.maxBodyUnbalanced, &state.meanForceScale, &state.maxLocalRatio,
          &state.meanUnbalanced, &state.maxUnbalanced, &state.meanContactForce, &state.maxContactForce})
        if (!std::isfinite(*value))
            *value = 0.0;
    return found;
}

[[noreturn]] void Raise(const Message &text, int32_t id) {
    throw TVRExcept(FormatMessageArgs(text.Text(), IntToString(id).Text()).Text());
}

} // namespace

double MotionFault::GroupCode() const {
    // Ball 5 gives 8589934592 + 4294967291 = 12884901883. Subtracting the id makes a smaller id
    // the larger code, and a double holds these whole numbers exactly.
    return kind == None ? 0.0 : static_cast<double>(kind) * KindBand + (IdBase - id);
}

MotionFault MotionFault::FromGroupCode(double code) {
    MotionFault fault;
    if (code <= 0.0)
        return fault;
    // For 12884901883 the quotient is about 1.5, so the kind is 1; the remainder 4294967291 taken
    // from IdBase gives back id 5.
    const double kind = std::floor(code / KindBand);
    fault.kind = static_cast<Kind>(kind);
    fault.id = static_cast<int32_t>(IdBase - (code - kind * KindBand));
    return fault;
}

MotionFault &CurrentMotionFault() {
    static MotionFault fault;
    return fault;
}

void RaiseMotionFault(const MotionFault &fault) {
    if (!fault)
        return;
    int32_t ignored = 0;
    ClearNotFinite(ignored);
    Raise(fault.kind == MotionFault::ClumpMotion ? ClumpNotFinite : BallNotFinite, fault.id);
}

void RaiseForcesNotFinite() {
    int32_t id = 0;
    if (ClearNotFinite(id))
        Raise(ForceNotFinite, id);
}
