#include "apps/ProgramRemoteCalls.h"

#include "durv/ranges/NamedRanges.h"
#include "durv/runtime/DurvShared.h"
#include "kernel/app/Kernel.h"
#include "kernel/process/RemoteCall.h"
#include "model/groups/BallGroup.h"
#include "model/partition/BallImage.h"

const std::vector<ProgramRemoteCall> &ProgramRemoteCalls() {
    // The plot-data and model-extent calls, with no work yet.
    static RemoteFunctionCall later[9];
    static const std::vector<ProgramRemoteCall> calls = {
        {"group definition", &GroupCreateCall()},
        {"BallIndexCall", &BallIndexCall::Instance()},
        {"ball plot data", &later[0]},
        {"contact plot data", &later[1]},
        {"bond plot data", &later[2]},
        {"vector plot data", &later[3]},
        {"contact-force plot data", &later[4]},
        {"group plot data", &later[5]},
        {"contact-bond plot data", &later[6]},
        {"pipe plot data", &later[7]},
        {"model extent", &later[8]},
        {"kernel operations", &Kernel::OperationsCall()},
        {"DURV variable", &Durv::SharedVariableCall()},
        {"named range", &NamedRanges::StoreCall()},
    };
    return calls;
}

void RegisterRemoteCalls() {
    RemoteCallRegistry &registry = RemoteCallRegistry::Instance();
    for (const ProgramRemoteCall &entry : ProgramRemoteCalls())
        registry.Add(*entry.call);
    registry.NumberCalls();
}
