#include "model/cycle/CycleServices.h"

#include "durv/runtime/DurvRunTime.h"
#include "durv/runtime/DurvState.h"
#include "kernel/app/UserCode.h"
#include "kernel/process/ProcessComm.h"
#include "model/partition/Par.h"

void RunCallbackPoint(int point) {
    Durv::RunDurvcall(point);
    UserCode::RunCallbacks(point);
}

bool AnyCallbackAt(int point) {
    return TheDurvState().durvcalls[point].Count() != 0 || UserCode::AnyInstalled();
}

void RunSubstepCallbacks(int point, int &lastKey) {
    // Decided before the callbacks run, which may attach or detach functions.
    const bool meet = ParallelActive() && AnyCallbackAt(point);
    RunCallbackPoint(point);
    if (meet)
        Par::ExchangeGoOn(lastKey);
}
