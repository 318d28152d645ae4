#include "model/cycle/MotionFault.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/CyclePhases.h"

#include <cmath>

namespace {

const ModelErrorMessage BallNotFinite("Motion of ball %1 is no longer finite");
const ModelErrorMessage ClumpNotFinite("Motion of clump %1 is no longer finite");
const ModelErrorMessage ForceNotFinite("Force on ball %1 is no longer finite");

// A kind's band of group codes, wide enough for every id below it.
constexpr double KindBand = 8589934592.0; // 2^33
constexpr double IdBase = 4294967296.0;   // 2^32

[[noreturn]] void Raise(const Message &text, int32_t id) {
    throw TVRExcept(FormatMessageArgs(text.Text(), IntToString(id).Text()).Text());
}

} // namespace

double MotionFault::GroupCode() const {
    return kind == None ? 0.0 : static_cast<double>(kind) * KindBand + (IdBase - id);
}

MotionFault MotionFault::FromGroupCode(double code) {
    MotionFault fault;
    if (code <= 0.0)
        return fault;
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
    CurrentCyclePhases().clearForcesNotFinite(ignored);
    Raise(fault.kind == MotionFault::ClumpMotion ? ClumpNotFinite : BallNotFinite, fault.id);
}

void RaiseForcesNotFinite() {
    int32_t id = 0;
    if (CurrentCyclePhases().clearForcesNotFinite(id))
        Raise(ForceNotFinite, id);
}
