/*
 * Checks how a Socket with several channels takes apart the framed byte stream that a raw peer
 * writes. A frame is an 8-byte header, channel then payload length, followed by the payload, which
 * must end up in the named channel. The tests cut the stream at arbitrary places, send headers
 * that must be refused, and stop in the middle of a payload. Faults found while receiving surface
 * later, in whichever call on that socket comes next, so the tests follow both the closed state
 * and the exception text.
 */
#include "sockwire/Socket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/sockwire/SocketPair.h"

namespace {

// Both header words go least significant byte first. Channel 1 with the payload "out" gives 01 00
// 00 00 03 00 00 00 and then three bytes, 11 in all.
std::vector<uint8_t> Frame(uint32_t channel, const std::vector<uint8_t> &payload) {
    std::vector<uint8_t> frame;
    for (uint32_t word : {channel, static_cast<uint32_t>(payload.size())})
        for (int i = 0; i < 4; ++i)
            frame.push_back(static_cast<uint8_t>(word >> (8 * i)));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// The buffer is cut to the count received, so a short receive fails the comparison by size and not
// through trailing zeros.
std::vector<uint8_t> ReceiveAll(Socket &socket, uint32_t channel, std::size_t size) {
    std::vector<uint8_t> bytes(size);
    const uint32_t got = socket.Receive(bytes.data(), static_cast<uint32_t>(size), 0, channel, 5000);
    bytes.resize(got);
    return bytes;
}

// The second field of statm is the resident size in pages, hence the multiplication by the page
// size.
long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Bytes still travel both ways on a second connection.
void ExpectExchange(SocketPair &pair) {
    pair.socket.Send("out", 3, 1);
    pair.socket.Flush(1);
    EXPECT_EQ(pair.peer.Read(11), Frame(1, {'o', 'u', 't'}));
    pair.peer.Write(Frame(0, {'i', 'n'}));
    EXPECT_EQ(ReceiveAll(pair.socket, 0, 2), (std::vector<uint8_t>{'i', 'n'}));
}

TEST(ReceiveThreadTest, FramesCutAtAnyByteLandWholeInTheirChannels) {
    SocketPair pair(2);
    // The fixed seed gives the same payloads and cuts in each run.
    std::mt19937 random(5);
    std::vector<uint8_t> wire, expected[2];
    for (int i = 0; i < 40; ++i) {
        std::vector<uint8_t> payload(1 + random() % 3000);
        for (auto &byte : payload)
            byte = static_cast<uint8_t>(random());
        const uint32_t channel = i % 2;
        expected[channel].insert(expected[channel].end(), payload.begin(), payload.end());
        const std::vector<uint8_t> frame = Frame(channel, payload);
        wire.insert(wire.end(), frame.begin(), frame.end());
    }
    // From here until the join only the writer uses random, so the generator needs no lock.
    std::thread writer([&] {
        // The first cut splits the first header.
        std::size_t at = 0, piece = 3;
        while (at < wire.size()) {
            piece = std::min(piece, wire.size() - at);
            pair.peer.Write(wire.data() + at, piece);
            at += piece;
            piece = 1 + random() % 700;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Channel 0 is drained to its end first, while frames for channel 1 arrive in between; those
    // bytes must be kept for the next call.
    const std::vector<uint8_t> first = ReceiveAll(pair.socket, 0, expected[0].size());
    const std::vector<uint8_t> second = ReceiveAll(pair.socket, 1, expected[1].size());
    writer.join();
    EXPECT_EQ(first, expected[0]);
    EXPECT_EQ(second, expected[1]);
}

// The text of the fault a call raises; empty when it returns.
template <class Call> std::string FaultOf(Call call) {
    try {
        call();
    } catch (const SocketExcept &e) {
        return e.what();
    }
    return "";
}

// The fault is raised once, to whichever call comes first after it: a receive that was already
// waiting returns 0 and leaves it to the next send; a receive that comes after the end raises it,
// and the send then finds the socket closed. The reader is started after the end as well as before,
// since a loaded machine may start it late either way; a fault let out of its thread ends the program.
TEST(ReceiveThreadTest, ABadFrameEndsOnlyItsOwnConnection) {
    struct Case {
        uint32_t channel, length;
        const char *text;
    };
    // A socket with two channels accepts indices 0 and 1, so 3 is refused. The second case names a
    // valid channel but announces 2147483647 bytes.
    const Case cases[] = {{3, 4, "Invalid buffer ID on incoming data"},
                          {0, 0x7FFFFFFF, "Invalid frame length on incoming data"}};
    for (const Case &c : cases)
        for (const bool readerFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (readerFirst ? ", reader waiting" : ", reader late"));
            SocketPair a(2), b(2);
            // Taken after both pairs exist, so their own setup does not count as growth.
            const long resident = ResidentBytes();
            // A one-byte receive cannot return 99, so a later 0 shows that the call really
            // returned.
            uint32_t got = 99;
            std::string readerFault;
            const auto receive = [&] {
                readerFault = FaultOf([&] {
                    char byte;
                    // No frame is addressed to channel 1, so only the end of the connection can
                    // release this wait.
                    got = a.socket.Receive(&byte, 1, 0, 1, Socket::NoTimeout);
                });
            };
            std::thread reader;
            if (readerFirst) {
                reader = std::thread(receive);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            a.peer.WriteWords(c.channel, c.length);
            a.peer.Write(std::vector<uint8_t>(64 * 1024, 7));
            if (!readerFirst) {
                // Waits up to 500 times 10 ms, 5 seconds, for the bad header to close the socket
                // before the late reader starts.
                for (int wait = 0; wait < 500 && !a.socket.Closed(); ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                reader = std::thread(receive);
            }
            // The join must come before got and readerFault are read, since the reader thread
            // writes them.
            reader.join();
            EXPECT_TRUE(a.socket.Closed());
            const std::string sendFault = FaultOf([&] { a.socket.Send("x", 1, 0); });
            // Branches on what the reader saw and not on readerFirst, because the 50 ms pause does
            // not guarantee that it was already waiting. A reader started after the end must have
            // raised, so an empty fault is accepted only with readerFirst.
            if (readerFault.empty()) {
                EXPECT_TRUE(readerFirst);
                EXPECT_EQ(got, 0u);
                EXPECT_EQ(sendFault, c.text);
            } else {
                EXPECT_EQ(readerFault, c.text);
                EXPECT_EQ(sendFault, "Socket not active");
            }
            // Growth must stay under 10 MiB, far below the nearly 2 GiB that the second header
            // announces, so the length must not be backed by memory up front.
            EXPECT_LT(ResidentBytes() - resident, 10L << 20);
            ExpectExchange(b);
            a.socket.Close();
        }
}

TEST(ReceiveThreadTest, AFrameWhosePayloadStopsTimesOut) {
    SocketPair pair(2);
    // Announces 10 bytes, of which only 3 are ever sent.
    pair.peer.WriteWords(0, 10);
    pair.peer.Write("abc", 3);
    char got[10];
    EXPECT_EQ(pair.socket.Receive(got, 3, 0, 0, 2000), 3u) << "the bytes of a frame arrive as they come";
    // The missing 7 bytes end the connection within this wait. The waiting call returns 0 and the
    // fault stays pending for the Flush below.
    EXPECT_EQ(pair.socket.Receive(got, 10, 0, 0, 7000), 0u);
    EXPECT_TRUE(pair.socket.Closed());
    try {
        pair.socket.Flush(0);
        ADD_FAILURE() << "no fault raised";
    } catch (const SocketExcept &e) {
        EXPECT_STREQ(e.what(), "Communications timeout");
    }
    EXPECT_NO_THROW(pair.socket.Flush(0)) << "the fault is raised once";
}

} // namespace
