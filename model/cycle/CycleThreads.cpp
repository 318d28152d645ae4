#include "model/cycle/CycleThreads.h"

#include "durv/runtime/DurvState.h"
#include "kernel/app/UserCode.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <cstdlib>
#include <omp.h>

// Measured so far, threads have not yet beaten one core, so they are used only when asked for.
int32_t CycleThreadCount() {
    static const int32_t count = std::getenv("OMP_NUM_THREADS") ? omp_get_max_threads() : 1;
    return count;
}

int32_t PassThreads(std::size_t objects) {
    const std::size_t threads =
        std::min(objects / ObjectsPerThread, static_cast<std::size_t>(CycleThreadCount()));
    return std::max(static_cast<int32_t>(threads), 1);
}

bool AnyDurvcall() {
    for (const DurvcallList &list : TheDurvState().durvcalls)
        if (list.Count() != 0)
            return true;
    return false;
}

bool CyclePassesThreaded(const ModelState &state) {
    return CycleThreadCount() > 1 && state.brickOn == 0 && !AnyDurvcall() && !UserCode::AnyInstalled();
}
