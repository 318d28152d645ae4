#pragma once

#include "kernel/core/TVRExcept.h"

#include <cstdint>

// A failure of the process channel: "Parallel communications already active", "Illegal number of
// processes specified", or an error text received from another process.
class CommExcept : public TVRExcept {
public:
    explicit CommExcept(const char *text) : TVRExcept(text) {}
};

// "Illegal or unexpected process ID (%1)": a process number out of range or not expected.
class ProcessCommExcept : public CommExcept {
public:
    explicit ProcessCommExcept(std::int32_t process);
};

// "Unexpect header ID received (%1)": a packet of another type than the one due.
class IDCommExcept : public CommExcept {
public:
    explicit IDCommExcept(std::int32_t type);
};

// "Connection to process %1 failed".
class ConnectCommExcept : public CommExcept {
public:
    explicit ConnectCommExcept(std::int32_t process);
};

// "Communications buffer overflow": a payload larger than its receiver takes.
class BufferCommExcept : public CommExcept {
public:
    BufferCommExcept();
};

// "Parallel communications already active".
[[noreturn]] void ThrowAlreadyActive();
// "Illegal number of processes specified".
[[noreturn]] void ThrowIllegalCount();
