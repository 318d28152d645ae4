#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class ModelState;

// The worker threads of the cycle's passes: OpenMP threads, as many as OMP_NUM_THREADS asks for. Without
// it a run's steps take the team measured fastest on them (TeamChoice), up to every core the process
// may run on. A threaded pass gives every body the same sums, term by term in the same order, as the
// one-thread pass, so a run prints the same figures whatever the thread count.

int32_t CycleThreadCount();

// Whether a DURV function is attached to any callback event.
bool AnyDurvcall();

// Whether this sub-step's passes may share their work between threads: more than one thread, no user
// code that a pass could run (a DURV callback or an installed user-code object's function runs in the
// order and at the moment the one-thread pass gives it), and no bricks, whose shared pairs and image
// records are kept by one thread.
bool CyclePassesThreaded(const ModelState &state);

// Runs the work with the team of worker threads alive around it, when there is more than one thread
// (OMP_NUM_THREADS, or without it a thread for every 12,500 balls and every 4,096 fluid cells): the
// work runs on the calling thread, and a pass hands its work to the team as tasks, which the threads
// that are free take. A pass so never waits for a thread the system has not yet given a core, as it
// would at the end of a parallel region of its own; on a busy machine that wait costs more than the
// work.
void RunWithCycleTeam(const std::function<void()> &work);

// Runs step until it returns false (no step remains), on a team as RunWithCycleTeam does. Without
// OMP_NUM_THREADS and a fluid model the team is measured: the steps run in segments, and between
// two segments the team may change, so that a threaded step is not slower than one thread's.
void RunCycleSteps(const std::function<bool()> &step);

// Whether the caller runs on the team's first thread inside RunWithCycleTeam: a pass may then
// share its work.
bool InCycleTeam();

// The threads a pass over that many objects (balls or contacts) takes: one for every
// ObjectsPerThread, at most CycleThreadCount. With fewer objects a thread's share would not pay for
// starting and joining it.
int32_t PassThreads(std::size_t objects);

constexpr std::size_t ObjectsPerThread = 256;

// The tasks a taskloop over that many iterations is cut into: one for every grain iterations, at most
// TasksPerThread for each thread of the team. libgomp runs a whole taskloop on the thread that meets it
// when its tasks would bring the team's queue above 64 a thread, so a pass asks for fewer.
int32_t TaskloopTasks(std::size_t iterations, std::size_t grain);

constexpr std::size_t TasksPerThread = 16;
