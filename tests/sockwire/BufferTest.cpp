/*
 * Checks a byte queue built from pooled blocks: how many bytes a removal may take, when the wait
 * event is set, and how a blocked Remove ends through data, time-out or Close. RemoveNow answers
 * at once, while Remove waits until its minimum can be met. Block reuse is observed through the
 * count of the shared BlockPool.
 */
#include "sockwire/Buffer.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

#include "sockwire/BlockPool.h"
#include "tests/sockwire/RawPeer.h"

namespace {

TEST(BufferTest, RemoveNowTakesAllOrNothingBelowTheMinimum) {
    struct Case {
        uint32_t length, minimum, result, kept;
    };
    // A minimum of 0 stands for the whole length: asking for 10 of the 5 bytes takes nothing,
    // while a minimum of 1 takes the 5 there are.
    const Case cases[] = {{10, 0, 0, 5}, {10, 1, 5, 0}, {3, 0, 3, 2}, {10, 20, 0, 5}, {5, 0, 5, 0}};
    for (const Case &c : cases) {
        Buffer buffer;
        buffer.Add("abcde", 5);
        char out[16] = {};
        EXPECT_EQ(buffer.RemoveNow(out, c.length, c.minimum), c.result) << c.length << "/" << c.minimum;
        EXPECT_EQ(buffer.Size(), c.kept) << c.length << "/" << c.minimum;
        EXPECT_EQ(std::string(out, c.result), std::string("abcde").substr(0, c.result));
    }
}

TEST(BufferTest, EmptyOrNullArgumentsChangeNothing) {
    Buffer buffer;
    buffer.Add(nullptr, 5);
    buffer.Add("x", 0);
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_FALSE(buffer.WaitHandle().IsSet());
    buffer.Add("xy", 2);
    char out[4];
    EXPECT_EQ(buffer.RemoveNow(nullptr, 2, 0), 0u);
    EXPECT_EQ(buffer.RemoveNow(out, 0, 0), 0u);
    EXPECT_EQ(buffer.Remove(out, 0, 0, 10), 0u);
    EXPECT_EQ(buffer.Size(), 2u);
}

TEST(BufferTest, BytesCrossBlocksInOrderAndEmptiedBlocksGoBackToThePool) {
    BlockPool &pool = BlockPool::Instance();
    std::vector<uint8_t> in(1025);
    std::iota(in.begin(), in.end(), 0);
    auto buffer = std::make_unique<Buffer>();
    buffer->Add(in.data(), 1024);
    buffer->Add(in.data() + 1024, 1);
    // Counted while both blocks are in use. The pool is shared, so only differences from this
    // number mean anything.
    const std::size_t pooled = pool.Pooled();
    std::vector<uint8_t> out(1025);
    EXPECT_EQ(buffer->RemoveNow(out.data(), 1025, 0), 1025u);
    EXPECT_EQ(out, in);
    EXPECT_EQ(pool.Pooled(), pooled + 1) << "the first block is returned, the drained one kept";
    buffer->Add(in.data(), 3);
    EXPECT_EQ(pool.Pooled(), pooled + 1) << "the kept block takes the next bytes";
    buffer.reset();
    EXPECT_EQ(pool.Pooled(), pooled + 2);
}

TEST(BufferTest, LevelEventFollowsTheCountAndTheWaitLevel) {
    Buffer buffer;
    std::vector<uint8_t> bytes(1020, 1);
    buffer.Add(bytes.data(), 1020);
    EXPECT_TRUE(buffer.WaitHandle().IsSet()) << "wait level 1";
    // Changing the level re-evaluates the event at once: 1020 bytes fall short of 1021.
    buffer.WaitLevel(1021);
    EXPECT_FALSE(buffer.WaitHandle().IsSet());
    buffer.WaitLevel(1020);
    EXPECT_TRUE(buffer.WaitHandle().IsSet());
    uint8_t one;
    buffer.RemoveNow(&one, 1, 0);
    EXPECT_FALSE(buffer.WaitHandle().IsSet());
    buffer.Add(&one, 1);
    EXPECT_TRUE(buffer.WaitHandle().Wait(0));
}

TEST(BufferTest, CloseWakesAWaitingRemoveAndStillLetsBytesBeTaken) {
    Buffer buffer;
    // Starts at a value Remove cannot return for a length of 4, so the 0 expected later is a real
    // result.
    uint32_t got = 99;
    std::thread reader([&] {
        char out[4];
        got = buffer.Remove(out, 4, 0, Event::Infinite);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    buffer.Add("ab", 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    buffer.Close();
    // Joining first also makes it valid to read got, which the other thread writes.
    reader.join();
    EXPECT_EQ(got, 0u) << "two bytes are below the minimum of four";

    // The failed Remove left "ab" in the queue, so these two bytes complete the four.
    buffer.Add("cd", 2);
    char out[4];
    EXPECT_EQ(buffer.Remove(out, 4, 0, Event::Infinite), 4u) << "a closed buffer still queues";
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(buffer.Remove(out, 4, 0, Event::Infinite), 0u) << "closed and empty: at once";
    buffer.Open();
    EXPECT_EQ(buffer.Remove(out, 4, 0, 20), 0u) << "open again: waits for the time-out";
}

TEST(BufferTest, EveryAddRestartsTheTimeOut) {
    Buffer buffer;
    std::thread writer([&] {
        for (int i = 0; i < 3; ++i) {
            // Three gaps of 400 ms add up to 1200 ms, more than the time-out of 1000. Without a
            // restart at each Add, Remove would give up with two bytes queued and return 0.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            buffer.Add("x", 1);
        }
    });
    char out[3];
    uint32_t got = 0;
    // Gaps well inside the time-out, so that a busy machine cannot stretch one past it.
    const long long ms = Elapsed([&] { got = buffer.Remove(out, 3, 3, 1000); });
    writer.join();
    EXPECT_EQ(got, 3u);
    // The bound lies 100 ms below the 1200 because the writer starts before the clock does.
    EXPECT_GE(ms, 1100);

    EXPECT_EQ(Elapsed([&] { got = buffer.Remove(out, 3, 3, 100); }) >= 90, true);
    EXPECT_EQ(got, 0u);
}

} // namespace
