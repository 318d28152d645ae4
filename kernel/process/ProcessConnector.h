#pragma once

#include <cstdint>

class Console;
class InputStack;

// The start and end of a group of processes, as the kernel's "parallel" command calls them. The
// parallel subsystem connects the processes over sockets and the program assembly installs it.
class ProcessConnector {
public:
    // The start of the keyword "start": every client also links to its neighbours.
    static constexpr std::int32_t StartKind = 1;

    virtual ~ProcessConnector() = default;
    virtual void Connect(std::int32_t kind, InputStack &input, Console &console) = 0;
    virtual void Disconnect(InputStack &input, Console &console) = 0;

    static ProcessConnector *&Current();
};

// Without an installed connector no group can form: "Connection to process 0 failed".
void ConnectProcesses(std::int32_t kind, InputStack &input, Console &console);
// Without an installed connector there is nothing to end.
void DisconnectProcesses(InputStack &input, Console &console);
