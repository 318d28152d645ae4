/*
 * Tests the process channel over a real loopback connection whose far end is a forked child that
 * sends scripted bytes and reports what it got. The peer is forked first, because the child must
 * not inherit the socket library's receive thread. Then a PeerGroup, or in the last test the
 * connector, accepts the connection and makes this process a member of a group of two. Channel
 * state, recorded calls and the window title are shared by the whole program, so helpers clear or
 * restore them between tests.
 */
#include "kernel/app/MainWindowTitle.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"
#include "parallel/ClientInput.h"
#include "parallel/CommandEcho.h"
#include "parallel/SocketProcessConnector.h"
#include "parallel/SocketProcessLink.h"
#include "sockwire/Socket.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/parallel/RawPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The process channel over real sockets against a raw peer process.
namespace {

// Differs from BasePort itself, which the connector listens on in the last test.
constexpr int PeerPort = SocketProcessConnector::BasePort + 49;

// Returns the error text left by a TVRExcept, or a marker when nothing was thrown, so a missing
// error shows up as a text mismatch. Other exception types pass through.
std::string Raised(const std::function<void()> &operation) {
    try {
        operation();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "<nothing raised>";
}

// Copies by length, so zero bytes survive: IntBytes(42) is 2A 00 00 00 and becomes a payload of
// four characters.
std::string Text(const std::vector<std::uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

// This process joins a group of two as `self`, the raw peer being the other process.
class PeerGroup {
public:
    // The peer may have begun connecting before this listens; it retries about every 20 ms, so
    // early refusals do no harm. A constructor cannot use ASSERT, so the link is installed even
    // after a timeout and each test must check `connected` before it uses the channel.
    explicit PeerGroup(std::int32_t self) {
        Socket::Listen(PeerPort, "127.0.0.1");
        Socket socket(1);
        connected = socket.GetConnection(5000);
        Socket::StopListening();
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.SetNumber(self);
        channel.SetCount(2);
        channel.OpenEntries(2);
        // In a group of two the other process is 1 - self: 0 talks to 1 and 1 talks to 0.
        channel.SetLink(1 - self, std::make_unique<SocketProcessLink>(socket));
        channel.SetActive(true);
    }
    // Closes the connection, so that the peer ends.
    ~PeerGroup() {
        // The channel is a single instance, so it goes back to number -1 and count 0 here, or the
        // next test would start inside this group.
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.CloseEntries();
        channel.SetActive(false);
        channel.SetNumber(-1);
        channel.SetCount(0);
    }

    // False when no peer connected within the five seconds.
    bool connected;
};

// A call that records the processes it ran for.
std::vector<std::int32_t> &CallsRun() {
    static std::vector<std::int32_t> sources;
    return sources;
}

// The call object is static, while registering and numbering are repeated on each use, so a test
// takes the id from the returned call before it writes the id into a script. Use it before the
// peer connects: clearing the record later could drop a run that had already happened.
RemoteCall &RecordingCall() {
    static RemoteFunctionCall call([](std::int32_t source) { CallsRun().push_back(source); });
    RemoteCallRegistry::Instance().Add(call);
    RemoteCallRegistry::Instance().NumberCalls();
    CallsRun().clear();
    return call;
}

} // namespace

// The first packet takes 12 + 2000 bytes and the buffer holds 1024. Unless the rest is drained,
// the next header would be read from the middle of the 'q's and 42 would never arrive.
TEST(ProcessChannelTest, AnOversizePacketIsDrainedAndTheNextOneReads) {
    RawPeer peer(PeerPort,
                 Joined({PacketBytes(1, 0, std::string(2000, 'q')), PacketBytes(1, 0, Text(IntBytes(42)))}));
    PeerGroup group(0);
    ASSERT_TRUE(group.connected);
    char buffer[1024];
    EXPECT_EQ(Raised([&] { CommReceive(1, buffer, sizeof buffer, false, CommNoTimeout); }),
              "Communications buffer overflow");
    EXPECT_EQ(CommReceiveInt(1), 42);
}

// A length no packet has closes the connection at once: nothing of it is read or allocated.
TEST(ProcessChannelTest, ANegativeLengthClosesTheConnection) {
    // The explicit -1 goes into the header as it is; only the default -2 makes PacketBytes
    // announce the payload's size.
    RawPeer peer(PeerPort, PacketBytes(1, 0, "", -1));
    PeerGroup group(0);
    ASSERT_TRUE(group.connected);
    EXPECT_EQ(Raised([] { CommReceiveInt(1); }), "Communications buffer overflow");
    EXPECT_FALSE(ProcessChannel::Instance().LinkActive(1));
}

// The length is positive, so a test for negative values alone would let it pass. No payload
// follows the header, so draining it like the oversize packet would wait for bytes that never
// come.
TEST(ProcessChannelTest, AGigabyteLengthClosesTheConnection) {
    RawPeer peer(PeerPort, PacketBytes(1, 0, "", 0x40000000));
    PeerGroup group(0);
    ASSERT_TRUE(group.connected);
    EXPECT_EQ(Raised([] { CommReceiveString(1); }), "Communications buffer overflow");
    EXPECT_FALSE(ProcessChannel::Instance().LinkActive(1));
}

// The call packet is ahead of the integer in the stream, so the receive has to run it and go on
// waiting. The recorded 1 is the number of the sending process.
TEST(ProcessChannelTest, ACallArrivingBeforeTheAwaitedValueRunsFirst) {
    const std::int32_t id = RecordingCall().Id();
    RawPeer peer(PeerPort, Joined({PacketBytes(6, id), PacketBytes(1, 0, Text(IntBytes(42)))}));
    PeerGroup group(0);
    ASSERT_TRUE(group.connected);
    EXPECT_EQ(CommReceiveInt(1), 42);
    EXPECT_EQ(CallsRun(), std::vector<std::int32_t>{1});
}

// The script is used up in order by three loops. The first runs the known call, skips 99 and
// returns at -1; the second stops at the command packet; the third stops at the call carrying
// "xx". The final integer reads correctly only if both refused packets were consumed whole.
TEST(ProcessChannelTest, AServeLoopEndsAtItsEndAndRefusesACommand) {
    const std::int32_t id = RecordingCall().Id();
    RawPeer peer(PeerPort, Joined({PacketBytes(6, id), PacketBytes(6, 99), PacketBytes(6, -1),
                                   PacketBytes(5, 0, "print balls"), PacketBytes(6, id, "xx"),
                                   PacketBytes(1, 0, Text(IntBytes(9)))}));
    PeerGroup group(0);
    ASSERT_TRUE(group.connected);
    RemoteCall::ServeLoop(1);
    EXPECT_EQ(CallsRun(), std::vector<std::int32_t>{1}) << "an unknown call number does nothing";
    EXPECT_EQ(Raised([] { RemoteCall::ServeLoop(1); }), "Unexpect header ID received (5)");
    EXPECT_EQ(Raised([] { RemoteCall::ServeLoop(1); }), "Communications buffer overflow")
        << "a call has no payload";
    EXPECT_EQ(CommReceiveInt(1), 9) << "the command and the payload were drained";
}

TEST(ProcessChannelTest, ALineEchoedWhileTheEchoIsSuspendedIsNotSent) {
    RawPeer peer(PeerPort, {}, true);
    {
        // The inner block closes the connection before Received() below, which reads until the
        // peer has ended.
        PeerGroup group(0);
        ASSERT_TRUE(group.connected);
        CommandEcho echo;
        // Suspensions nest: after two of them a single resume still leaves the echo off, so
        // "first" is dropped, and the second resume lets "second" through.
        SetCommandEcho(false);
        SetCommandEcho(false);
        SetCommandEcho(true);
        echo.Echo("first");
        SetCommandEcho(true);
        echo.Echo("second");
        char line[1024];
        // The peer sends back what it gets, so this also waits until the line has made the round
        // trip before the connection closes.
        const PacketHeader back = CommReceive(1, line, sizeof line, false, 5000);
        EXPECT_EQ(back.type, PacketType::Command);
        // The payload carries no terminating zero, so the header's length bounds the string.
        EXPECT_EQ(std::string(line, std::size_t(back.length)), "second");
    }
    EXPECT_EQ(peer.Received(), PacketBytes(5, 0, "second"));
}

TEST(ProcessChannelTest, AClientRunsTheMastersCallsWhileItWaitsForItsNextLine) {
    const std::int32_t id = RecordingCall().Id();
    RawPeer peer(PeerPort, Joined({PacketBytes(6, id), PacketBytes(5, 0, "ball x 1")}));
    FakeTerminal terminal;
    Console console(&terminal);
    // This process is number 1 here, which makes the peer the master, so the call is recorded with
    // source 0.
    PeerGroup group(1);
    ASSERT_TRUE(group.connected);
    ClientInput input;
    String line;
    bool generated = false;
    input.ReadLine(line, String("Grn3D>"), &generated);
    EXPECT_EQ(std::string(line.Text()), "ball x 1");
    EXPECT_TRUE(generated);
    EXPECT_EQ(CallsRun(), std::vector<std::int32_t>{0});
}

namespace {

// Keeps just the codes, in order of arrival, so a repeated or missing notification shows.
class NotifierCodes : public Listener {
public:
    void OnNotify(Notifier &, std::int32_t, std::int32_t code, void *) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// Static because the title handler captures nothing and needs a place to leave the text.
std::string &Title() {
    static std::string title;
    return title;
}

} // namespace

// The master of a local group on port 4669 and a raw client: the connection bytes, the console's
// lines, the window title and the notifier, for the start and the end.
TEST(ProcessChannelTest, AMasterStartsAndEndsWithARawClient) {
    // The client's first four bytes are a bare integer without a packet header; its host name
    // follows as an ordinary packet.
    RawPeer peer(SocketProcessConnector::BasePort, Joined({IntBytes(1), PacketBytes(1, 0, "peerhost")}));
    FakeTerminal terminal;
    Console console(&terminal);
    InputStack input(&console);
    SetProcessCount(2);
    SetProcessId(0);
    SetMainWindowTitleHandler([](const String &text) { Title() = text.Text(); });
    NotifierCodes notified;
    // Subscribed before Connect, since the start is announced with code 0 during that call.
    ParallelNotifier().Subscribe(notified, 0);
    SocketProcessConnector connector;

    connector.Connect(ProcessConnector::StartKind, input, console);
    EXPECT_TRUE(IsMaster());
    EXPECT_EQ(terminal.output, "Waiting for connection ...\nConnected to process 1 on host 'peerhost'\n");
    EXPECT_EQ(Title(), std::string(ProgramName()) + " " + ReleaseKindText() + " Master");
    EXPECT_EQ(std::string(ProcessHostName(1).Text()), "peerhost");
    EXPECT_EQ(notified.codes, std::vector<std::int32_t>{0});

    connector.Disconnect(input, console);
    EXPECT_FALSE(ParallelActive());
    EXPECT_EQ(Title(), std::string(ProgramName()) + " " + ReleaseKindText());
    EXPECT_EQ(notified.codes, (std::vector<std::int32_t>{0, 1}));
    // The handler is program-wide and would otherwise go on writing titles after this test.
    SetMainWindowTitleHandler(nullptr);
    const std::string host = Socket::GetHostName();
    // Received() returns once the connection is closed, so it has to come after Disconnect.
    EXPECT_EQ(peer.Received(), Joined({PacketBytes(1, 0, Text(IntBytes(2))), PacketBytes(1, 0, host),
                                       PacketBytes(1, 0, "peerhost")}))
        << "the count, then every host name in process order";
}
