/*
 * Stands in for the callbacks by logging each point that runs to one shared list, and throws once
 * when a test has asked for it.
 */
#include "durv/runtime/DurvRunTime.h"
#include "kernel/core/TVRExcept.h"
#include "model/bodies/ModelKind.h"
#include "model/cycle/CycleServices.h"
#include "tests/model2d/PlaneFixture.h"

namespace {

bool failNext = false;

} // namespace

std::vector<CallbackRun> &CallbacksRun() {
    static std::vector<CallbackRun> runs;
    return runs;
}

void FailNextCallback() { failNext = true; }

void RunCallbackPoint(int point) {
    const DurvValue &argument = Durv::DurvcallSlot(0);
    auto *ball =
        argument.kind == BallKind ? static_cast<model2d::Ball *>(argument.GetPointer(BallKind)) : nullptr;
    void *contact =
        argument.kind == model2d::Contact::KindCode ? argument.GetPointer(argument.kind) : nullptr;
    const int32_t value = point == 9 || point == 11 ? Durv::DurvcallSlot(1).GetIntInRange(0, 1) : -1;
    // Logged before the throw below, so a failing callback still appears; count and id are copied
    // now because the ball may later be destroyed.
    CallbacksRun().push_back({point, ball, model2d::BallList::Instance().Count(),
                              ball != nullptr ? ball->id : -1, contact, value});
    if (failNext) {
        // Disarmed first, so that only one call fails.
        failNext = false;
        throw TVRExcept("callback failed");
    }
}
