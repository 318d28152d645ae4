#pragma once

#include "kernel/core/String.h"

#include <cstdint>

// Clocks and time stamps.

// Milliseconds since the program started.
std::uint32_t ElapsedMilliseconds();
// The unit of ElapsedMilliseconds: 1000.
int TicksPerSecond();
// Calendar seconds since 1 January 1970 (UTC), as the 32-bit time that files store.
std::uint32_t CurrentTime();
// The 24-character local time with the time of day first: "hh:mm:ss Www Mmm dd yyyy".
String TimeStampText(std::uint32_t seconds);
