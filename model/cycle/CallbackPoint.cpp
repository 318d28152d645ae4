/*
 * Dispatches one numbered point's callbacks.
 */
#include "model/cycle/CycleServices.h"

#include "durv/runtime/DurvRunTime.h"
#include "kernel/app/UserCode.h"

// DURV goes first; if it throws, user callbacks are skipped.
void RunCallbackPoint(int point) {
    Durv::RunDurvcall(point);
    UserCode::RunCallbacks(point);
}
