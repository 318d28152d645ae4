#include "model/cycle/CycleThreads.h"

#include "durv/runtime/DurvState.h"
#include "kernel/app/UserCode.h"
#include "model/balls/BallList.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"
#include "model/cycle/TeamChoice.h"

#include <algorithm>
#include <chrono>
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

// Where the team is not measured (a fluid model, RunWithCycleTeam) and OMP_NUM_THREADS is not set, a
// run takes a thread for every DefaultBallsPerThread balls, up to every core: on the busy machine this
// was measured on, threads with fewer balls each lost more in waiting for one another than they gained
// (see bench/README.md).
constexpr int32_t DefaultBallsPerThread = 12500;
// A fluid grid adds a thread for every DefaultCellsPerThread interior cells: the solve's per-cell
// passes cost about as much a cell as the cycle's passes a ball, many times a solve (bench/README.md).
constexpr int64_t DefaultCellsPerThread = 4096;
// A measured team tries up to a thread for every MeasuredBallsPerThread balls: with fewer, a pass's
// share of a thread (ObjectsPerThread) is all the model gives it.
constexpr int64_t MeasuredBallsPerThread = 1000;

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

bool ThreadsChosenByUser() {
    static const bool chosen = std::getenv("OMP_NUM_THREADS") != nullptr;
    return chosen;
}

int32_t Clamped(int64_t threads) {
    return static_cast<int32_t>(std::clamp<int64_t>(threads, 1, CycleThreadCount()));
}

int32_t TeamThreads() {
    if (ThreadsChosenByUser())
        return CycleThreadCount();
    return Clamped(BallList::Instance().Count() / DefaultBallsPerThread +
                   FluidInteriorCells() / DefaultCellsPerThread);
}

void RunInTeam(int32_t threads, const std::function<void()> &work) {
    if (threads <= 1 || inTeam || omp_in_parallel()) {
        work();
        return;
    }
    std::exception_ptr failure;
#pragma omp parallel num_threads(threads)
#pragma omp master
    {
        inTeam = omp_get_num_threads() > 1;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        inTeam = false;
    }
    if (failure)
        std::rethrow_exception(failure);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The steps in segments on the teams the choice gives, each segment timed from its team's start to its
// end.
void RunMeasured(TeamChoice &choice, int32_t limit, const std::function<bool()> &step) {
    bool more = true;
    while (more) {
        const TeamChoice::Segment segment = choice.Next(limit, BallList::Instance().Count());
        const auto start = std::chrono::steady_clock::now();
        int64_t steps = 0;
        RunInTeam(segment.threads, [&] {
            do {
                more = step();
                ++steps;
            } while (more && !segment.Done(steps, SecondsSince(start)));
        });
        choice.Record(segment, steps, SecondsSince(start));
    }
}

TeamChoice &Choice() {
    static TeamChoice choice;
    return choice;
}

} // namespace

void RunWithCycleTeam(const std::function<void()> &work) { RunInTeam(TeamThreads(), work); }

void RunCycleSteps(const std::function<bool()> &step) {
    const auto allSteps = [&] {
        while (step()) {
        }
    };
    const int32_t limit = Clamped(BallList::Instance().Count() / MeasuredBallsPerThread);
    if (ThreadsChosenByUser() || FluidInteriorCells() > 0 || limit <= 1 || inTeam || omp_in_parallel())
        RunWithCycleTeam(allSteps);
    else
        RunMeasured(Choice(), limit, step);
}

bool InCycleTeam() { return inTeam; }
