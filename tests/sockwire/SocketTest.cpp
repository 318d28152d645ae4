/*
 * Exercises the public behaviour of Socket mostly against a raw peer, so that queueing, framing
 * and closing are judged by the bytes and closes that really reach the wire. Sent bytes stay in a
 * per-channel queue until it fills or something flushes it, and many tests use a short read that
 * must come back empty to show that nothing left early. Others cover connecting, the listener
 * shared through static calls, copies sharing a connection, and the receive thread's lifetime.
 * Timing checks use loose bounds to tolerate a busy machine.
 */
#include "sockwire/Socket.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sockwire/SocketLibrary.h"
#include "tests/sockwire/RawPeer.h"
#include "tests/sockwire/SocketPair.h"

namespace {

// Returns the text of a SocketExcept, or an empty string when f returns normally; other exceptions
// pass through and fail the test.
std::string ErrorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const SocketExcept &e) {
        return e.what();
    }
    return "";
}

// The values count up and wrap after 255, so lost or reordered bytes show up in a comparison.
std::vector<uint8_t> Pattern(std::size_t size, uint8_t start = 0) {
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

TEST(SocketTest, SendQueuesUntil1020BytesThenFlushesThemInOrder) {
    SocketPair pair(1);
    const std::vector<uint8_t> bytes = Pattern(1020);
    // One byte short of the limit nothing may leave. The next byte completes 1020 and releases the
    // whole queue, without a frame header because the socket has a single channel.
    pair.socket.Send(bytes.data(), 1019, 0);
    EXPECT_TRUE(pair.peer.Read(1, 200).empty());
    pair.socket.Send(bytes.data() + 1019, 1, 0);
    EXPECT_EQ(pair.peer.Read(1020), bytes);
}

TEST(SocketTest, ReceiveSendsItsOwnChannelsQueueBeforeItWaits) {
    SocketPair pair(1);
    pair.socket.Send("ping", 4, 0);
    // The peer answers only after it has seen all of "ping". Four bytes are far below the queue
    // limit and nobody calls Flush, so a reply proves that Receive sent them.
    std::thread answer([&] {
        if (pair.peer.Read(4).size() == 4)
            pair.peer.Write("pong", 4);
    });
    char reply[4];
    EXPECT_EQ(pair.socket.Receive(reply, 4, 0, 0, 2000), 4u);
    answer.join();
    EXPECT_EQ(std::string(reply, 4), "pong");
    EXPECT_EQ(pair.socket.Receive(reply, 0, 0, 0, 2000), 0u) << "length 0";
}

TEST(SocketTest, MultiChannelFlushSendsOneFrameHeaderThenThePayload) {
    SocketPair pair(3);
    const std::vector<uint8_t> bytes = Pattern(5000, 3);
    pair.socket.Send(bytes.data(), 5000, 2);
    // The tag 2, then the length 5000, which is 0x1388 and so travels as 88 13 00 00.
    std::vector<uint8_t> expected = {2, 0, 0, 0, 0x88, 0x13, 0, 0};
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(pair.peer.Read(expected.size()), expected);
    pair.socket.Flush(2);
    pair.socket.Flush(Socket::AllChannels);
    EXPECT_TRUE(pair.peer.Read(1, 200).empty()) << "an empty channel sends nothing";

    pair.socket.Send(bytes.data(), 10, 1);
    // A channel's tag starts as its index, so this sets 1 over 1 and the ten bytes stay queued.
    pair.socket.Target(1, 1);
    EXPECT_TRUE(pair.peer.Read(1, 200).empty()) << "the same tag changes nothing";
    pair.socket.Target(7, 1);
    // The header still carries the old tag 1: queued bytes go out under the tag they were queued
    // with, and 7 applies to what follows.
    expected = {1, 0, 0, 0, 10, 0, 0, 0};
    expected.insert(expected.end(), bytes.begin(), bytes.begin() + 10);
    EXPECT_EQ(pair.peer.Read(expected.size()), expected) << "a new tag flushes first";
    EXPECT_EQ(pair.socket.Target(1), 7u);
}

TEST(SocketTest, ChannelOutsideTheSocketIsRefused) {
    Socket socket(2);
    char byte;
    // Two channels make 2 the first index out of range. The socket is not connected either, so
    // these calls also show that the channel is checked before the connection.
    const std::function<void()> calls[] = {
        [&] { socket.Pending(2); },        [&] { socket.WaitLevel(2); },
        [&] { socket.WaitLevel(1, 2); },   [&] { socket.Target(2); },
        [&] { socket.Target(1, 2); },      [&] { socket.WaitHandle(2); },
        [&] { socket.Flush(2); },          [&] { socket.Receive(&byte, 1, 0, 2, 0); },
        [&] { socket.Send(&byte, 1, 2); },
    };
    for (const auto &call : calls)
        EXPECT_EQ(ErrorOf(call), "Invalid buffer ID");
    EXPECT_EQ(ErrorOf([&] { socket.Send(&byte, 1, 1); }), "Socket not active");
    EXPECT_EQ(socket.Target(1), 1u) << "the tag starts as the channel index";
}

TEST(SocketTest, ErrorTextsNameTheOperationAndTheCode) {
    // A code without a known text is printed as its number.
    EXPECT_STREQ(SocketExcept("send", 99999).what(), "send : 99999");
    EXPECT_STREQ(SocketExcept("bind", 10048).what(), "bind : Address in use");
    EXPECT_STREQ(SocketExcept("x", 10014).what(), "x : Inalid memory address");
    EXPECT_STREQ(SocketExcept("GetConnection").what(), "GetConnection");
    // Longer texts are cut to 255 characters.
    EXPECT_EQ(std::string(SocketExcept(std::string(300, 'a').c_str()).what()).size(), 255u);
}

TEST(SocketTest, ConnectAnswersFalseWhenNobodyListensOrTheWaitRunsOut) {
    // Lets the system pick a port and then closes the listener, so that a connect there is refused
    // at once.
    int freePort;
    {
        RawListener probe;
        freePort = probe.Port();
    }
    Socket socket;
    bool connected = true;
    EXPECT_LT(Elapsed([&] { connected = socket.Connect("127.0.0.1", freePort, 0); }), 1000);
    EXPECT_FALSE(connected);

    // A listener whose queue is full drops further connection requests.
    RawListener full(0, 0);
    // With a backlog of 0 Linux still queues one connection; this one takes that place and is
    // never accepted.
    RawConnection held = RawConnection::ConnectTo(full.Port());
    ASSERT_TRUE(held.Valid());
    // Asks for 99999 ms but expects an answer after 2000 to 3000, so the wait is capped by the
    // library.
    const long long ms = Elapsed([&] { connected = socket.Connect("127.0.0.1", full.Port(), 99999); });
    EXPECT_FALSE(connected);
    EXPECT_NEAR(ms, 2500, 500);
    EXPECT_FALSE(socket.Active());
    // Only the start of the text is compared, as the rest depends on the resolver's error.
    EXPECT_EQ(ErrorOf([&] { socket.Connect("no.such.host.invalid", 1, 0); }).rfind("gethostbyname : ", 0),
              0u);
}

TEST(SocketTest, ConnectOnAConnectedSocketKeepsTheConnection) {
    SocketPair pair(1);
    RawListener other;
    // The refusal must leave the first connection usable, which the byte read by the first peer
    // shows.
    EXPECT_FALSE(pair.socket.Connect("127.0.0.1", other.Port(), 0));
    pair.socket.Send("a", 1, 0);
    pair.socket.Flush(Socket::AllChannels);
    EXPECT_EQ(pair.peer.Read(1), std::vector<uint8_t>{'a'});
}

TEST(SocketTest, ListenAndGetConnection) {
    Socket server;
    // Before Listen there is nothing to accept from, which raises instead of answering false.
    EXPECT_EQ(ErrorOf([&] { server.GetConnection(100); }), "GetConnection");
    Socket::Listen(TestPort, "127.0.0.1");
    std::ifstream table("/proc/net/tcp");
    std::stringstream text;
    text << table.rdbuf();
    char entry[32];
    std::snprintf(entry, sizeof entry, "0100007F:%04X 00000000:0000 0A", TestPort);
    EXPECT_NE(text.str().find(entry), std::string::npos) << "listens on 127.0.0.1 only";

    bool accepted = true;
    const long long ms = Elapsed([&] { accepted = server.GetConnection(100); });
    EXPECT_FALSE(accepted);
    // The lower bound sits a little under the requested 100 ms to allow for rounding.
    EXPECT_GE(ms, 90);
    EXPECT_LT(ms, 1000);

    Socket client;
    ASSERT_TRUE(client.Connect("127.0.0.1", TestPort, 0));
    ASSERT_TRUE(server.GetConnection(2000));
    client.Send("hello", 5, 0);
    client.Flush(0);
    char got[5];
    EXPECT_EQ(server.Receive(got, 5, 0, 0, 2000), 5u);
    EXPECT_EQ(std::string(got, 5), "hello");
    server.Send("back", 4, 0);
    server.Flush(0);
    EXPECT_EQ(client.Receive(got, 4, 0, 0, 2000), 4u);
    EXPECT_FALSE(server.GetConnection(0)) << "a connected socket adopts no second connection";
    Socket::StopListening();
    // The listener is shared rather than owned by one socket, so stopping it makes GetConnection
    // raise again, even here on a connected socket.
    EXPECT_EQ(ErrorOf([&] { server.GetConnection(0); }), "GetConnection");
}

TEST(SocketTest, ListenOnATakenPortIsRefused) {
    // Holding the port on all addresses makes the bind collide whichever address Listen picks.
    RawListener taken(TestPort + 1, 5, "0.0.0.0");
    EXPECT_EQ(ErrorOf([] { Socket::Listen(TestPort + 1); }), "bind : Address in use");
    // Stopping after a failed Listen must not raise.
    EXPECT_EQ(ErrorOf([] { Socket::StopListening(); }), "");
}

TEST(SocketTest, ListenOnThisMachinesAddressTakesAClientOfTheOwnHostName) {
    Socket::Listen(TestPort + 2);
    Socket client;
    // A null host stands for this machine's own name, and the listener started without an address
    // must be reachable under it.
    ASSERT_TRUE(client.Connect(nullptr, TestPort + 2, 0));
    Socket server;
    ASSERT_TRUE(server.GetConnection(2000));
    EXPECT_TRUE(server.Active());
    Socket::StopListening();
    EXPECT_FALSE(std::string(Socket::GetHostName()).empty());
}

TEST(SocketTest, PeerCloseDeliversTheBytesThenEnds) {
    // With one channel the bytes travel bare; with two they need a header, here for channel 1 with
    // length 10. The last channel is read in both cases.
    for (uint32_t channels : {1u, 2u}) {
        SocketPair pair(channels);
        if (channels > 1)
            pair.peer.WriteWords(1, 10);
        pair.peer.Write("0123456789", 10);
        pair.peer.Close();
        char got[10];
        const uint32_t channel = channels - 1;
        EXPECT_EQ(pair.socket.Receive(got, 10, 0, channel, 2000), 10u) << channels;
        EXPECT_EQ(std::string(got, 10), "0123456789");
        // The data was drained above, so this receive finds only the end of the connection and
        // returns 0 well before its timeout matters.
        EXPECT_EQ(pair.socket.Receive(got, 10, 1, channel, 2000), 0u);
        EXPECT_TRUE(pair.socket.Closed());
        EXPECT_FALSE(pair.socket.Active());
        EXPECT_EQ(ErrorOf([&] { pair.socket.Send("x", 1, 0); }), "Socket not active");
        EXPECT_FALSE(pair.socket.Connect("127.0.0.1", pair.listener.Port(), 0))
            << "a peer-closed socket keeps its handle until Close";
        pair.socket.Close();
    }
}

TEST(SocketTest, ReceiveOnANeverConnectedSocketAnswersZeroAtOnce) {
    Socket socket;
    char byte;
    uint32_t got = 1;
    // NoTimeout must not turn into an endless wait when there is no connection to wait for.
    EXPECT_LT(Elapsed([&] { got = socket.Receive(&byte, 1, 0, 0, Socket::NoTimeout); }), 100);
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(socket.Active());
    // Closed stays false, which tells a socket that never connected from one whose connection
    // ended.
    EXPECT_FALSE(socket.Closed());
    socket.Flush(Socket::AllChannels);
    socket.Close();
}

TEST(SocketTest, CopiesShareOneConnectionThatTheLastCopyCloses) {
    auto pair = std::make_unique<SocketPair>(1);
    {
        Socket copy(pair->socket);
        Socket assigned(5, "peer", 1);
        EXPECT_STREQ(assigned.Name(), "peer");
        EXPECT_EQ(assigned.ID(), 5u);
        assigned = copy;
        // Self-assignment must not release the shared connection.
        assigned = assigned;
        EXPECT_TRUE(assigned.Active());
        assigned.Send("q", 1, 0);
    }
    EXPECT_TRUE(pair->socket.Active());
    // Two copies have gone by now, yet the queued q has not been sent: dropping a copy that is not
    // the last neither flushes nor closes.
    EXPECT_EQ(pair->peer.Read(1, 200).size(), 0u);
    // The peer is moved out, and a further copy of the socket taken, before the pair is destroyed;
    // otherwise both ends would go with it.
    RawConnection peer = std::move(pair->peer);
    Socket last(pair->socket);
    pair.reset();
    EXPECT_TRUE(last.Active());
    last.Close();
    EXPECT_FALSE(last.Active());
    EXPECT_EQ(peer.Read(1), std::vector<uint8_t>{'q'}) << "Close flushes";
    EXPECT_TRUE(peer.SeesClose());
}

TEST(SocketTest, SendingIntoAResetConnectionRaisesAndTheProcessLives) {
    SocketPair pair(1);
    // 500 bytes stay below the queue limit, so the first attempt to send them comes from Close.
    const std::vector<uint8_t> bytes = Pattern(500);
    pair.socket.Send(bytes.data(), 500, 0);
    pair.peer.Reset();
    // Gives the reset up to 2 seconds to be noticed, so that the Close below meets a connection
    // already known to be dead.
    for (int i = 0; i < 200 && !pair.socket.Closed(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(pair.socket.Closed());
    // Close flushes first and reports the failed send, but the socket must still end up inactive.
    EXPECT_EQ(ErrorOf([&] { pair.socket.Close(); }), "send : Connection reset");
    EXPECT_FALSE(pair.socket.Active());
}

TEST(SocketTest, ClosingTheLastSocketEndsTheReceiveThreadAndANewConnectionStartsOne) {
    {
        SocketPair pair(1);
        EXPECT_TRUE(SocketLibrary::ReceiveThreadRunning());
        pair.socket.Close();
        // Checked with no wait, so the thread must have ended by the time Close returns.
        EXPECT_FALSE(SocketLibrary::ReceiveThreadRunning());
    }
    // Uses framed traffic to show that the restarted thread really delivers data, and not only
    // that it is reported as running.
    SocketPair again(2);
    EXPECT_TRUE(SocketLibrary::ReceiveThreadRunning());
    again.peer.WriteWords(0, 3);
    again.peer.Write("abc", 3);
    char got[3];
    EXPECT_EQ(again.socket.Receive(got, 3, 0, 0, 2000), 3u);
}

} // namespace
