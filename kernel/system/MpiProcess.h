#pragma once

// Where this process stands in an MPI job. MPI mode belongs to the parallel subsystem, which
// records its state here when it starts MPI; until then MPI mode is not active.
struct MpiProcessState {
    bool active = false;
    int rank = -2;
    // -1 until a root is registered.
    int root = -1;
    // On while MPI command mode runs: the other ranks take their lines from the root.
    bool transmit = false;
};

const MpiProcessState &MpiState();
void SetMpiState(const MpiProcessState &state);

// True only in active MPI mode on the root rank.
bool MpiIsRoot();
// True only in active MPI mode on a rank other than the root.
bool MpiIsNotRoot();
// True while the transmit mark is on and this rank is not the root: its lines come from the root.
bool MpiFollowsRoot();
