#pragma once

// Where this process stands in an MPI job. MPI mode belongs to the parallel subsystem, which
// records its state here when it starts MPI; until then MPI mode is not active.
struct MpiProcessState {
    bool active = false;
    int rank = 0;
    int root = 0;
};

const MpiProcessState &MpiState();
void SetMpiState(const MpiProcessState &state);

// True only in active MPI mode on the root rank.
bool MpiIsRoot();
// True only in active MPI mode on a rank other than the root.
bool MpiIsNotRoot();
