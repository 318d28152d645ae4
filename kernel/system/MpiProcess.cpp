/*
 * Keeps this process's MPI state in one object built on first use; SetMpiState replaces it whole,
 * and the rank tests read it afresh.
 */
#include "kernel/system/MpiProcess.h"

namespace {
MpiProcessState &State() {
    static MpiProcessState state;
    return state;
}
} // namespace

const MpiProcessState &MpiState() { return State(); }

void SetMpiState(const MpiProcessState &state) { State() = state; }

bool MpiIsRoot() { return State().active && State().rank == State().root; }

bool MpiIsNotRoot() { return State().active && State().rank != State().root; }

bool MpiFollowsRoot() { return State().transmit && MpiIsNotRoot(); }
