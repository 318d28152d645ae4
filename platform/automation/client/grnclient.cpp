// grnclient: runs command lines in a program started with "-embedding".
//
//     grnclient [-plot] [server]    server: GRN3D (the default), GRN2D, or the path of a socket
//
// Each line of standard input is submitted in turn, once the server asks for its next line; what
// the server's console shows comes to standard output. With "-plot" the client also attaches a plot
// callback, and the views the program redraws come to standard output as one line a picture. At the end of
// input the client detaches and the server's own console takes over again; a "quit" ends the server and the
// client. Exit code 0, or 1 when no server answered or one of the lines was refused.

#include "platform/automation/AutomationEndpoint.h"
#include "platform/automation/AutomationWire.h"
#include "platform/automation/client/AutomationSession.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    const bool plot = argc > 1 && std::string(argv[1]) == "-plot";
    const int next = plot ? 2 : 1;
    const std::string server = argc > next ? argv[next] : "GRN3D";
    const std::string path =
        server.find('/') != std::string::npos ? server : AutomationEndpoint::SocketPath(server);
    AutomationSession session(std::cout);
    std::string failure;
    if (!session.Open(path, failure, plot)) {
        std::cerr << "grnclient: " << failure << '\n';
        return 1;
    }
    int code = 0;
    std::uint32_t submitted = 0;
    std::string line;
    while (session.AwaitPrompts(submitted + 1) && std::getline(std::cin, line)) {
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
    session.Close();
    return code;
}
