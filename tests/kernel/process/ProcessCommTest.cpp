/*
 * Exercises the packet traffic between a master and its clients over loopback links, where
 * whatever is sent to a process can be read back from that same process. The first tests look at
 * the raw bytes, the checks on addresses and settings, and how a refused packet leaves the link
 * readable. The later ones run command scripts through a kernel and count the bytes on each link
 * to prove the barrier after a command and the exchange after an error. The communication
 * functions take no channel argument, so a test builds its channel before calling them.
 */
#include "kernel/process/ProcessComm.h"
#include "kernel/app/Kernel.h"
#include "kernel/commands/DurvCommand.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/TVRExcept.h"
#include "tests/kernel/FakeTerminal.h"
#include "tests/kernel/LoopbackChannel.h"
#include "tests/kernel/TestKernel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Turns an expected exception into its text, so that a test can compare it. The text comes from
// LastErrorText, not from the exception object, and the fixed marker makes a missing exception
// show up as a plain mismatch.
std::string Raised(const std::function<void()> &operation) {
    try {
        operation();
    } catch (const TVRExcept &) {
        return LastErrorText();
    }
    return "<nothing raised>";
}

std::vector<std::uint8_t> Bytes(const std::deque<std::uint8_t> &pending) {
    return std::vector<std::uint8_t>(pending.begin(), pending.end());
}

void SendText(std::int32_t destination, const std::string &text, std::int32_t type) {
    CommSend(destination, text.data(), std::int32_t(text.size()), type, 0);
}

} // namespace

// The twelve header bytes are three 32-bit numbers: payload size, packet type and the caller's
// last argument. Here 2, 5 and 9 are followed by the two payload bytes. An acknowledgement is a
// bare header of type 7 with size 0, and it reaches process 2 alone. Sending leaves the flush
// count at 0 until CommFlush is called.
TEST(ProcessCommTest, PacketsAreLittleEndianHeadersWithTheirPayloadAndNothingIsFlushed) {
    LoopbackChannel channel(4);
    CommSend(AllClients, "ab", 2, PacketType::Command, 9);
    CommSendAck(2);
    const std::vector<std::uint8_t> command = {2, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0, 'a', 'b'};
    const std::vector<std::uint8_t> ack = {0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0};
    for (std::int32_t p = 1; p < 4; ++p) {
        std::vector<std::uint8_t> expected = command;
        if (p == 2)
            expected.insert(expected.end(), ack.begin(), ack.end());
        EXPECT_EQ(Bytes(channel.links[p]->pending), expected) << p;
        EXPECT_EQ(channel.links[p]->flushes, 0) << p;
    }
    CommFlush(AllClients);
    EXPECT_EQ(channel.links[3]->flushes, 1);
}

