#include "tests/e2e/OutputLines.h"
#include "tests/e2e/RunProgram.h"
#include "tests/e2e/group/GroupRun.h"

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

// A raw connection to the master's port on 127.0.0.1, tried for ten seconds; -1 when none came.
int ConnectRaw(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int handle = socket(AF_INET, SOCK_STREAM, 0);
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
        EXPECT_EQ(run->exitCode, 0) << run->out << run->err;
    }
}

// A peer announcing a number the group cannot have fails the start; the master then ends at the
// end of its input with code 1.
TEST(ProcessGroupTest, APeerAnnouncingAnImpossibleNumberFailsTheStart) {
    for (const std::int32_t number : {0, 3, -5}) {
        ProgramResult master;
        std::thread masterRun(
            [&] { master = RunMaster("parallel numprocess 3\nparallel process 0\nparallel start\n"); });
        const int peer = ConnectRaw(MasterPort);
        ASSERT_GE(peer, 0);
        const std::string hello = Int32Bytes(number) + Int32Bytes(4) + Int32Bytes(1) + Int32Bytes(0) + "peer";
        EXPECT_EQ(send(peer, hello.data(), hello.size(), MSG_NOSIGNAL), ssize_t(hello.size()));
        masterRun.join();
        HoldUntilClosed(peer);
        EXPECT_TRUE(Contains(master.outLines,
                             "*** Illegal or unexpected process ID (" + std::to_string(number) + ")"))
            << master.out;
        EXPECT_EQ(master.exitCode, 1) << master.out;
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

// A master whose standard input stays open, so that it waits for lines until it is killed.
class OpenMaster {
public:
    explicit OpenMaster(const std::string &lines) {
        char pattern[] = "/tmp/grn-group-XXXXXX";
        directory_ = mkdtemp(pattern);
        int input[2];
        if (pipe(input) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            if (chdir(directory_.c_str()) != 0)
                _exit(127);
            dup2(input[0], 0);
            const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            close(input[1]);
            unsetenv("DISPLAY");
            execl(GRN3D_PATH, GRN3D_PATH, static_cast<char *>(nullptr));
            _exit(127);
        }
        close(input[0]);
        input_ = input[1];
        if (write(input_, lines.data(), lines.size()) < 0)
            close(input_);
    }
    ~OpenMaster() {
        Kill();
        close(input_);
        fs::remove_all(directory_);
    }

    std::string Output() const {
        std::ifstream in(directory_ / "out.txt");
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
    OpenMaster master("parallel numprocess 2\nparallel process 0\nparallel start\n");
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
