#pragma once

// The cycle's worker threads wait between the passes' tasks. The OpenMP run time (libgomp) reads how
// they wait from the environment once, while it is loaded, before main: a setting made later in the
// process never reaches it. Unless the user chose (OMP_WAIT_POLICY or GOMP_SPINCOUNT), the program
// sets its own spin count and runs itself again, once, with the same arguments and open files; it
// must be called first in main, before any OpenMP call and before anything is read. When the
// program cannot be run again it goes on with the run time's default.
void ChooseThreadWaiting(char **argv);

// The spin counts the program sets: a thread that finds no task spins about this many pauses before it
// sleeps. On a quiet machine long enough to bridge the gaps between the passes of a large model's step
// (about a millisecond), so that no thread pays a wake-up; on a busy one short enough that idle threads
// give their cores back to the working ones (bench/README.md).
constexpr const char *QuietSpinCount = "30000";
constexpr const char *BusySpinCount = "1000";

// The spin count for a machine with that many cores on which that many other threads are running:
// quiet while they leave at least three quarters of the cores free.
const char *ThreadSpinCountFor(int othersRunning, int cores);
