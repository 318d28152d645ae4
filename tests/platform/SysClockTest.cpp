/*
 * Checks the text form of a time and that the clocks agree with the system's.
 */
#include "platform/sys/SysClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(SysClock, LocalTimeTextHasTheConventionalLayout) {
    // The text is in local time, so the zone is fixed before anything is formatted.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(SysLocalTimeText(0), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(SysLocalTimeText(1797259104), "Mon Dec 14 14:38:24 2026");
}

TEST(SysClock, ElapsedTimeAdvances) {
    uint32_t first = SysElapsedMilliseconds();
    std::time_t now = std::time(nullptr);
    EXPECT_GE(SysElapsedMilliseconds(), first);
    EXPECT_NEAR(static_cast<double>(SysCalendarSeconds()), static_cast<double>(now), 2.0);
}
