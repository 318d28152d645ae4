#include "model/hotpath/ContactShare.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

// The threaded pass's ball blocks: each thread adds the terms of its block's balls alone, so every
// index must have one block in range, and blocks must be runs of neighbouring indices of even size.

namespace {

struct BlockCase {
    std::size_t size;
    uint32_t blocks;
};

// How many indices of [0, size) each block holds; fails on an index out of range or out of order.
std::vector<std::size_t> BlockSizes(const BlockCase &c) {
    const GatherBlocks blocks(c.size, c.blocks);
    std::vector<std::size_t> sizes(c.blocks, 0);
    uint32_t previous = 0;
    for (std::size_t i = 0; i < c.size; ++i) {
        const uint32_t b = blocks.Of(static_cast<int32_t>(i));
        EXPECT_LT(b, c.blocks) << "index " << i;
        EXPECT_GE(b, previous) << "index " << i;
        if (b >= c.blocks || b < previous)
            break;
        previous = b;
        ++sizes[b];
    }
    return sizes;
}

TEST(GatherBlocksTest, EveryIndexHasOneBlockAndTheBlocksAreEvenRuns) {
    // Sizes that the blocks divide and that they do not, a block's edge on an exact multiple, fewer
    // indices than blocks (empty blocks), one block, a ball list of 50,000.
    const BlockCase cases[] = {{8, 4}, {6, 4}, {7, 3},     {9, 3},      {1000, 7}, {3, 8},
                               {1, 8}, {5, 1}, {50000, 8}, {50000, 32}, {4097, 16}};
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " indices in " << c.blocks << " blocks");
        const std::vector<std::size_t> sizes = BlockSizes(c);
        const std::size_t even = c.size / c.blocks;
        for (uint32_t b = 0; b < c.blocks; ++b) {
            EXPECT_GE(sizes[b] + 1, even) << "block " << b;
            EXPECT_LE(sizes[b], even + 2) << "block " << b;
        }
        // A block's run starts where the runs before it end; past the last block, at the size.
        const GatherBlocks blocks(c.size, c.blocks);
        const auto size = static_cast<uint32_t>(c.size);
        std::size_t first = 0;
        for (uint32_t b = 0; b < c.blocks; ++b) {
            EXPECT_EQ(blocks.First(b, size), first) << "block " << b;
            first += sizes[b];
        }
        EXPECT_EQ(blocks.First(c.blocks, size), size);
        if (c.size >= c.blocks) {
            EXPECT_EQ(GatherBlocks(c.size, c.blocks).Of(0), 0u);
            EXPECT_EQ(GatherBlocks(c.size, c.blocks).Of(static_cast<int32_t>(c.size - 1)), c.blocks - 1);
        }
    }
}

TEST(GatherBlocksTest, TheLargestIndicesStayInRange) {
    const std::size_t size = INT32_MAX;
    for (const uint32_t count : {1u, 3u, 64u, 1024u}) {
        const GatherBlocks blocks(size, count);
        EXPECT_EQ(blocks.Of(INT32_MAX - 1), count - 1) << count;
        EXPECT_EQ(blocks.Of(0), 0u) << count;
        EXPECT_LT(blocks.Of(INT32_MAX / 2), count) << count;
    }
}

} // namespace