// A client may not address all clients at once, while the master may send to them but not receive
// from them. AllClients appears in the messages as its numeric value.
TEST(ProcessCommTest, AddressesOutsideTheGroupAreRefused) {
    {
        LoopbackChannel client(3, 1);
        EXPECT_EQ(Raised([] { CommSend(AllClients, nullptr, 0, PacketType::Data, 0); }),
                  "Illegal or unexpected process ID (-268435457)");
        EXPECT_EQ(Raised([] { CommSendAck(AllClients); }), "Illegal or unexpected process ID (-268435457)");
    }
    // Built only after the client's scope has closed, because both channels serve the same global
    // functions. With three processes the valid numbers are 0 to 2, so 3 is the first one refused.
    LoopbackChannel master(3);
    const struct {
        std::function<void()> operation;
        std::string text;
    } cases[] = {
        {[] { CommSend(3, nullptr, 0, PacketType::Data, 0); }, "Illegal or unexpected process ID (3)"},
        {[] { CommFlush(-2); }, "Illegal or unexpected process ID (-2)"},
        {[] { CommReceive(AllClients, nullptr, 0, false, 0); },
         "Illegal or unexpected process ID (-268435457)"},
        {[] { ProcessHostName(5); }, "Illegal or unexpected process ID (5)"},
        {[] { SetProcessId(1); }, "Parallel communications already active"},
        {[] { SetProcessCount(3); }, "Parallel communications already active"},
        {[] { SetMasterHost(String("h")); }, "Parallel communications already active"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Raised(c.operation), c.text);
}

// The process count must lie between 2 and 50: 1 and 51 are the nearest values refused, 2 and 50
// the limits accepted.
TEST(ProcessCommTest, SettingsAreCheckedAndKept) {
    EXPECT_EQ(Raised([] { SetProcessId(-3); }), "Illegal or unexpected process ID (-3)");
    for (std::int32_t count : {1, 51, 0})
        EXPECT_EQ(Raised([count] { SetProcessCount(count); }), "Illegal number of processes specified");
    for (std::int32_t count : {2, 50}) {
        SetProcessCount(count);
        EXPECT_EQ(ProcessCount(), count);
    }
    SetProcessId(4);
    EXPECT_EQ(ProcessId(), 4);
    EXPECT_FALSE(IsSlave()) << "a number alone makes no group";
    // The settings live in a single shared instance, so they are put back here to keep them from
    // reaching later tests.
    ProcessChannel::Instance().SetNumber(-1);
    ProcessChannel::Instance().SetCount(0);
}

// An error keeps the name of the process where it arose, however many processes it crosses.
TEST(ProcessCommTest, ErrorTextsNameTheProcessWhereTheyArose) {
    // The receiver puts the sender's number before the text only if the text does not already name
    // a process. The message relayed through process 1 therefore still says process 2.
    LoopbackChannel channel(3);
    SendText(2, "Error opening file sub/p.log", PacketType::Error);
    EXPECT_EQ(Raised([] { CommReceiveInt(2); }), "(Process 2) Error opening file sub/p.log");
    SendText(1, "(Process 2) Error opening file sub/p.log", PacketType::Error);
    EXPECT_EQ(Raised([] { CommReceiveString(1); }), "(Process 2) Error opening file sub/p.log");

    // A text longer than any sender writes is cut, and the rest drained: the next packet reads.
    SendText(1, std::string(3000, 'x'), PacketType::Error);
    const std::int32_t seven = 7;
    ProcessComm::SendInt(1, &seven);
    // The prefix "(Process 1) " takes 12 characters, so the first 14 end with two characters of
    // the payload.
    EXPECT_EQ(Raised([] { CommReceiveInt(1); }).substr(0, 14), "(Process 1) xx");
    EXPECT_EQ(CommReceiveInt(1), 7);
}

// A packet that cannot be accepted must still be read to its end. Otherwise its remaining payload
// would be taken for the next header, so each refusal here is followed by a good packet that has
// to arrive intact.
TEST(ProcessCommTest, OversizeAndForeignPacketsAreDrainedBeforeTheyRaise) {
    LoopbackChannel channel(2);
    SendText(1, std::string(2000, 'y'), PacketType::Data);
    SendText(1, "next", PacketType::Data);
    char buffer[1024];
    // The payload of 2000 bytes exceeds the 1024 offered, which raises an error instead of cutting
    // the data.
    EXPECT_EQ(Raised([&] { CommReceive(1, buffer, sizeof buffer, false, CommNoTimeout); }),
              "Communications buffer overflow");
    EXPECT_EQ(CommReceiveString(1).Text(), std::string("next"));

    SendText(1, "print balls", PacketType::Command);
    SendText(1, "after", PacketType::Data);
    EXPECT_EQ(Raised([] { CommReceiveString(1); }), "Unexpect header ID received (5)");
    EXPECT_EQ(CommReceiveString(1).Text(), std::string("after"));

    SendText(1, std::string(70000, 'z'), PacketType::Data);
    SendText(1, "short", PacketType::Data);
    EXPECT_EQ(Raised([] { CommReceiveString(1); }), "Communications buffer overflow") << "above a String";
    EXPECT_EQ(CommReceiveString(1).Text(), std::string("short"));
    EXPECT_TRUE(channel.links[1]->pending.empty());
}

// Suspensions are counted: after two calls with false, one call with true still leaves the echo
// off, and the second restores it.
TEST(ProcessCommTest, EchoSuspensionNests) {
    SetCommandEcho(false);
    SetCommandEcho(false);
    SetCommandEcho(true);
    EXPECT_FALSE(CommandEchoOn());
    SetCommandEcho(true);
    EXPECT_TRUE(CommandEchoOn());
}

namespace {

// Wires up a kernel that reads its commands from a script. The members are declared in the order
// they depend on one another, since each constructor takes the address of the one before, and C++
// initialises members in declaration order.
class BarrierTest : public ::testing::Test {
protected:
    BarrierTest() : console(&terminal), input(&console), command(&input), kernel(&command) {
        input.SetEcho(false);
        input.SetConsoleSource(new ScriptSource({}));
    }

    void Run(std::deque<std::string> lines) {
        input.Push(new ScriptSource(std::move(lines)));
        EXPECT_FALSE(kernel.RunProtected(String("P>"), nullptr, nullptr, nullptr));
    }

    FakeTerminal terminal;
    Console console;
    InputStack input;
    DurvCommand command;
    TestKernel kernel;
};

// An acknowledgement is a header without payload: three 32-bit numbers, 12 bytes.
constexpr std::uint64_t AckBytes = 12;

} // namespace

// The master tells every client once per command and waits for each; its loopback clients answer
// with what they were told.
TEST_F(BarrierTest, EveryClientOfFourProcessesHasOneAcknowledgementPerCommand) {
    LoopbackChannel master(4);
    Run({"set echo off", "print information"});
    for (std::int32_t p = 1; p < 4; ++p) {
        // Two commands make 24 bytes for each client. The empty queue below shows that the master
        // also read as many answers.
        EXPECT_EQ(master.links[p]->sent, 2 * AckBytes) << p;
        EXPECT_TRUE(master.links[p]->pending.empty()) << p;
    }
}

TEST_F(BarrierTest, AClientWaitsForTheMasterThenAnswers) {
    LoopbackChannel client(4, 2);
    // Both acknowledgements are queued on the link to process 0 in advance and play the master's
    // part, one for each of the two commands.
    CommSendAck(0);
    CommSendAck(0);
    const std::uint64_t told = client.links[0]->sent;
    Run({"set echo off", "print information"});
    EXPECT_EQ(client.links[0]->sent - told, 2 * AckBytes);
    // The link held 24 bytes before the run and gained 24 in answers. With 24 still pending,
    // exactly one acknowledgement per command was consumed.
    EXPECT_EQ(client.links[0]->pending.size(), 2 * AckBytes) << "the master's two were read";
    EXPECT_EQ(client.links[1]->sent + client.links[3]->sent, 0u) << "no barrier with the neighbours";
}

// The error line goes to the master; then every peer gets the end packet and is read up to its own.
TEST_F(BarrierTest, AnErrorOnAClientReachesTheMasterAndEndsWithTheAbortExchange) {
    LoopbackChannel client(3, 2);
    Run({"nosuchcommand"});
    EXPECT_NE(terminal.output.find("*** "), std::string::npos) << terminal.output;
    EXPECT_TRUE(client.links[0]->pending.empty()) << "its error text and end packet were read back";
    EXPECT_TRUE(client.links[1]->pending.empty());
    EXPECT_EQ(client.links[1]->sent, AckBytes) << "the neighbour gets the end packet only";
}
