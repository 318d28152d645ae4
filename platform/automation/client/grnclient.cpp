// grnclient: runs command lines in a program started with "-embedding".
//
//     grnclient [-plot] [server]    server: GRN3D (the default), GRN2D, or the path of a socket
//
// Each line of standard input is submitted in turn, once the server asks for its next line; what
// the server's console shows comes to standard output. With "-plot" the client also attaches a plot
// callback, and the views the program redraws come to standard output as one line a picture. At the end of
// input the client detaches and the server waits for its next client; a "quit" ends the server and the
// client. Ctrl+C while the server runs a line posts ESC to it, which stops a long "cycle" as ESC does at
// the command window; while the client waits for its own input, Ctrl+C ends the client.
// Exit code 0, or 1 when no server answered (within a few seconds) or one of the lines was refused.

#include "platform/automation/AutomationEndpoint.h"
#include "platform/automation/AutomationWire.h"
#include "platform/automation/client/AutomationSession.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t EscKey = 27;

// The interrupt's way out of the signal handler: a byte a key to post.
int keyPipe[2] = {-1, -1};
std::atomic<bool> serverBusy{false};

void OnInterrupt(int) {
    if (serverBusy.load()) {
        const char key = char(EscKey);
        [[maybe_unused]] const ssize_t written = write(keyPipe[1], &key, 1);
        return;
    }
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
}

// Posts ESC for every interrupt until the pipe closes.
void PostKeys(AutomationSession &session) {
    char key = 0;
    while (read(keyPipe[0], &key, 1) == 1)
        if (session.PostKey(EscKey) != WireResult::Ok)
            std::fputs("grnclient: the server has not taken the last ESC yet\n", stderr);
}

} // namespace

int main(int argc, char **argv) {
    const bool plot = argc > 1 && std::string(argv[1]) == "-plot";
    const int next = plot ? 2 : 1;
    const std::string server = argc > next ? argv[next] : "GRN3D";
    const std::string path =
        server.find('/') != std::string::npos ? server : AutomationEndpoint::SocketPath(server);
    // The session's threads are made with the interrupt blocked, so that it reaches the main thread.
    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
    AutomationSession session(std::cout);
    std::string failure;
    if (!session.Open(path, failure, plot)) {
        std::cerr << "grnclient: " << failure << '\n';
        return 1;
    }
    if (pipe(keyPipe) != 0) {
        std::perror("grnclient");
        return 1;
    }
    std::thread keys(PostKeys, std::ref(session));
    struct sigaction interrupt {};
    interrupt.sa_handler = OnInterrupt;
    interrupt.sa_flags = SA_RESTART;
    sigaction(SIGINT, &interrupt, nullptr);
    pthread_sigmask(SIG_UNBLOCK, &interrupts, nullptr);
    const auto awaitPrompt = [&](std::uint32_t count) {
        serverBusy = true;
        const bool prompted = session.AwaitPrompts(count);
        serverBusy = false;
        return prompted;
    };
    int code = 0;
    std::uint32_t submitted = 0;
    std::string line;
    while (awaitPrompt(submitted + 1) && std::getline(std::cin, line)) {
        // An empty submission is no command: the server would not ask again.
        if (line.empty())
            continue;
        const std::int32_t result = session.Submit(line);
        if (result == WireResult::Ok) {
            ++submitted;
            continue;
        }
        std::fprintf(stderr, "grnclient: line refused (0x%08X): %s\n", static_cast<unsigned>(result),
                     line.c_str());
        code = 1;
    }
    std::signal(SIGINT, SIG_DFL);
    close(keyPipe[1]);
    keys.join();
    session.Close();
    return code;
}
