#pragma once

#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

#include <cstdint>

class Console;
class InputStack;
class Kernel;

// The settings of socket parallel mode and its end, as the kernel's "parallel" command calls them.
// The parallel subsystem replaces these with the process channel; until then parallel mode never
// starts, the settings are only checked and kept, and ending it does nothing.

// A failure of process communication.
class CommExcept : public TVRExcept {
public:
    explicit CommExcept(const char *text) : TVRExcept(text) {}
};

// A process number out of range.
class ProcessCommExcept : public CommExcept {
public:
    explicit ProcessCommExcept(std::int32_t process);
};

struct ParallelSettings {
    std::int32_t processNumber = -1;
    std::int32_t processCount = 0;
    String masterHost;
};

const ParallelSettings &TheParallelSettings();
// ProcessCommExcept for a negative number.
void SetProcessId(std::int32_t number);
// CommExcept "Illegal number of processes specified" outside 2 to 50.
void SetProcessCount(std::int32_t count);
void SetMasterHost(const String &host);
void DisconnectProcesses(Kernel &kernel, InputStack &input, Console &console);
