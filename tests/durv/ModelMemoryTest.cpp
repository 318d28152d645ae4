/*
 * Checks the model heap from outside, through its chunk list and its used and total byte counts,
 * with requests sized to land exactly on a limit or just past it. The heap is static state shared
 * by the whole run, so the fixture unlocks and resets it around a test and notes how many chunks
 * are already there. Tests of chunks, locking and reuse are skipped when the heap is the plain
 * one, while the alignment and foreign block tests run in both builds.
 */
#include "kernel/system/ModelMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "tests/durv/DurvTestSupport.h"

namespace {

// A block costs its rounded size plus this header, so Default - H is the largest request a default
// chunk can hold.
constexpr std::uint64_t H = ModelHeap::HeaderSize;
constexpr std::uint64_t Default = ModelMemory::DefaultBlockSize;

// Tests start from an empty heap; the chunks they add stay for the run, as the program's do.
class ModelMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset neither lifts a lock nor removes chunks, so the unlock is explicit and the count
        // is taken last.
        ModelMemory::SetLocked(false);
        ModelMemory::BeginRelease();
        ModelMemory::Reset();
        chunksBefore = ChunkCount();
    }
    void TearDown() override {
        ModelMemory::SetLocked(false);
        ModelMemory::Reset();
    }
    static int ChunkCount() {
        int n = 0;
        for (const ModelHeap *c = ModelMemory::FirstChunk(); c; c = c->next)
            ++n;
        return n;
    }
    static const ModelHeap *LastChunk() {
        const ModelHeap *last = ModelMemory::FirstChunk();
        while (last && last->next)
            last = last->next;
        return last;
    }
    // Fills every chunk so the next request needs a new one.
    static void FillAll() {
        // The sizes are unsigned: without this check a chunk with less than H bytes left would
        // wrap round to a huge request. A remainder of exactly H becomes a request for 0 bytes.
        for (const ModelHeap *c = ModelMemory::FirstChunk(); c; c = c->next)
            if (c->size - c->used >= H)
                ModelAlloc(c->size - c->used - H);
    }

    int chunksBefore = 0;
};

// What the chunked heap does: the plain heap of the checking build has no chunks, no lock and no
// reuse of its own.
class ChunkedModelMemoryTest : public ModelMemoryTest {
protected:
    void SetUp() override {
        // The skip returns before the base SetUp, and the test body does not run.
        if constexpr (ModelMemory::Plain)
            GTEST_SKIP() << "the plain model heap has no chunks";
        ModelMemoryTest::SetUp();
    }
};

} // namespace

TEST_F(ChunkedModelMemoryTest, ChunkSizes) {
    FillAll();
    ModelAlloc(100);
    EXPECT_EQ(ChunkCount(), chunksBefore + 1);
    EXPECT_EQ(LastChunk()->size, Default);
    FillAll();
    ModelAlloc(Default - H);
    EXPECT_EQ(LastChunk()->size, Default) << "fills a fresh chunk exactly";
    EXPECT_EQ(LastChunk()->used, Default);
    // The payload rounds up to Default and the header comes on top, so the block no longer fits a
    // default chunk.
    ModelAlloc(Default - H + 1);
    EXPECT_EQ(LastChunk()->size, Default + H) << "one byte more gets a chunk of its own";
    ModelAlloc(2000000);
    EXPECT_EQ(LastChunk()->size, 2000000 + H);
}

TEST_F(ModelMemoryTest, BlocksAreAligned) {
    for (std::uint64_t n : {1, 7, 24, 100})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ModelAlloc(n)) % 16, 0u);
}

TEST_F(ChunkedModelMemoryTest, LockedHeapRaisesInsteadOfGrowing) {
    ModelAlloc(10);
    FillAll();
    const int chunks = ChunkCount();
    const std::uint64_t total = ModelMemory::TotalBytes();
    ModelMemory::SetLocked(true);
    try {
        ModelAlloc(64);
        FAIL();
    } catch (const MemExcept &) {
        // Handlers are tried in order, so this one must precede TVRExcept to tell the two apart.
        FAIL() << "a plain TVRExcept is expected";
    } catch (const TVRExcept &) {
        EXPECT_EQ(ErrorText(), "Out of memory - model memory locked");
    }
    EXPECT_EQ(ModelMemory::TotalBytes(), total);
    ModelMemory::SetLocked(false);
    ModelAlloc(64);
    EXPECT_EQ(ChunkCount(), chunks + 1);
}

