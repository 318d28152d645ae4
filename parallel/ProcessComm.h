#pragma once

#include <cstdint>

// Process communication over the process channel, as the kernel calls it. The parallel subsystem
// replaces these with the real channel; until then no process is ever connected, so the
// answers are those of an inactive channel.

// True while socket process communication is connected.
inline bool ParallelActive() { return false; }

// Sends one packet to a process (or all clients).
inline void CommSend(std::int32_t, const void *, std::int32_t, std::int32_t, std::int32_t) {}

// Receives a packet of type 1 holding one 32-bit value.
inline void CommReceiveInt(std::int32_t, std::int32_t *value) { *value = 0; }

// After an error: the text goes to the other processes, which are then brought to the same point.
inline void CommSendError(const char *) {}
inline void CommAbortSync(const char *) {}

// This process is the master (number 0) of connected processes.
inline bool IsMaster() { return false; }
// This process is a client (number above 0) of connected processes.
inline bool IsSlave() { return false; }
// Command echo to the clients is suspended (while the master runs a command the clients must not
// repeat).
inline bool CommandEchoSuspended() { return false; }

// Every client is addressed by this process number.
constexpr std::int32_t AllClients = static_cast<std::int32_t>(0xEFFFFFFF);
// The acknowledgement packet (type 7) that keeps the master and its clients in step: one is sent
// to, or awaited from, each addressed process; a client addresses the master as 0.
inline void CommSendAck(std::int32_t) {}
inline void CommWaitAck(std::int32_t) {}
