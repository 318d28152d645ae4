/*
 * Checks DURV's socket calls by running the grn3d program as server, as client, or against a peer
 * made here from plain sockets. Where two sides are needed, one runs in a second thread, and what
 * that thread writes is read only after join. The listening side has to be up before the other
 * connects, which is reached by a pause, by repeated attempts or by listening before the program
 * starts. The scripts keep each call's result in a variable and print it for the checks.
 */
#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// The DURV socket channels between two running programs, and against a raw peer. Each test uses
// its own channel (port 3333 + channel), so that they may run side by side.
namespace {

ProgramResult RunFile(const std::string &program) {
    return RunProgram(
        {.program = GRN3D_PATH, .arguments = {"run.dat", "quit"}, .files = {{"run.dat", program}}});
}

// Connects to this machine's host name on the port, as a client program would, trying for a few
// seconds while the server comes up; sends the bytes and closes.
bool SendFromRawClient(int port, const std::string &bytes) {
    // The buffer starts as zeros and gethostname is told one byte less, so the name is terminated
    // even when it is cut off.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0)
        return false;
    bool sent = false;
    // 50 attempts with 100 ms between them give the server about five seconds. Each attempt takes
    // a new socket, because one whose connect failed cannot be relied on for another.
    for (int attempt = 0; attempt < 50 && !sent; ++attempt) {
        const int handle = socket(AF_INET, SOCK_STREAM, 0);
        // MSG_NOSIGNAL turns a connection already closed by the peer into an error result instead
        // of a SIGPIPE that would end the test program.
        if (connect(handle, found->ai_addr, found->ai_addrlen) == 0)
            sent = send(handle, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        close(handle);
    }
    freeaddrinfo(found);
    return sent;
}

TEST(DurvSocketTest, TwoProgramsExchangeValuesOnAChannel) {
    ProgramResult server;
    std::thread serverRun([&] {
        // The first argument of sopen is 1 for the server and 0 for the client; the second is the
        // channel. f_after reads without opening again although new came before it, so the channel
        // has to outlive new.
        server = RunFile("define f_server\n"
                         "v_open = sopen(1, 2)\n"
                         "array v_in(3)\n"
                         "v_read = sread(v_in, 3, 2)\n"
                         "v_1 = v_in(1)\n"
                         "v_2 = v_in(2)\n"
                         "v_3 = v_in(3)\n"
                         "array v_out(1)\n"
                         "v_out(1) = v_3 + ' back'\n"
                         "v_write = swrite(v_out, 1, 2)\n"
                         "end\n"
                         "f_server\n"
                         "print v_open\nprint v_read\nprint v_1\nprint v_2\nprint v_3\nprint v_write\n"
                         "new\n"
                         "define f_after\n"
                         "array v_more(1)\n"
                         "v_last = sread(v_more, 1, 2)\n"
                         "v_9 = v_more(1)\n"
                         "v_shut = sclose(2)\n"
                         "end\n"
                         "f_after\n"
                         "print v_last\nprint v_9\nprint v_shut\n");
    });
    // A client that finds no listener gets 9 from sopen, as ChannelsThatCannotBeUsed shows, so the
    // server is given a second to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // The three values differ in type: integer, real and string. The string returns as 'abc' + '
    // back'. The 9 is sent last and stays in the connection until f_after reads it, even if the
    // client has closed its side by then.
    const ProgramResult client =
        RunFile("define f_client\n"
                "v_open = sopen(0, 2)\n"
                "array v_out(3)\n"
                "v_out(1) = 7\n"
                "v_out(2) = 1.25\n"
                "v_out(3) = 'abc'\n"
                "v_write = swrite(v_out, 3, 2)\n"
                "array v_in(1)\n"
                "v_read = sread(v_in, 1, 2)\n"
                "v_back = v_in(1)\n"
                "v_out(1) = 9\n"
                "v_more = swrite(v_out, 1, 2)\n"
                "v_shut = sclose(2)\n"
                "end\n"
                "f_client\n"
                "print v_open\nprint v_write\nprint v_read\nprint v_back\nprint v_shut\n");
    serverRun.join();
    for (const char *line : {"v_open = 0", "v_read = 0", "v_1 = 7", "v_2 = 1.250000000000e+00", "v_3 = abc",
                             "v_write = 0", "v_last = 0", "v_9 = 9", "v_shut = 0"})
        EXPECT_TRUE(Contains(server.outLines, line)) << line << "\n" << server.out;
    EXPECT_NE(server.out.find(" Waiting for connection ... connection made!\n"), std::string::npos)
        << server.out;
    for (const char *line : {"v_open = 0", "v_write = 0", "v_read = 0", "v_back = abc back", "v_shut = 0"})
        EXPECT_TRUE(Contains(client.outLines, line)) << line << "\n" << client.out;
}

TEST(DurvSocketTest, AWrongHandshakeLeavesTheChannelEmpty) {
    ProgramResult server;
    std::thread serverRun([&] {
        // 'kept' is stored first to show that a failed sread leaves the array alone.
        server = RunFile("define f_server\n"
                         "v_open = sopen(1, 3)\n"
                         "array v_in(1)\n"
                         "v_in(1) = 'kept'\n"
                         "v_read = sread(v_in, 1, 3)\n"
                         "v_1 = v_in(1)\n"
                         "end\n"
                         "f_server\n"
                         "print v_open\nprint v_read\nprint v_1\n");
    });
    // Port 3336 is 3333 + channel 3. EXPECT goes on to join after a failure; leaving the test with
    // the thread unjoined would end the whole test program.
    EXPECT_TRUE(SendFromRawClient(3336, "BAD!"));
    serverRun.join();
    EXPECT_NE(server.out.find(" connection made!\n Bad data transfer .. cannot use channel \n"),
              std::string::npos)
        << server.out;
    for (const char *line : {"v_open = 9", "v_read = -1", "v_1 = kept"})
        EXPECT_TRUE(Contains(server.outLines, line)) << line << "\n" << server.out;
}

// A listener on every address of this machine at the port; -1 when the port is taken.
int ListenEverywhere(int port) {
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    // Lets bind succeed while connections of an earlier run on this port are still in TIME_WAIT.
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The zeroed address is INADDR_ANY, which covers every local IPv4 address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(handle, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || listen(handle, 1) != 0) {
        close(handle);
        return -1;
    }
    return handle;
}

TEST(DurvSocketTest, APeerThatLeavesEndsReadsAndRefusesWrites) {
    // This check comes before the thread is made, since a failing ASSERT leaves the test at once.
    const int listener = ListenEverywhere(3333);
    ASSERT_GE(listener, 0);
    std::string received;
    std::thread peer([&] {
        // The waits are limited to 5 seconds, so a client that never comes cannot hang the join.
        pollfd entry{listener, POLLIN, 0};
        if (poll(&entry, 1, 5000) <= 0)
            return;
        const int connection = accept(listener, nullptr, nullptr);
        char bytes[64];
        entry = {connection, POLLIN, 0};
        // TCP may deliver the 12 bytes in pieces, so they are collected until complete. Closing
        // only then lets swrite succeed, and the sread that follows finds the peer gone and gives
        // -1.
        while (received.size() < 12 && poll(&entry, 1, 5000) > 0) {
            const ssize_t got = recv(connection, bytes, sizeof bytes, 0);
            if (got <= 0)
                break;
            received.append(bytes, static_cast<std::size_t>(got));
        }
        close(connection);
    });
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .input = "define f_client\n"
                                                 "array v_a(1)\n"
                                                 "v_a(1) = 5\n"
                                                 "v_open = sopen(0, 0)\n"
                                                 "v_write = swrite(v_a, 1, 0)\n"
                                                 "v_read = sread(v_a, 1, 0)\n"
                                                 "end\n"
                                                 "f_client\n"
                                                 "print v_open\nprint v_write\nprint v_read\n"
                                                 "define f_again\n"
                                                 "v_again = swrite(v_a, 1, 0)\n"
                                                 "end\n"
                                                 "f_again\n"});
    peer.join();
    close(listener);
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end. The last four bytes are the value 5, low byte first.
    EXPECT_EQ(received, std::string("GRNV\1\0\0\0\5\0\0\0", 12));
    for (const char *line : {"v_open = 0", "v_write = 0", "v_read = -1", "*** Socket not active"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;
}

TEST(DurvSocketTest, ChannelsThatCannotBeUsed) {
    // Channels run from 0 to 4. With no listener sopen(0, 4) gives 9, and reads and writes on that
    // channel give -1. A channel of 5, -1 or the real 1.0 gives 3 from sopen or sclose, while
    // sread answers -1 for channel 9. Mode 2 gives 4, and closing a channel that is not open
    // counts as success.
    const ProgramResult r =
        RunFile("define f_channels\n"
                "array v_a(1)\n"
                "v_a(1) = 'kept'\n"
                "v_none = sopen(0, 4)\n"
                "v_read = sread(v_a, 1, 4)\n"
                "v_write = swrite(v_a, 1, 4)\n"
                "v_outside = sopen(0, 5)\n"
                "v_negative = sclose(-1)\n"
                "v_far = sread(v_a, 1, 9)\n"
                "v_mode = sopen(2, 1)\n"
                "v_float = sopen(0, 1.0)\n"
                "v_empty = sclose(4)\n"
                "v_1 = v_a(1)\n"
                "end\n"
                "f_channels\n"
                "print v_none\nprint v_read\nprint v_write\nprint v_outside\nprint v_negative\n"
                "print v_far\nprint v_mode\nprint v_float\nprint v_empty\nprint v_1\n");
    for (const char *line : {"v_none = 9", "v_read = -1", "v_write = -1", "v_outside = 3", "v_negative = 3",
                             "v_far = -1", "v_mode = 4", "v_float = 3", "v_empty = 0", "v_1 = kept"})
        EXPECT_TRUE(Contains(r.outLines, line)) << line << "\n" << r.out;
}

TEST(DurvSocketTest, EscEndsTheServersWait) {
    // The second call can wait again only if the first one, ended by ESC, gave up its port and is
    // no longer marked as running.
    const ProgramResult r = RunProgram({.program = GRN3D_PATH,
                                        .terminal = {{"Grn3D>", "define f_wait\n"},
                                                     {"Def>", "v_open = sopen(1, 1)\n"},
                                                     {"Def>", "end\n"},
                                                     {"Grn3D>", "f_wait\n"},
                                                     {"Waiting for connection ...", "\x1b"},
                                                     {"Grn3D>", "f_wait\n"},
                                                     {"Waiting for connection ...", "\x1b"},
                                                     {"Grn3D>", "quit\n"}}});
    EXPECT_FALSE(r.timedOut) << r.out;
    EXPECT_NE(r.out.find("ESC key pressed to halt"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Address in use"), std::string::npos) << "the listener was closed\n" << r.out;
    EXPECT_EQ(r.exitCode, 0);
}

} // namespace
