#include "model/hotpath/ContactShare.h"

#include <cmath>
#include <cstdint>
#include <cstring>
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

// A record as read back from a term list: its ends and vectors, or its whole share.
struct ReadRecord {
    TermList::Ends ends;
    std::vector<Vector3D> vectors;
    BlockTerm share;
};

std::vector<ReadRecord> ReadAll(const TermList &list) {
    std::vector<ReadRecord> records;
    for (const uint64_t *words = list.Begin(); words != list.End();) {
        const TermList::Ends ends = TermList::EndsAt(words);
        ReadRecord record{ends, {}, {}};
        if (TermList::IsShare(ends)) {
            record.share = TermList::ShareAt(words);
        } else {
            record.vectors.push_back(TermList::ForceAt(words));
            if (ends.ball1 >= 0)
                record.vectors.push_back(TermList::Moment1At(words));
            if (ends.ball2 >= 0)
                record.vectors.push_back(TermList::Moment2At(words, ends));
        }
        records.push_back(record);
        words += TermList::WordsOf(ends);
    }
    return records;
}

bool Same(const Vector3D &a, const Vector3D &b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A chunk's terms for one block mix the three kinds of record in list order; a share is written in place
// after it is added, may be dropped, and its list may grow past its first room while shares lie in it.
TEST(TermListTest, RecordsComeBackInOrderWithTheirBitsAcrossGrowthAndDroppedShares) {
    TermList list;
    std::vector<ReadRecord> expected;
    for (int round = 0; round < 2; ++round) {
        list.Clear();
        expected.clear();
        for (int32_t i = 0; i < 400; ++i) {
            const double d = i;
            const Vector3D force{d, -0.0, 1.0 / (d + 3.0)};
            const Vector3D moment1{-d, 1e-300, 0.1 * d};
            const Vector3D moment2{std::nan(""), -d, 5e-324};
            switch (i % 5) {
            case 0:
                list.AddPair(TermList::Ends{i, i + 1}, force, moment1, moment2);
                expected.push_back({{i, i + 1}, {force, moment1, moment2}, {}});
                break;
            case 1:
                list.AddEnd(TermList::Ends{i, BlockTerm::NoBall}, force, moment1);
                expected.push_back({{i, BlockTerm::NoBall}, {force, moment1}, {}});
                break;
            case 2:
                list.AddEnd(TermList::Ends{BlockTerm::NoBall, i}, force, moment2);
                expected.push_back({{BlockTerm::NoBall, i}, {force, moment2}, {}});
                break;
            case 3: {
                BlockTerm &term = list.AddShare();
                EXPECT_EQ(term.share.extra, ContactShare::NoExtra);
                EXPECT_EQ(term.share.bondBroken, -1);
                term.ball1 = i;
                term.ball2 = i + 2;
                term.share.force = force;
                term.share.moment2 = moment2;
                term.share.acted = 1;
                term.share.extra = static_cast<uint32_t>(i);
                list.LastShare().ball2 = BlockTerm::NoBall;
                ReadRecord record{{TermList::ShareMark, 0}, {}, term};
                record.share.ball2 = BlockTerm::NoBall;
                expected.push_back(record);
                break;
            }
            default:
                list.AddShare().share.acted = 1;
                list.DropLastShare();
                break;
            }
        }
        const std::vector<ReadRecord> read = ReadAll(list);
        ASSERT_EQ(read.size(), expected.size());
        for (std::size_t r = 0; r < read.size(); ++r) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", record " << r);
            EXPECT_EQ(read[r].ends.ball1, expected[r].ends.ball1);
            EXPECT_EQ(read[r].ends.ball2, expected[r].ends.ball2);
            ASSERT_EQ(read[r].vectors.size(), expected[r].vectors.size());
            for (std::size_t v = 0; v < read[r].vectors.size(); ++v)
                EXPECT_TRUE(Same(read[r].vectors[v], expected[r].vectors[v])) << "vector " << v;
            if (TermList::IsShare(read[r].ends)) {
                EXPECT_EQ(read[r].share.ball1, expected[r].share.ball1);
                EXPECT_EQ(read[r].share.ball2, expected[r].share.ball2);
                EXPECT_TRUE(Same(read[r].share.share.force, expected[r].share.share.force));
                EXPECT_TRUE(Same(read[r].share.share.moment2, expected[r].share.share.moment2));
                EXPECT_EQ(read[r].share.share.extra, expected[r].share.share.extra);
                EXPECT_EQ(read[r].share.share.acted, 1);
            }
        }
    }
}

} // namespace
