#pragma once

#include <cstdint>
#include <string>

// Milliseconds since the program started (monotonic).
uint32_t SysElapsedMilliseconds();
// Calendar seconds since 1 January 1970, UTC.
int64_t SysCalendarSeconds();
// The conventional 24-character local calendar text, "Www Mmm dd hh:mm:ss yyyy", in the C locale.
std::string SysLocalTimeText(int64_t seconds);
