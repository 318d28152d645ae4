/*
 * Passes new values of shared symbols between processes. The sender announces the shared-variable
 * call, then sends the name and the value, and Execute must read them in that order. It assigns
 * the value directly rather than through ShareValue, so a received value is not sent on.
 */
#include "durv/runtime/DurvShared.h"

#include "durv/runtime/DurvValue.h"
#include "durv/runtime/Symbol.h"
#include "kernel/process/MpiMode.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/system/MpiProcess.h"

namespace {

class SharedVariable : public RemoteCall {
public:
    void Execute(int32_t process) override {
        String name;
        CommReceiveStringInto(process, name);
        DurvValue value;
        value.Receive(process);
        Symbol *symbol = Durv::LookupSymbol(name.Text(), int(name.Length()), true);
        symbol->value.Assign(value);
    }
};

} // namespace

void Durv::ShareValue(const Symbol &symbol, const DurvValue &value) {
    // The two groups are tested separately, so a process may send to both.
    if (ParallelActive() && IsMaster())
        SendSharedValue(AllClients, symbol.name, value);
    if (MpiState().transmit && MpiIsRoot())
        MpiShareDurv(symbol.name, value);
}

void Durv::SendSharedValue(int32_t process, const String &name, const DurvValue &value) {
    SharedVariableCall().Send(process);
    CommSendString(process, name);
    value.Send(process);
}

RemoteCall &Durv::SharedVariableCall() {
    static SharedVariable call;
    return call;
}
