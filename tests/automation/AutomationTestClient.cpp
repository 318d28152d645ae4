/*
 * Drives a server program over a Unix socket and starts and stops such programs as child
 * processes. Requester sends one request and blocks for its answer on the calling thread. Callback
 * hands its socket to a background thread that records incoming calls and replies to them, while
 * the test thread reads the records under a shared mutex. ServerProcess gives the child a
 * temporary folder holding its input, its output and, by way of XDG_RUNTIME_DIR, its socket, so
 * the folder has to outlive the child.
 */
#include "tests/automation/AutomationTestClient.h"
#include "tests/NoPrinter.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace automation_test {

namespace {

// Bounds each blocking send and receive on the socket to Patience; a call that runs out of time
// fails with -1 instead of blocking on.
void SetTimeout(int socket) {
    timeval limit{static_cast<time_t>(std::chrono::seconds(Patience).count()), 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

} // namespace

int Connect(const std::string &socketPath, std::chrono::milliseconds patience) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most size - 1 characters keeps the last byte of the zeroed array as terminator.
    // On Linux that leaves 107 characters; a ServerProcess path such as
    // /tmp/automation-test-XXXXXX/tavrin/GRN3D.sock takes 45.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const auto end = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < end) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            SetTimeout(fd);
            return fd;
        }
        // Each attempt uses a fresh socket, so the failed one is closed here or the retries would
        // pile up descriptors.
        close(fd);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

Requester::~Requester() { Close(); }

void Requester::Close() {
    if (socket >= 0)
        close(socket);
    socket = -1;
}

// Any failure, be it a closed socket, a time-out or an answer of another kind, returns the
// untouched default Result, whose hresult is 1. The answer is read in wire order: the signed code
// first, then the value.
Result Requester::Request(WireOp op, const WireWriter &payload) {
    Result result;
    std::uint32_t answerOp = 0;
    std::vector<std::uint8_t> answer;
    if (socket < 0 || !WireSend(socket, op, payload.Bytes()) || !WireReceive(socket, answerOp, answer) ||
        answerOp != static_cast<std::uint32_t>(WireOp::Result))
        return result;
    WireReader reader(answer);
    result.hresult = reader.I32();
    result.value = reader.U32();
    return result;
}

Result Requester::CreateInstance(bool aggregate, const std::string &iid) {
    return Request(WireOp::CreateInstance, WireWriter().U32(aggregate ? 1 : 0).Text(iid));
}

bool Requester::SendRaw(const std::vector<std::uint8_t> &bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE would
    // end the test process. A partial send counts as failure too.
    return send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool Requester::ClosedByServer() {
    char byte;
    // Only an orderly end of stream gives 0. A time-out gives -1 and a waiting byte gives 1, which
    // is also consumed, so both return false.
    return recv(socket, &byte, 1, 0) == 0;
}

// The handshake runs while the receive time-out still holds. If it fails, id stays 0 and no thread
// is started.
Callback::Callback(const std::string &socketPath) : socket(Connect(socketPath)) {
    if (socket < 0)
        return;
    std::uint32_t op = 0;
    std::vector<std::uint8_t> answer;
    if (!WireSend(socket, WireOp::OpenCallback, {}) || !WireReceive(socket, op, answer))
        return;
    WireReader result(answer);
    if (result.I32() == WireResult::Ok)
        id = result.U32();
    // The reader waits for calls however long the test takes; closing the socket ends it.
    timeval none{0, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    // Started last, in the body, so that the mutex and the containers declared after the thread
    // member already exist when the loop uses them.
    reader = std::thread([this] { ReadLoop(); });
}

Callback::~Callback() { Vanish(); }

// The order matters: shutdown wakes the thread blocked in its receive, join waits until it has
// left the socket alone, and only then is the descriptor closed, since its number could be reused
// at once. A second call, such as the destructor's, finds nothing left to do.
void Callback::Vanish() {
    if (socket >= 0)
        shutdown(socket, SHUT_RDWR);
    if (reader.joinable())
        reader.join();
    if (socket >= 0)
        close(socket);
    socket = -1;
}

// The answer stays in force for all later calls of that operation until replaced. Without one the
// reply carries 0 and an empty text.
void Callback::SetAnswer(WireOp op, std::int32_t value, const std::string &text) {
    std::lock_guard lock(mutex);
    answers[op] = {value, text};
}

// Runs on the background thread until a receive fails. The local WireReader hides the thread
// member of the same name.
void Callback::ReadLoop() {
    std::uint32_t op = 0;
    std::vector<std::uint8_t> payload;
    while (WireReceive(socket, op, payload, WireMaxCallFrame)) {
        const auto operation = static_cast<WireOp>(op);
        WireReader reader(payload);
        CallbackEvent event{operation, {}, payload};
        // Every call's first text, after the fixed fields that precede it.
        switch (operation) {
        case WireOp::MessageBox:
            reader.U32();
            break;
        case WireOp::Progress:
            reader.U8(), reader.U8();
            break;
        case WireOp::Choice:
            reader.U16(), reader.U32(), reader.U32();
            break;
        case WireOp::Dialog:
        case WireOp::Notify:
            reader.U16(), reader.I32();
            break;
        case WireOp::PlotItem:
        case WireOp::PlotAxes:
        case WireOp::PlotChart:
        case WireOp::Lines:
        case WireOp::Polylines:
        case WireOp::Circles:
        case WireOp::FilledPolygons:
        case WireOp::FilledCircles:
        case WireOp::Strings:
        case WireOp::Cones:
        case WireOp::Spheres:
        case WireOp::OrientedCircles:
        case WireOp::Balls:
        case WireOp::Bars:
        case WireOp::CylinderWalls:
        case WireOp::SpiralWalls:
        case WireOp::ContactPoints:
        case WireOp::Arrows:
        case WireOp::ContactLines:
        case WireOp::FlatWalls:
            reader.U32(), reader.U32();
            break;
        default:
            break;
        }
        event.text = reader.Text();
        const bool wantsReply = operation == WireOp::MessageBox || operation == WireOp::Choice || op >= 200;
        std::pair<std::int32_t, std::string> answer{0, {}};
        {
            std::lock_guard lock(mutex);
            // Texts are joined per operation, so a message split over several calls, say "Ball In"
            // and "formation", can still be found whole.
            texts[operation] += event.text;
            if (operation != WireOp::WriteText)
                events.push_back(event);
            if (answers.count(operation))
                answer = answers[operation];
        }
        // The call is recorded and announced before the reply goes out, so a test that sees an
        // effect of the reply also finds the call. The reply is sent outside the lock, so a slow
        // send doesn't block the test thread.
        arrived.notify_all();
        if (wantsReply)
            WireSend(socket, WireOp::Reply,
                     WireWriter().I32(WireResult::Ok).I32(answer.first).Text(answer.second).U32(0).Bytes());
    }
}

std::string Callback::Texts(WireOp op) {
    std::lock_guard lock(mutex);
    return texts[op];
}

std::vector<CallbackEvent> Callback::Events() {
    std::lock_guard lock(mutex);
    return events;
}

bool Callback::WaitForText(WireOp op, const std::string &awaited, std::chrono::milliseconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    std::unique_lock lock(mutex);
    // Only the part that can hold a new match is searched again.
    size_t from = 0;
    for (;;) {
        const std::string &text = texts[op];
        if (text.find(awaited, from) != std::string::npos)
            return true;
        // A new match must end in text not yet seen. With 10 characters searched and 4 awaited, it
        // can start at 7 at the earliest, so searching on from 6 misses nothing.
        from = text.size() > awaited.size() ? text.size() - awaited.size() : 0;
        // The wait releases the mutex so the reader can add text. Calls of other operations wake
        // it too and merely cause another search; after a time-out one last search catches text
        // that came in just at the deadline.
        if (arrived.wait_until(lock, end) == std::cv_status::timeout)
            return texts[op].find(awaited, from) != std::string::npos;
    }
}

ServerProcess::ServerProcess(const std::string &program, const std::vector<std::string> &arguments,
                             const std::string &standardInput, const std::string &configFolder) {
    char pattern[] = "/tmp/automation-test-XXXXXX";
    folder = mkdtemp(pattern);
    // The temporary stream is flushed and closed at the end of this statement, so the input is
    // complete on disk before the fork.
    std::ofstream(folder + "/stdin") << standardInput;
    pid = fork();
    if (pid == 0) {
        // Set after the fork, these variables change the child only, not the test process.
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (configFolder.empty() ? folder + "/config" : configFolder).c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
        KeepAwayFromPrinters();
        // The working folder changes before execv, so a relative program path would be looked up
        // in the temporary folder.
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        const int in = open((folder + "/stdin").c_str(), O_RDONLY);
        const int out = open((folder + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, 0);
        // Both output streams share one open file and its offset, so they interleave in Output()
        // rather than overwrite each other.
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
}

ServerProcess::~ServerProcess() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        // Waiting for the killed child ensures it no longer writes to the folder when that is
        // removed. The error_code overload keeps a failed removal from throwing out of the
        // destructor.
        waitpid(pid, nullptr, 0);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

std::string ServerProcess::SocketPath(const std::string &name) const {
    return folder + "/tavrin/" + name + ".sock";
}

int ServerProcess::WaitForExit(std::chrono::milliseconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (pid > 0 && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Once the child is reaped its number may go to another process, so -1 stops the later
            // signals and the destructor from using it. Death by a signal is reported as -1, and
            // repeated calls return the stored code.
            pid = -1;
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    return exitCode;
}

std::string ServerProcess::Output() const {
    std::ifstream in(folder + "/stdout");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The whole output file is read again on each round, and at least once even with zero patience.
// The end of the program is not noticed, so a text that never comes costs the full patience.
bool ServerProcess::WaitForOutput(const std::string &awaited, std::chrono::milliseconds patience) const {
    const auto end = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (Output().find(awaited) != std::string::npos)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

void ServerProcess::Interrupt() const {
    // The check matters because kill with -1 would signal every process the user may signal.
    if (pid > 0)
        kill(pid, SIGINT);
}

// A stopped child is not an ended one: WaitForExit goes on waiting for it, and its SIGKILL works
// on a stopped process too.
void ServerProcess::Suspend() const {
    if (pid > 0)
        kill(pid, SIGSTOP);
}

void ServerProcess::Resume() const {
    if (pid > 0)
        kill(pid, SIGCONT);
}

} // namespace automation_test
