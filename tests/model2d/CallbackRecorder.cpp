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
    auto *ball = static_cast<model2d::Ball *>(Durv::DurvcallSlot(0).GetPointer(BallKind));
    CallbacksRun().push_back(
        {point, ball, model2d::BallList::Instance().Count(), ball != nullptr ? ball->id : -1});
    if (failNext) {
        failNext = false;
        throw TVRExcept("callback failed");
    }
}
