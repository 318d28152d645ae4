#include "platform/sys/SysClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {
// Taken at static initialisation, which is as close to the program's start as the process gets.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();
} // namespace

uint32_t SysElapsedMilliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - programStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

int64_t SysCalendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

std::string SysLocalTimeText(int64_t seconds) {
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        local = std::tm{};
    // Written by hand rather than with strftime so that no locale can change the names.
    char text[64];
    std::snprintf(text, sizeof text, "%.3s %.3s %2d %02d:%02d:%02d %04d", days[(local.tm_wday % 7 + 7) % 7],
                  months[(local.tm_mon % 12 + 12) % 12], local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, (local.tm_year + 1900) % 10000);
    return text;
}
