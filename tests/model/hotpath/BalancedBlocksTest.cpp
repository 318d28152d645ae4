#include "model/hotpath/BalancedBlocks.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// The threaded pass's gather blocks: every slot has one block in range, the blocks are runs in order and
// their first slots agree with the blocks of the slots, whatever times cut them and whatever the store's
// size has become since; and the times even out.

namespace {

// How many slots of [0, size) each block holds; fails on a slot out of range or out of order, or a
// first slot that is not where the block's run starts.
std::vector<uint32_t> CheckedSizes(const BalancedBlocks &blocks, uint32_t size) {
    const uint32_t count = blocks.Count();
    std::vector<uint32_t> sizes(count, 0);
    uint32_t previous = 0;
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t b = blocks.Of(static_cast<int32_t>(i));
        EXPECT_LT(b, count) << "slot " << i;
        EXPECT_GE(b, previous) << "slot " << i;
        if (b >= count || b < previous)
            return sizes;
        previous = b;
        ++sizes[b];
    }
    uint32_t first = 0;
    for (uint32_t b = 0; b < count; ++b) {
        EXPECT_EQ(blocks.First(b, size), first) << "block " << b;
        first += sizes[b];
    }
    EXPECT_EQ(blocks.First(count, size), size);
    return sizes;
}

// Each block's time when slot i takes work(i).
std::vector<double> Times(const BalancedBlocks &blocks, uint32_t size, const std::function<double(uint32_t)> &work) {
    std::vector<double> times(blocks.Count(), 0.0);
    for (uint32_t i = 0; i < size; ++i)
        times[blocks.Of(static_cast<int32_t>(i))] += work(i);
    return times;
}

// The blocks report their times, as the motion's tasks do.
void Report(BalancedBlocks &blocks, uint32_t size, const std::function<double(uint32_t)> &work) {
    const std::vector<double> times = Times(blocks, size, work);
    for (uint32_t b = 0; b < blocks.Count(); ++b)
        blocks.Took(b, times[b]);
}

TEST(BalancedBlocksTest, TheFirstCutIsEvenAndEverySlotHasOneBlock) {
    // Sizes the cells divide and do not, fewer slots than cells or than blocks, one block.
    const struct {
        uint32_t size;
        uint32_t blocks;
    } cases[] = {{50000, 8}, {10000, 3}, {1000, 7}, {7, 3}, {3, 8}, {1, 8}, {5, 1}, {4097, 16}, {100, 2000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " slots in " << c.blocks << " blocks");
        BalancedBlocks blocks;
        blocks.Cut(c.size, c.blocks);
        const std::vector<uint32_t> sizes = CheckedSizes(blocks, c.size);
        // Even up to a cell's slots, rounded up, on each side.
        const uint32_t cell = c.size / BalancedBlocks::Cells + 1;
        for (uint32_t b = 0; b < c.blocks; ++b) {
            EXPECT_LE(sizes[b], c.size / c.blocks + 2 * cell) << "block " << b;
            EXPECT_GE(sizes[b] + 2 * cell, c.size / c.blocks) << "block " << b;
        }
    }
}

TEST(BalancedBlocksTest, TheTimesEvenOutOverTheSteps) {
    // The first quarter of the store three times as dear, and block 0 settling besides (a fixed time).
    const uint32_t size = 50000;
    BalancedBlocks blocks;
    blocks.Cut(size, 8);
    const auto work = [](uint32_t i) { return i < 12500 ? 3.0 : 1.0; };
    const double settle = 4000.0;
    const auto times = [&] {
        std::vector<double> t = Times(blocks, size, work);
        t[0] += settle;
        return t;
    };
    const std::vector<double> even = times();
    EXPECT_GT(*std::max_element(even.begin(), even.end()), 2.5 * *std::min_element(even.begin(), even.end()));
    for (int step = 0; step < 40; ++step) {
        const std::vector<double> t = times();
        for (uint32_t b = 0; b < 8; ++b)
            blocks.Took(b, t[b]);
        blocks.Cut(size, 8);
        CheckedSizes(blocks, size);
    }
    const std::vector<double> balanced = times();
    const double mean = (12500 * 3.0 + 37500 + settle) / 8;
    for (uint32_t b = 0; b < 8; ++b)
        EXPECT_NEAR(balanced[b], mean, 0.03 * mean) << "block " << b;
}

TEST(BalancedBlocksTest, ACutStaysValidAsTheStoreGrowsOrShrinks) {
    // The times are those of the blocks of the last pass, over the store it cut; the next pass cuts
    // the store as it is now.
    BalancedBlocks blocks;
    uint32_t cut = 10000;
    blocks.Cut(cut, 4);
    const auto work = [](uint32_t i) { return i % 1000 < 100 ? 20.0 : 1.0; };
    for (const uint32_t size : {10000u, 10300u, 9000u, 3u, 0u, 20000u}) {
        SCOPED_TRACE(testing::Message() << size << " slots");
        Report(blocks, cut, work);
        blocks.Cut(size, 4);
        cut = size;
        CheckedSizes(blocks, size);
    }
}

TEST(BalancedBlocksTest, UntimedStepsKeepTheCutAndANewCountCutsEvenly) {
    const uint32_t size = 8000;
    const auto work = [](uint32_t i) { return i < 2000 ? 5.0 : 1.0; };
    BalancedBlocks blocks;
    blocks.Cut(size, 4);
    Report(blocks, size, work);
    blocks.Cut(size, 4);
    const std::vector<uint32_t> cut = CheckedSizes(blocks, size);
    EXPECT_LT(cut[0], cut[3]);
    // A pass whose blocks no task timed (its sums did not wait), or only some of them.
    blocks.Cut(size, 4);
    EXPECT_EQ(CheckedSizes(blocks, size), cut);
    blocks.Took(1, 1.0);
    blocks.Cut(size, 4);
    EXPECT_EQ(CheckedSizes(blocks, size), cut);
    // Another team: even again, and the times of the old blocks are not taken for the new ones.
    BalancedBlocks even;
    even.Cut(size, 2);
    const std::vector<uint32_t> halves = CheckedSizes(even, size);
    EXPECT_LE(std::max(halves[0], halves[1]) - std::min(halves[0], halves[1]), 8u);
    Report(blocks, size, work);
    blocks.Cut(size, 2);
    EXPECT_EQ(CheckedSizes(blocks, size), halves);
    blocks.Cut(size, 2);
    EXPECT_EQ(CheckedSizes(blocks, size), halves);
}

} // namespace
