#pragma once

#include <cstdint>

class DurvValue;
class RemoteCall;
class String;
class Symbol;

namespace Durv {

// Before a shared symbol takes a new value: on the master of a connected group the value goes to
// every client, on the MPI root to every other rank.
void ShareValue(const Symbol &symbol, const DurvValue &value);
// Asks the process to run the shared-variable call, then sends the name and the value.
void SendSharedValue(int32_t process, const String &name, const DurvValue &value);
// The remote call by which a client receives a shared variable: it finds or creates the symbol of
// the received name and assigns the received value. Registered with the remote-call registry by
// the program's assembly, before the processes connect.
RemoteCall &SharedVariableCall();

} // namespace Durv
