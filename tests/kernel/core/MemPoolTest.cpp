/*
 * Checks a memory pool that keeps freed blocks by rounded size and hands them out again. Alloc and
 * Free move a block's full size, header included, between the in-use and free counters, which
 * threads share. The tests also cover alignment, empty requests, the raising variant MemAlloc and
 * the heap totals.
 */
#include "kernel/core/MemPool.h"
#include "kernel/core/TVRExcept.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Sizes no other test of this executable uses, so the pool's classes start empty for them.
TEST(MemPoolTest, BlockSizeIsRoundedRequestPlusHeader) {
    // 12 is rounded up to 16, and a 16-byte header makes 32; 17 goes to 32 and so to 48.
    EXPECT_EQ(MemPool::BlockSize(12), 32u);
    EXPECT_EQ(MemPool::BlockSize(16), 32u);
    EXPECT_EQ(MemPool::BlockSize(1), 32u);
    EXPECT_EQ(MemPool::BlockSize(17), 48u);
}

TEST(MemPoolTest, FreedBlockIsReusedForTheSameRoundedSize) {
    void *block = MemPool::Alloc(1000);
    MemPool::Free(block);
    // All three sizes round to 1008 and share one class; 1009 rounds to 1024 and must not get this
    // block.
    for (std::size_t n : {993u, 1000u, 1008u}) {
        void *again = MemPool::Alloc(n);
        EXPECT_EQ(again, block) << n;
        MemPool::Free(again);
    }
    void *larger = MemPool::Alloc(1009);
    EXPECT_NE(larger, block);
    MemPool::Free(larger);
}

TEST(MemPoolTest, CountersMoveByTheBlockSize) {
    void *block = MemPool::Alloc(2000);
    // Read while the block is in use, so that the same values must come back after the second
    // Alloc.
    const std::uint64_t pooled = MemPool::FreeBytes();
    const std::uint64_t inUse = MemPool::InUseBytes();
    MemPool::Free(block);
    EXPECT_EQ(MemPool::FreeBytes(), pooled + MemPool::BlockSize(2000));
    EXPECT_EQ(MemPool::InUseBytes(), inUse - MemPool::BlockSize(2000));
    void *again = MemPool::Alloc(2000);
    EXPECT_EQ(MemPool::FreeBytes(), pooled);
    EXPECT_EQ(MemPool::InUseBytes(), inUse);
    MemPool::Free(again);
}

TEST(MemPoolTest, BlocksAreAlignedForAnyObject) {
    for (std::size_t n : {1u, 12u, 24u, 100u}) {
        void *block = MemPool::Alloc(n);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << n;
        MemPool::Free(block);
    }
}

TEST(MemPoolTest, ZeroAndNull) {
    // A request for nothing gives null, and both free functions accept null, so such a result can
    // be freed like any other.
    EXPECT_EQ(MemPool::Alloc(0), nullptr);
    MemPool::Free(nullptr);
    MemFree(nullptr);
}

TEST(MemPoolTest, MemAllocRaisesWhenTheHeapCannotServe) {
    EXPECT_THROW(MemAlloc(static_cast<std::size_t>(1) << 62), MemExcept);
    EXPECT_STREQ(LastErrorText(), "Memory allocation error");
}

TEST(MemPoolTest, ConcurrentUseKeepsCountersConsistent) {
    const std::uint64_t inUse = MemPool::InUseBytes();
    auto work = [] {
        std::vector<void *> blocks;
        for (int i = 0; i < 1000000; ++i) {
            // The sizes run through 24, 64 and 104 bytes, so both threads work on the same three
            // classes.
            blocks.push_back(MemPool::Alloc(24 + i % 3 * 40));
            // Fills 24 bytes, which fits the smallest of the sizes.
            std::memset(blocks.back(), 0x5a, 24);
            if (blocks.size() == 64) {
                for (void *b : blocks)
                    MemPool::Free(b);
                blocks.clear();
            }
        }
        // A million is exactly 15625 batches of 64, so a remainder appears here only if one of
        // these numbers changes.
        for (void *b : blocks)
            MemPool::Free(b);
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    // Compared after both joins, when no thread is moving the counter.
    EXPECT_EQ(MemPool::InUseBytes(), inUse);
}

TEST(MemPoolTest, HeapUsageAddsFreeAndUsed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer serves malloc itself: the C library's heap stays empty";
#endif
    std::uint64_t free = 0, used = 0;
    const std::uint64_t total = HeapUsage(&free, &used);
    EXPECT_EQ(total, free + used);
    EXPECT_GT(used, 0u);
}
