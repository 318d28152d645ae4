/*
 * Wraps the platform's clocks and rearranges its local time text.
 */
#include "kernel/system/Clock.h"

#include "platform/sys/SysClock.h"

#include <string>

std::uint32_t ElapsedMilliseconds() { return SysElapsedMilliseconds(); }

int TicksPerSecond() { return 1000; }

std::uint32_t CurrentTime() { return static_cast<std::uint32_t>(SysCalendarSeconds()); }

String TimeStampText(std::uint32_t seconds) {
    std::string local = SysLocalTimeText(seconds);
    // "Sun Sep 16 01:03:52 1973" becomes "01:03:52 Sun Sep 16 1973"; both leading pieces carry
    // their trailing space along.
    return String((local.substr(11, 9) + local.substr(0, 11) + local.substr(20, 4)).c_str());
}
