#include "model/cycle/CycleThreads.h"

#include "durv/runtime/DurvState.h"
#include "fluid/FluidModel.h"
#include "kernel/app/UserCode.h"
#include "model/balls/BallList.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <omp.h>

int32_t CycleThreadCount() {
    static const int32_t count = std::max(omp_get_max_threads(), 1);
    return count;
}

int32_t PassThreads(std::size_t objects) {
    const std::size_t threads =
        std::min(objects / ObjectsPerThread, static_cast<std::size_t>(CycleThreadCount()));
    return std::max(static_cast<int32_t>(threads), 1);
}

int32_t TaskloopTasks(std::size_t iterations, std::size_t grain) {
    const std::size_t limit = TasksPerThread * static_cast<std::size_t>(omp_get_num_threads());
    return static_cast<int32_t>(std::clamp<std::size_t>((iterations + grain - 1) / grain, 1, limit));
}

bool AnyDurvcall() {
    for (const DurvcallList &list : TheDurvState().durvcalls)
        if (list.Count() != 0)
            return true;
    return false;
}

bool CyclePassesThreaded(const ModelState &state) {
    return InCycleTeam() && state.brickOn == 0 && !AnyDurvcall() && !UserCode::AnyInstalled();
}

namespace {

bool inTeam = false;

// Without OMP_NUM_THREADS a run takes a thread for every DefaultBallsPerThread balls, up to every core:
// on the busy machine this was measured on, threads with fewer balls each lost more in waiting for
// one another than they gained (see bench/README.md).
constexpr int32_t DefaultBallsPerThread = 12500;
// A fluid grid adds a thread for every DefaultCellsPerThread interior cells: the solve's per-cell
// passes cost about as much a cell as the cycle's passes a ball, many times a solve (bench/README.md).
constexpr int64_t DefaultCellsPerThread = 4096;

// Saturated: the counts of a model not yet allocated may be any.
int64_t FluidInteriorCells() {
    const FluidModel *fluid = ModelState::Instance().fluidModel;
    if (fluid == nullptr)
        return 0;
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis)
        cells *= std::max<int32_t>(fluid->CellCount(axis), 1);
    return static_cast<int64_t>(std::min(cells, 1e15));
}

int32_t TeamThreads() {
    static const bool chosen = std::getenv("OMP_NUM_THREADS") != nullptr;
    const int32_t threads = CycleThreadCount();
    if (chosen)
        return threads;
    const int64_t wanted =
        BallList::Instance().Count() / DefaultBallsPerThread + FluidInteriorCells() / DefaultCellsPerThread;
    return static_cast<int32_t>(std::clamp<int64_t>(wanted, 1, threads));
}

} // namespace

void RunWithCycleTeam(const std::function<void()> &steps) {
    const int32_t threads = TeamThreads();
    if (threads <= 1 || inTeam || omp_in_parallel()) {
        steps();
        return;
    }
    std::exception_ptr failure;
#pragma omp parallel num_threads(threads)
#pragma omp master
    {
        inTeam = omp_get_num_threads() > 1;
        try {
            steps();
        } catch (...) {
            failure = std::current_exception();
        }
        inTeam = false;
    }
    if (failure)
        std::rethrow_exception(failure);
}

bool InCycleTeam() { return inTeam; }
