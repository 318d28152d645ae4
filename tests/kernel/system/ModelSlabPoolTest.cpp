/*
 * Checks a pool that cuts equal blocks out of larger slabs taken from the model heap. The tests
 * watch the heap's used bytes and the returned addresses to see when a new slab is taken, when a
 * freed block is reused and what a reset of the heap does to the pool. Generation numbers are
 * checked last, as the means to tell a block from its successor at the same address.
 */
#include "kernel/system/ModelSlabPool.h"

#include "kernel/system/ModelMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// The heap is shared by all tests, so it is reset both before and after each one. BeginRelease
// comes before Reset in each sequence here.
class ModelSlabPoolTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeap(); }
    void TearDown() override { ResetHeap(); }
    static void ResetHeap() {
        ModelMemory::BeginRelease();
        ModelMemory::Reset();
    }
};

// A block of 40 bytes is rounded up to 48, the next multiple of 16. Four of them make 192 bytes
// plus a single heap header for the whole slab, and the fifth allocation takes a second slab of
// the same size.
TEST_F(ModelSlabPoolTest, BlocksOfASlabLieSideBySideWithoutHeaders) {
    if constexpr (ModelMemory::Plain)
        GTEST_SKIP() << "the plain heap gives every block its own allocation";
    ModelSlabPool pool(40, 4);
    EXPECT_EQ(pool.BlockSize(), 48u);
    const std::uint64_t before = ModelMemory::UsedBytes();
    char *first = static_cast<char *>(pool.Allocate());
    EXPECT_EQ(ModelMemory::UsedBytes() - before, 4 * 48 + ModelHeap::HeaderSize) << "one slab";
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(static_cast<char *>(pool.Allocate()), first + i * 48);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 16, 0u);
    pool.Allocate();
    EXPECT_EQ(ModelMemory::UsedBytes() - before, 2 * (4 * 48 + ModelHeap::HeaderSize)) << "a second slab";
}

TEST_F(ModelSlabPoolTest, FreedBlocksComeBackBeforeNewSlabs) {
    if constexpr (ModelMemory::Plain)
        GTEST_SKIP() << "the plain heap gives every block its own allocation";
    ModelSlabPool pool(240, 8);
    std::set<void *> blocks;
    // Eight blocks use up the slab, so the next request can be met only by the freed block or by a
    // new slab. Unchanged used bytes rule out the latter.
    for (int i = 0; i < 8; ++i)
        blocks.insert(pool.Allocate());
    void *freed = *blocks.begin();
    pool.Free(freed);
    const std::uint64_t used = ModelMemory::UsedBytes();
    EXPECT_EQ(pool.Allocate(), freed);
    EXPECT_EQ(ModelMemory::UsedBytes(), used);
}

// The heap hands the slabs out again after a reset: the pool must not hand out its old spares too.
TEST_F(ModelSlabPoolTest, AResetOfTheHeapDropsTheSpares) {
    ModelSlabPool pool(64, 16);
    void *block = pool.Allocate();
    ModelMemory::BeginRelease();
    pool.Free(block);
    ModelMemory::Reset();
    // This takes as many bytes as one slab of the pool, so the heap may place it where the old
    // slab lay. A spare kept across the reset would then overlap it.
    void *other = ModelAlloc(16 * 64);
    std::set<char *> fresh;
    for (int i = 0; i < 16; ++i)
        fresh.insert(static_cast<char *>(pool.Allocate()));
    for (char *b : fresh)
        EXPECT_FALSE(b >= other && b < static_cast<char *>(other) + 16 * 64);
    EXPECT_EQ(fresh.size(), 16u);
}

} // namespace

// A block in use answers its generation; a freed block, an address inside a block, one outside the
// pool and every block after a reset of the heap answer 0; the next block in the same place gets a
// new generation.
TEST_F(ModelSlabPoolTest, GenerationsTellABlockFromTheOneMadeInItsPlace) {
    ModelSlabPool pool(40, 4);
    char *first = static_cast<char *>(pool.Allocate());
    void *second = pool.Allocate();
    const uint32_t generation = pool.Generation(first);
    EXPECT_NE(generation, 0u);
    EXPECT_NE(pool.Generation(second), 0u);
    EXPECT_NE(pool.Generation(second), generation);
    // An offset of 16 is well aligned but lies inside the 48-byte block, so alignment alone must
    // not be enough to count as a block.
    EXPECT_EQ(pool.Generation(first + 16), 0u);
    int outside = 0;
    EXPECT_EQ(pool.Generation(&outside), 0u);
    EXPECT_EQ(pool.Generation(nullptr), 0u);

    pool.Free(first);
    EXPECT_EQ(pool.Generation(first), 0u);
    void *again = pool.Allocate();
    // The reuse of the address is not required here, so the comparison of generations is made only
    // when it happens.
    if (again == first) {
        EXPECT_NE(pool.Generation(again), 0u);
        EXPECT_NE(pool.Generation(again), generation);
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(pool.Generation(pool.Allocate()), 0u) << "blocks of later slabs";

    ResetHeap();
    EXPECT_EQ(pool.Generation(second), 0u);
    void *fresh = pool.Allocate();
    EXPECT_NE(pool.Generation(fresh), 0u);
    EXPECT_NE(pool.Generation(fresh), pool.Generation(second));
}
