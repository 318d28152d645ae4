/*
 * Checks both kinds of event, one that a successful wait resets and one that stays set until
 * Reset.
 */
#include "platform/sys/SysEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(SysEvent, AutoResetLetsOneWaiterThroughPerSignal) {
    SysEvent event(true, false);
    std::atomic<int> through{0};
    std::thread first([&] { through += event.WaitFor(2000); });
    // Each wait adds 1 or 0, so a total of 1 means that one waiter timed out.
    std::thread second([&] { through += event.WaitFor(300); });
    event.Set();
    first.join();
    second.join();
    EXPECT_EQ(through, 1);
    EXPECT_FALSE(event.WaitFor(10));
}

TEST(SysEvent, ManualResetStaysSignalledUntilReset) {
    SysEvent event(false, true);
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_TRUE(event.WaitFor(0));
    event.Reset();
    EXPECT_FALSE(event.WaitFor(10));
}
