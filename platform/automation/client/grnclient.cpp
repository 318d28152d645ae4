// grnclient: runs command lines in a program started with "-embedding".
//
//     grnclient [server]        server: GRN3D (the default), GRN2D, or the path of a socket
//
// Each line of standard input is submitted in turn, once the server asks for its next line; what
// the server's console shows comes to standard output. At the end of input the client detaches
// and the server's own console takes over again; a "quit" ends the server and the client. Exit
// code 0, or 1 when no server answered or one of the lines was refused.

#include "platform/automation/AutomationEndpoint.h"
#include "platform/automation/AutomationWire.h"
#include "platform/automation/client/AutomationSession.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv) {
    const std::string server = argc > 1 ? argv[1] : "GRN3D";
    const std::string path =
        server.find('/') != std::string::npos ? server : AutomationEndpoint::SocketPath(server);
    AutomationSession session(std::cout);
    std::string failure;
    if (!session.Open(path, failure)) {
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
