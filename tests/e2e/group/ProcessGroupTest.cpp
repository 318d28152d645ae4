#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/group/GroupRun.h"
#include "tests/kernel/Bytes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int MasterPort = 4669;

bool HasLineStarting(const Lines &lines, const std::string &start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string &l) { return l.rfind(start, 0) == 0; });
}

// The local addresses of the listening TCP sockets on the port, as /proc/net/tcp gives them
// ("0100007F" is 127.0.0.1).
std::vector<std::string> Listeners(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    std::vector<std::string> addresses;
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (state == "0A" && local.substr(local.find(':') + 1) == wanted)
            addresses.push_back(local.substr(0, local.find(':')));
    }
    return addresses;
}

std::vector<std::string> AwaitListeners(int port) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<std::string> found;
    while ((found = Listeners(port)).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    return found;
}

// A raw connection to the master's port on 127.0.0.1, tried for ten seconds; -1 when none came. A
// receive buffer of the bytes given, when given, makes a small window.
int ConnectRaw(int port, int receiveBuffer = 0) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int handle = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (connect(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            return handle;
        close(handle);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

std::string Int32Bytes(std::int32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(char(std::uint32_t(value) >> (8 * i)));
    return bytes;
}

// Waits until the peer closes the connection (the master ended).
void HoldUntilClosed(int handle) {
    char piece[256];
    while (recv(handle, piece, sizeof piece, 0) > 0) {
    }
    close(handle);
}

} // namespace

TEST(ProcessGroupTest, ThreeProcessesRunTheMastersLinesInLockStepAndShareAnError) {
    ProgramResult master;
    std::thread masterRun([&] {
        // The clients have no file "ball.dat": they skip the "call" and run its lines as the master
        // reads them.
        master = RunMaster("parallel numprocess 3\nparallel process 0\nparallel start\nset logfile sub/p\n"
                           "set log on\ncall ball.dat\nprint balls\nparallel process 1\nquit\n",
                           {{"sub/keep", ""}, {"ball.dat", "ball x 1 y 2 z 3 rad 0.5 id 1\n"}});
    });
    // A local group listens on the loopback address only.
    EXPECT_EQ(AwaitListeners(MasterPort), std::vector<std::string>{"0100007F"});
    ProgramResult client1, client2;
    std::thread run1([&] { client1 = RunClient(1, {{"sub/keep", ""}}); });
    std::thread run2([&] { client2 = RunClient(2); });
    masterRun.join();
    run1.join();
    run2.join();

    EXPECT_TRUE(HasLineStarting(master.outLines, "Connected to process 1 on host '"));
    EXPECT_TRUE(HasLineStarting(master.outLines, "Connected to process 2 on host '"));
    EXPECT_TRUE(Contains(client1.outLines, "Connected to master process"));
    EXPECT_TRUE(Contains(client2.outLines, "Connected to master process"));
    EXPECT_TRUE(HasLineStarting(client1.outLines, "Waiting for connection from client process 2 on host '"));
    EXPECT_TRUE(Contains(client1.outLines, "Connected to client 2"));
    EXPECT_TRUE(HasLineStarting(client2.outLines, "Connecting to client process 1 on host '"));
    EXPECT_TRUE(Contains(master.outLines, "*** (Process 2) Error opening file sub/p.log"));
    EXPECT_TRUE(Contains(client1.outLines, "*** (Process 2) Error opening file sub/p.log"));
    EXPECT_TRUE(Contains(client2.outLines, "*** Error opening file sub/p.log"));
    for (const ProgramResult *run : {&master, &client1, &client2}) {
        const Lines balls = Answer(run->outLines, "Grn3D>print balls");
        ASSERT_FALSE(balls.empty()) << run->out;
        EXPECT_EQ(balls.front(), "Ball Information...") << run->out;
        EXPECT_TRUE(HasLineStarting(balls, "     1  Linear")) << run->out;
        EXPECT_TRUE(Contains(run->outLines, "Grn3D>ball x 1 y 2 z 3 rad 0.5 id 1")) << run->out;
        const int given =
            int(std::count(run->outLines.begin(), run->outLines.end(), "Grn3D>parallel process 1"));
        EXPECT_EQ(AnswerAt(run->outLines, "Grn3D>parallel process 1", given - 1),
                  Lines{"--- Keyword (process) invalid while parallel mode is active"})
            << run->out;
        EXPECT_EQ(run->exitCode, 1) << run->out << run->err;
    }
}

// A stray connection announcing a number the group cannot have ended the start; now it is dropped
// with a warning, and the real client gets in.
TEST(ProcessGroupTest, AStrayPeerAnnouncingAnImpossibleNumberIsDroppedWithAWarning) {
    for (const std::int32_t number : {99, -1, 0}) {
        ProgramResult master;
        std::thread masterRun(
            [&] { master = RunMaster("parallel numprocess 2\nparallel process 0\nparallel start\nquit\n"); });
        const int peer = ConnectRaw(MasterPort);
        ASSERT_GE(peer, 0);
        const std::string hello = Int32Bytes(number) + Int32Bytes(4) + Int32Bytes(1) + Int32Bytes(0) + "peer";
        EXPECT_EQ(send(peer, hello.data(), hello.size(), MSG_NOSIGNAL), ssize_t(hello.size()));
        HoldUntilClosed(peer);
        const ProgramResult client = RunClient(1);
        masterRun.join();
        EXPECT_TRUE(Contains(master.outLines,
                             "+++ Illegal or unexpected process ID (" + std::to_string(number) + ")"))
            << master.out;
        EXPECT_TRUE(HasLineStarting(master.outLines, "Connected to process 1 on host '")) << master.out;
        EXPECT_EQ(master.exitCode, 0) << master.out;
        EXPECT_EQ(client.exitCode, 0) << client.out;
    }
}

// A connection that says nothing is dropped after five seconds, and the real client gets in.
TEST(ProcessGroupTest, ASilentPeerIsDroppedAndTheGroupFormsWithoutIt) {
    ProgramResult master;
    std::thread masterRun([&] {
        master = RunMaster("parallel numprocess 2\nparallel process 0\nparallel start\n"
                           "ball x 0 y 0 z 0 rad 1 id 7\nprint balls\nquit\n");
    });
    const int silent = ConnectRaw(MasterPort);
    ASSERT_GE(silent, 0);
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult client = RunClient(1);
    const auto waited = std::chrono::steady_clock::now() - start;
    masterRun.join();
    HoldUntilClosed(silent);
    EXPECT_GE(waited, 4500ms);
    EXPECT_TRUE(HasLineStarting(master.outLines, "Connected to process 1 on host '")) << master.out;
    EXPECT_TRUE(HasLineStarting(Answer(client.outLines, "Grn3D>print balls"), "     7  Linear"))
        << client.out;
    EXPECT_EQ(master.exitCode, 0) << master.out;
    EXPECT_EQ(client.exitCode, 0) << client.out;
}

namespace {

// A program whose standard input stays open, so that it waits for lines until it is given more,
// ends or is killed: a master, or a client started on a command file of its folder.
class OpenProgram {
public:
    explicit OpenProgram(const std::string &lines, const std::vector<std::string> &arguments = {},
                         const std::map<std::string, std::string> &files = {}) {
        char pattern[] = "/tmp/grn-group-XXXXXX";
        directory_ = mkdtemp(pattern);
        for (const auto &[name, bytes] : files)
            std::ofstream(directory_ / name, std::ios::binary) << bytes;
        int input[2];
        if (pipe(input) != 0)
            return;
        const ProgramImage image(GRN3D_PATH, arguments);
        child_ = fork();
        if (child_ == 0) {
            if (chdir(directory_.c_str()) != 0)
                _exit(127);
            dup2(input[0], 0);
            const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            close(input[1]);
            image.Exec();
        }
        close(input[0]);
        input_ = input[1];
        Type(lines);
    }
    ~OpenProgram() {
        Kill();
        close(input_);
        fs::remove_all(directory_);
    }

    void Type(const std::string &lines) {
        if (!lines.empty() && write(input_, lines.data(), lines.size()) < 0)
            close(input_);
    }
    std::string Output() const { return FileText("out.txt"); }
    std::string FileText(const std::string &name) const {
        std::ifstream in(directory_ / name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Await(const std::string &text) const {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (Output().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    // The exit code once the program has ended by itself within 30 seconds; -1 when it had not.
    int AwaitExit() {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        int status = 0;
        while (child_ > 0 && waitpid(child_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            std::this_thread::sleep_for(20ms);
        }
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Kill() {
        if (child_ <= 0)
            return;
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    fs::path directory_;
    pid_t child_ = -1;
    int input_ = -1;
};

} // namespace

TEST(ProcessGroupTest, AClientWhoseMasterDiesEndsWithAFailure) {
    OpenProgram master("parallel numprocess 2\nparallel process 0\nparallel start\n");
    ProgramResult client;
    std::chrono::steady_clock::time_point ended;
    std::thread clientRun([&] {
        client = RunClient(1);
        ended = std::chrono::steady_clock::now();
    });
    ASSERT_TRUE(master.Await("Connected to process 1 on host '")) << master.Output();
    std::this_thread::sleep_for(300ms);
    const auto killed = std::chrono::steady_clock::now();
    master.Kill();
    clientRun.join();
    EXPECT_LT(ended - killed, 2s);
    EXPECT_TRUE(Contains(client.outLines, "*** Connection to process 0 failed")) << client.out;
    EXPECT_EQ(client.exitCode, 1) << client.out;
}

// ESC while the master waits for its clients fails the start; the prompt comes back.
TEST(ProcessGroupTest, EscapeWhileTheMasterWaitsFailsTheStart) {
    const ProgramResult master = RunProgram({.program = GRN3D_PATH,
                                             .timeout = 20s,
                                             .terminal = {{"Grn3D>", "parallel numprocess 2\n"},
                                                          {"Grn3D>", "parallel process 0\n"},
                                                          {"Grn3D>", "parallel start\n"},
                                                          {"Waiting for connection ...", "\x1b"},
                                                          {"Grn3D>", "quit\n"}}});
    EXPECT_TRUE(Contains(master.outLines, "*** Connection to process 0 failed")) << master.out;
    EXPECT_TRUE(Listeners(MasterPort).empty());
    EXPECT_EQ(master.exitCode, 0) << master.out;
}

// Every process runs the function; the master's value of the shared variable reaches the client
// by a remote call while the client waits at the barrier, and overrides the client's own.
TEST(ProcessGroupTest, ASharedVariableTakesTheMastersValueOnTheClient) {
    ProgramResult master;
    std::thread masterRun([&] {
        master =
            RunMaster("parallel numprocess 2\nparallel process 0\nparallel start\ndefine f_who\nshare v_who\n"
                      "v_who = par_process + 10\nv_own = par_process + 10\nend\nf_who\nprint v_who\n"
                      "print v_own\nquit\n");
    });
    const ProgramResult client = RunClient(1);
    masterRun.join();
    EXPECT_EQ(Answer(master.outLines, "Grn3D>print v_who"), Lines{"v_who = 10"});
    EXPECT_EQ(Answer(client.outLines, "Grn3D>print v_who"), Lines{"v_who = 10"}) << client.out;
    EXPECT_EQ(Answer(client.outLines, "Grn3D>print v_own"), Lines{"v_own = 11"}) << client.out;
    EXPECT_EQ(client.exitCode, 0) << client.out;
}

// The clients' part of a save and a restore runs by the kernel's remote call, client by client,
// while their neighbours serve them: every process writes its own file and reads it back.
TEST(ProcessGroupTest, SaveAndRestoreRunOnEveryProcessOfTheGroup) {
    ProgramResult master, client1, client2;
    std::thread masterRun([&] {
        master = RunMaster("parallel numprocess 3\nparallel process 0\nparallel start\n"
                           "ball x 0 y 0 z 0 rad 1 id 4\nsave s\nnew\nrestore s\nprint balls\nquit\n");
    });
    std::thread run1([&] { client1 = RunClient(1); });
    std::thread run2([&] { client2 = RunClient(2); });
    masterRun.join();
    run1.join();
    run2.join();
    EXPECT_TRUE(Contains(master.outLines, "Saving client 2...Done!")) << master.out;
    EXPECT_TRUE(Contains(master.outLines, "Remapping client 2...Done!")) << master.out;
    for (const ProgramResult *run : {&master, &client1, &client2}) {
        EXPECT_FALSE(run->FileText("s.sav").empty());
        EXPECT_TRUE(HasLineStarting(Answer(run->outLines, "Grn3D>print balls"), "     4  Linear"))
            << run->out;
        EXPECT_EQ(run->exitCode, 0) << run->out;
    }
}

namespace {

constexpr uid_t Nobody = 65534;

// A process of another user: forked before the test starts any thread, it takes the uid of nobody
// and runs `act` (system calls only).
template <class Act> pid_t AsAnotherUser(Act act) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(Nobody) != 0 || setuid(Nobody) != 0)
            _exit(2);
        act();
        _exit(0);
    }
    return child;
}

void AwaitChild(pid_t child) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

// Another user of the machine connected as "client 1" and received every command; now a local
// group refuses a peer that is not this user's, and the real client gets in.
TEST(ProcessGroupTest, AClientOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run a peer under another user";
    const pid_t foreign = AsAnotherUser([] {
        const int peer = ConnectRaw(MasterPort);
        const std::string hello = Int32Bytes(1) + Int32Bytes(4) + Int32Bytes(1) + Int32Bytes(0) + "evil";
        if (peer >= 0 && send(peer, hello.data(), hello.size(), MSG_NOSIGNAL) > 0)
            HoldUntilClosed(peer);
    });
    ProgramResult master;
    std::thread masterRun([&] {
        master = RunMaster("parallel numprocess 2\nparallel process 0\nparallel start\n"
                           "ball x 0 y 0 z 0 rad 1 id 7\nquit\n");
    });
    // The foreign peer came first; the real client follows.
    std::this_thread::sleep_for(500ms);
    const ProgramResult client = RunClient(1);
    masterRun.join();
    AwaitChild(foreign);
    EXPECT_TRUE(Contains(master.outLines, "*** Connection from a process of another user refused"))
        << master.out;
    EXPECT_TRUE(HasLineStarting(master.outLines, "Connected to process 1 on host '")) << master.out;
    EXPECT_TRUE(Contains(client.outLines, "Grn3D>ball x 0 y 0 z 0 rad 1 id 7")) << client.out;
}

// Another user listening on the master's port first could make a client run any command; now the
// client refuses such a master and its start fails.
TEST(ProcessGroupTest, AMasterOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run a peer under another user";
    const pid_t foreign = AsAnotherUser([] {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(MasterPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            listen(listener, 4) != 0)
            _exit(3);
        for (;;) {
            const int peer = accept(listener, nullptr, nullptr);
            const std::string count = Int32Bytes(12) + Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(2);
            if (peer >= 0 && send(peer, count.data(), count.size(), MSG_NOSIGNAL) < 0)
                close(peer);
        }
    });
    ASSERT_FALSE(AwaitListeners(MasterPort).empty());
    const ProgramResult client = RunClient(1);
    AwaitChild(foreign);
    EXPECT_FALSE(client.timedOut);
    EXPECT_TRUE(Contains(client.outLines, "*** Process 0 belongs to another user: connection refused"))
        << client.out;
    EXPECT_FALSE(Contains(client.outLines, "Connected to master process")) << client.out;
    EXPECT_EQ(client.exitCode, 1) << client.out;
}

// A client that died made every line of the master answer "Socket not active", save and quit
// included. Now the master reports it once, drops it, and goes on with the others: they save and, each
// holding the whole model, run it (every later run took one step and reported the loss again). A
// partitioned model lacks the dropped client's slab: its runs are refused on every process.
TEST(ProcessGroupTest, AMasterGoesOnWithoutAClientThatDied) {
    OpenProgram master("parallel numprocess 3\nparallel process 0\nparallel start\n");
    OpenProgram client1("", {"client.dat"}, {{"client.dat", "parallel process 1\nparallel start\n"}});
    ProgramResult client2;
    std::thread run2([&] { client2 = RunClient(2); });
    ASSERT_TRUE(client1.Await("Connected to client 2")) << client1.Output();
    master.Type("ball x 0 y 0 z 0 rad 1 id 3\nprop dens 1000 kn 1e6 ks 1e6\n");
    ASSERT_TRUE(client1.Await("Grn3D>prop dens 1000 kn 1e6 ks 1e6")) << client1.Output();
    client1.Kill();
    std::this_thread::sleep_for(500ms);
    master.Type("save s\nprint balls\ncycle 5\ncycle 5\nset partitions -5 5\ncycle 5\nquit\n");
    const int masterExit = master.AwaitExit();
    run2.join();
    const Lines masterLines = SplitLines(master.Output());
    const std::string slabMissing = "Process 1 has left the group: its slab of the model is missing";
    EXPECT_EQ(ErrorLines(masterLines), (Lines{"*** Connection to process 1 failed", "*** " + slabMissing}))
        << master.Output();
    EXPECT_EQ(ErrorLines(client2.outLines),
              (Lines{"*** (Process 0) Connection to process 1 failed", "*** (Process 0) " + slabMissing}))
        << client2.out;
    for (const Lines *lines : {&masterLines, static_cast<const Lines *>(&client2.outLines)})
        EXPECT_EQ(std::count_if(
                      lines->begin(), lines->end(),
                      [](const std::string &line) { return line.starts_with("   ending cycle:       10"); }),
                  1)
            << master.Output() << client2.out;
    EXPECT_TRUE(Contains(masterLines, "Saving client 2...Done!")) << master.Output();
    EXPECT_FALSE(master.FileText("s.sav").empty());
    EXPECT_EQ(masterExit, 1) << master.Output();
    for (const Lines *lines : {&masterLines, static_cast<const Lines *>(&client2.outLines)})
        EXPECT_TRUE(HasLineStarting(Answer(*lines, "Grn3D>print balls"), "     3  Linear"))
            << master.Output() << client2.out;
    EXPECT_FALSE(client2.FileText("s.sav").empty());
    EXPECT_EQ(client2.exitCode, 1) << client2.out;
}

namespace {

std::string Packet(std::int32_t type, const std::string &payload) {
    return Int32Bytes(std::int32_t(payload.size())) + Int32Bytes(type) + Int32Bytes(0) + payload;
}

// Breaks the connection off with a reset and ends the test's peer process.
[[noreturn]] void ResetAndEnd(int handle) {
    const linger reset{1, 0};
    setsockopt(handle, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(handle);
    _exit(0);
}

// A master of the test's own making: it takes client 1 into a group of two, sends the bytes given,
// and then breaks the connection off with a reset. Forked before the test starts any thread.
pid_t BreakingMaster(const std::string &last) {
    const pid_t child = fork();
    if (child != 0)
        return child;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(MasterPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 4) != 0)
        _exit(3);
    const int client = accept(listener, nullptr, nullptr);
    char hello[64];
    usleep(200000);
    if (recv(client, hello, sizeof hello, 0) <= 0)
        _exit(4);
    const std::string start = Packet(1, Int32Bytes(2)) + Packet(1, "master") + Packet(1, "client");
    send(client, start.data(), start.size(), MSG_NOSIGNAL);
    usleep(300000);
    send(client, last.data(), last.size(), MSG_NOSIGNAL);
    usleep(300000);
    ResetAndEnd(client);
}

} // namespace

// A master that vanished in the middle of a packet ended its client with "Fatal Error: recv :
// Connection reset"; a lost master ends it with the one error line, however the bytes stop.
TEST(ProcessGroupTest, AClientWhoseMasterBreaksOffInAPacketEndsWithTheFailure) {
    const std::string halfPacket = Int32Bytes(20) + Int32Bytes(1) + Int32Bytes(0) + "abc";
    const struct {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"an error text, then half a packet", Packet(3, "boom") + halfPacket},
        {"half a command", Int32Bytes(100) + Int32Bytes(5) + Int32Bytes(0) + "print vers"},
        {"a command, then half a packet", Packet(5, "print version") + halfPacket},
        {"half a header", Int32Bytes(100).substr(0, 3)},
    };
    for (const auto &c : cases) {
        const pid_t master = BreakingMaster(c.bytes);
        const ProgramResult client = RunClient(1);
        waitpid(master, nullptr, 0);
        EXPECT_FALSE(client.timedOut) << c.what;
        EXPECT_FALSE(HasLineStarting(client.outLines, "Fatal Error")) << c.what << "\n" << client.out;
        EXPECT_EQ(
            std::count(client.outLines.begin(), client.outLines.end(), "*** Connection to process 0 failed"),
            1)
            << c.what << "\n"
            << client.out;
        EXPECT_EQ(client.exitCode, 1) << c.what << "\n" << client.out;
    }
}

namespace {

// The next packet of the channel from the connection: its type, id and payload; type 0 at its end.
struct ReadPacket {
    std::int32_t type = 0;
    std::int32_t id = 0;
    std::string payload;
};

bool ReadExactly(int handle, char *to, std::size_t count) {
    while (count > 0) {
        const ssize_t got = recv(handle, to, count, 0);
        if (got <= 0)
            return false;
        to += got;
        count -= std::size_t(got);
    }
    return true;
}

ReadPacket NextPacket(int handle) {
    char header[12];
    if (!ReadExactly(handle, header, sizeof header))
        return {};
    const auto word = [&](int at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(header[at + i])) << (8 * i);
        return std::int32_t(v);
    };
    ReadPacket packet{word(4), word(8), std::string(std::size_t(std::max(word(0), 0)), '\0')};
    if (!ReadExactly(handle, packet.payload.data(), packet.payload.size()))
        return {};
    return packet;
}

// A partition packet: a packet announcing the payload's length, then the payload's.
std::string PartitionPacket(std::int32_t type, const std::string &payload) {
    const std::string length = Int32Bytes(std::int32_t(payload.size()));
    return Int32Bytes(4) + Int32Bytes(100) + Int32Bytes(type) + length + length + Int32Bytes(100) +
           Int32Bytes(type) + payload;
}

// A client 1 of the test's own making in a group of two: it answers the command barrier, the run's
// agreement on where the group meets (nowhere) and, in the partition model's first step, the time step;
// then it stops reading while the master sends it the copies of its balls, and breaks the connection
// off with a reset. Forked before the test starts any thread.
pid_t ResettingClient() {
    const pid_t child = fork();
    if (child != 0)
        return child;
    // A small window: the master's sends soon wait for room.
    const int peer = ConnectRaw(MasterPort, 4096);
    if (peer < 0)
        _exit(3);
    const std::string hello = Int32Bytes(1) + Packet(1, "peer");
    send(peer, hello.data(), hello.size(), MSG_NOSIGNAL);
    constexpr std::int32_t GoOn = 5, Timestep = 7;
    constexpr int Meetings = 5;
    bool agreed = false;
    for (ReadPacket packet; (packet = NextPacket(peer)).type != 0;) {
        if (packet.type == 7) {
            const std::string ack = Packet(7, "");
            send(peer, ack.data(), ack.size(), MSG_NOSIGNAL);
        } else if (packet.type == 100 && packet.id == GoOn) {
            const std::string step = PartitionPacket(Timestep, Bytes().F64(1e100).data);
            for (int value = 0; value < (agreed ? 1 : Meetings); ++value)
                send(peer, step.data(), step.size(), MSG_NOSIGNAL);
            if (agreed) {
                sleep(2);
                ResetAndEnd(peer);
            }
            agreed = true;
        }
    }
    _exit(4);
}

} // namespace

// A master whose send to a client failed in the partition model's exchange (the connection reset
// while it waited for room) ended with "Fatal Error: send : Connection reset", its model lost; one
// whose receive failed there wrote "Receive error: pkt_receive" before the lost client. Now either
// failure is reported once as the lost client, the exchange ends, and the master keeps its model and
// can save it. With 15,000 balls along the face the copies fill every buffer on the way; with 10 the
// master has sent them all and waits for the client's.
TEST(ProcessGroupTest, AMasterWhoseExchangeWithAClientFailsKeepsItsModel) {
    for (const int balls : {15000, 10}) {
        const pid_t client = ResettingClient();
        const std::string count = std::to_string(balls);
        const ProgramResult master =
            RunMaster("set random 1\ngenerate id 1 " + count +
                      " radius 0.1 0.1 x -0.15 0.15 y 0 80 z 0 80\nprop dens 1000 kn 1e6 ks 1e6\n"
                      "define count\n  v_n = 0\n  v_b = ball_head\n  loop while v_b # null\n"
                      "    v_n = v_n + 1\n    v_b = b_next(v_b)\n  end_loop\nend\n"
                      "parallel numprocess 2\nparallel process 0\nparallel start\nset partitions 0\n"
                      "cycle 5\ncount\nprint v_n\nsave m\nquit\n");
        waitpid(client, nullptr, 0);
        EXPECT_FALSE(master.timedOut) << master.out;
        EXPECT_FALSE(HasLineStarting(master.outLines, "Fatal Error")) << balls << "\n"
                                                                      << master.out << master.err;
        EXPECT_EQ(ErrorLines(master.outLines), Lines{"*** Connection to process 1 failed"}) << balls << "\n"
                                                                                            << master.out;
        EXPECT_EQ(Answer(master.outLines, "Grn3D>print v_n"), Lines{"v_n = " + count}) << master.out;
        EXPECT_FALSE(master.FileText("m.sav").empty()) << balls;
        EXPECT_EQ(master.exitCode, 1) << balls << "\n" << master.out << master.err;
    }
}

// Client 1 of three dies while the partition model exchanges: the master and client 2, its
// neighbours, each wrote "Receive error: pkt_receive" as well as the lost client. Each reports the
// loss once, and both go on: they save and end.
TEST(ProcessGroupTest, TheNeighboursOfAClientThatDiesInTheExchangeGoOn) {
    OpenProgram master("parallel numprocess 3\nparallel process 0\nparallel start\n");
    OpenProgram client1("", {"client.dat"}, {{"client.dat", "parallel process 1\nparallel start\n"}});
    ProgramResult client2;
    std::thread run2([&] { client2 = RunClient(2); });
    ASSERT_TRUE(client1.Await("Connected to client 2")) << client1.Output();
    master.Type("set partitions 0 10\nball x -0.5 y 0 z 0 rad 0.6 id 1\nball x 9.5 y 0 z 0 rad 0.6 id 2\n"
                "ball x 10.5 y 0 z 0 rad 0.6 id 3\nprop dens 1000 kn 1e6 ks 1e6\ncycle 3000000\n");
    ASSERT_TRUE(client1.Await("------ ------- --------")) << client1.Output();
    std::this_thread::sleep_for(300ms);
    client1.Kill();
    master.Type("print balls\nsave s\nquit\n");
    const int masterExit = master.AwaitExit();
    run2.join();
    const Lines masterLines = SplitLines(master.Output());
    EXPECT_EQ(ErrorLines(masterLines), Lines{"*** Connection to process 1 failed"}) << master.Output();
    // Client 2 meets the loss itself or through the master's report, whichever comes first: once.
    const Lines client2Errors = ErrorLines(client2.outLines);
    EXPECT_TRUE(client2Errors == Lines{"*** Connection to process 1 failed"} ||
                client2Errors == Lines{"*** (Process 0) Connection to process 1 failed"})
        << client2.out;
    EXPECT_TRUE(HasLineStarting(Answer(masterLines, "Grn3D>print balls"), "     1  Linear"))
        << master.Output();
    EXPECT_TRUE(HasLineStarting(Answer(client2.outLines, "Grn3D>print balls"), "     3  Linear"))
        << client2.out;
    EXPECT_FALSE(master.FileText("s.sav").empty());
    EXPECT_FALSE(client2.FileText("s.sav").empty());
    EXPECT_EQ(masterExit, 1) << master.Output();
    EXPECT_EQ(client2.exitCode, 1) << client2.out;
}