TEST_F(ChunkedModelMemoryTest, FreedBlocksServeTheirSizeOnly) {
    void *a = ModelAlloc(48);
    const std::uint64_t used = ModelMemory::UsedBytes();
    ModelFree(a);
    EXPECT_EQ(ModelMemory::UsedBytes(), used - (48 + H));
    // The freed 48 byte block is large enough for 32 bytes, but it is kept for requests of its own
    // size.
    EXPECT_NE(ModelAlloc(32), a);
    EXPECT_EQ(ModelAlloc(48), a);
    void *b = ModelAlloc(40);
    ModelFree(b);
    EXPECT_EQ(ModelAlloc(33), b) << "33 and 40 round to the same block size";
}

TEST_F(ChunkedModelMemoryTest, ReleaseAndReset) {
    void *a = ModelAlloc(48);
    ModelAlloc(200);
    const std::uint64_t used = ModelMemory::UsedBytes();
    // From here until Reset a free leaves the used count as it was.
    ModelMemory::BeginRelease();
    ModelFree(a);
    EXPECT_EQ(ModelMemory::UsedBytes(), used);
    ModelMemory::SetLocked(true);
    ModelMemory::Reset();
    EXPECT_TRUE(ModelMemory::IsLocked()) << "Reset leaves the user's lock";
    EXPECT_EQ(ModelMemory::UsedBytes(), 0u);
    // The heap is still locked here; the request succeeds because it fits a chunk already present.
    EXPECT_EQ(ModelAlloc(16), ModelMemory::FirstChunk()->base + H);
    ModelFree(ModelAlloc(100));
    EXPECT_EQ(ModelMemory::UsedBytes(), 16 + H) << "frees count again after Reset";
}

TEST_F(ModelMemoryTest, ForeignBlockRaises) {
    ModelAlloc(8);
    int local = 0;
    EXPECT_THROW(ModelFree(&local), MemExcept);
}

TEST_F(ChunkedModelMemoryTest, AddBlockAndSize) {
    const std::uint64_t total = ModelMemory::TotalBytes();
    // A size of 0 stands for the current block size.
    ModelMemory::AddBlock(0);
    EXPECT_EQ(ModelMemory::TotalBytes(), total + Default);
    ModelMemory::SetBlockSize(2 * Default);
    EXPECT_EQ(ModelMemory::BlockSize(), 2 * Default);
    ModelMemory::AddBlock(0);
    EXPECT_EQ(LastChunk()->size, 2 * Default);
    // The block size outlives the test and TearDown does not restore it, while ChunkSizes counts
    // on the default.
    ModelMemory::SetBlockSize(Default);
}

TEST_F(ChunkedModelMemoryTest, NoSlowerThanMalloc) {
    constexpr int Pairs = 200000;
    const std::uint64_t sizes[] = {48, 120, 264};
    auto time = [&](auto allocate, auto release) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Pairs; ++i) {
            void *p = allocate(sizes[i % 3]);
            *static_cast<volatile char *>(p) = char(i);
            release(p);
        }
        return std::chrono::steady_clock::now() - start;
    };
    ModelFree(ModelAlloc(48)); // chunk in place before timing
    // The best of many short alternating rounds, so that a busy machine does not decide the result.
    auto heap = std::chrono::steady_clock::duration::max();
    auto libc = heap;
    for (int round = 0; round < 15; ++round) {
        heap = std::min(heap,
                        time([](std::uint64_t n) { return ModelAlloc(n); }, [](void *p) { ModelFree(p); }));
        libc = std::min(libc,
                        time([](std::uint64_t n) { return std::malloc(n); }, [](void *p) { std::free(p); }));
    }
    // The factor of 2 leaves room for timing noise.
    EXPECT_LE(heap.count(), 2 * libc.count()) << "heap " << heap.count() << " malloc " << libc.count();
}
