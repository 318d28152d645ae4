#include "apps/ThreadWaiting.h"

#include <gtest/gtest.h>

// Spinning pays while the other threads running leave three quarters of the cores free; an unknown
// machine counts as busy.
TEST(ThreadWaitingTest, TheSpinCountFollowsTheThreadsRunningBesideTheProgram) {
    const struct {
        int others;
        int cores;
        const char *count;
    } cases[] = {{0, 8, QuietSpinCount}, {2, 8, QuietSpinCount}, {3, 8, BusySpinCount},
                 {20, 8, BusySpinCount}, {0, 1, QuietSpinCount}, {1, 1, BusySpinCount},
                 {-1, 8, BusySpinCount}};
    for (const auto &c : cases)
        EXPECT_STREQ(ThreadSpinCountFor(c.others, c.cores), c.count) << c.others << " of " << c.cores;
}
