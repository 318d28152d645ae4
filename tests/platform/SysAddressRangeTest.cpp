#include "platform/sys/SysAddressRange.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t MB = std::size_t{1} << 20;

} // namespace

TEST(SysAddressRange, CommittedPiecesHoldTheirBytesAndReadZerosWhenCommittedAgain) {
    SysAddressRange range(64 * MB, MB);
    ASSERT_NE(range.Base(), nullptr);
    EXPECT_EQ(range.Size(), 64 * MB);
    ASSERT_TRUE(range.Commit(0, 2 * MB));
    ASSERT_TRUE(range.Commit(63 * MB, MB));
    std::memset(range.Base(), 7, 2 * MB);
    range.Base()[64 * MB - 1] = 9;
    EXPECT_EQ(range.Base()[2 * MB - 1], 7);
    EXPECT_EQ(range.Base()[64 * MB - 1], 9);
    // The second megabyte given back and taken again: the first keeps its bytes.
    range.Decommit(MB, MB);
    ASSERT_TRUE(range.Commit(MB, MB));
    EXPECT_EQ(range.Base()[MB - 1], 7);
    EXPECT_EQ(range.Base()[MB], 0);
    EXPECT_EQ(range.Base()[2 * MB - 1], 0);
    EXPECT_FALSE(range.Commit(63 * MB, 2 * MB));
    EXPECT_FALSE(range.Commit(65 * MB, MB));
}

TEST(SysAddressRange, ARefusedRequestIsHalvedDownToTheLeastOrLeftEmpty) {
    // More than any address space: refused, then halved until the system grants it.
    const std::size_t huge = std::size_t{1} << 62;
    SysAddressRange halved(huge, MB);
    ASSERT_NE(halved.Base(), nullptr);
    EXPECT_GE(halved.Size(), MB);
    EXPECT_LT(halved.Size(), huge);
    EXPECT_TRUE(halved.Commit(0, MB));
    SysAddressRange refused(huge, huge);
    EXPECT_EQ(refused.Base(), nullptr);
    EXPECT_EQ(refused.Size(), 0u);
    EXPECT_FALSE(refused.Commit(0, MB));
    // Moved, the range goes with its memory.
    halved.Base()[0] = 5;
    SysAddressRange moved = std::move(halved);
    EXPECT_EQ(halved.Base(), nullptr);
    EXPECT_EQ(moved.Base()[0], 5);
}

TEST(SysAddressRange, TheMachinesMemoryIsKnown) {
    EXPECT_GT(SysAddressRange::MachineBytes(), 64 * MB);
    EXPECT_GE(SysAddressRange::PageBytes(), 4096u);
}
