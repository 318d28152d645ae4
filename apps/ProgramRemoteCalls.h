#pragma once

#include <vector>

class RemoteCall;

struct ProgramRemoteCall {
    const char *name;
    RemoteCall *call;
};

// The remote calls of both programs in registration order: a call's id is its position + 1 in
// every process of a group. Calls whose work comes with the partition model and the plot items
// that fetch client data are there already, doing nothing, so that no number ever shifts.
const std::vector<ProgramRemoteCall> &ProgramRemoteCalls();

// Registers the calls above and numbers them; registering again adds nothing.
void RegisterRemoteCalls();
