/*
 * Gives tests two printers on loopback ports: one made of child processes, the other a thread in
 * the test itself. The first writes its configuration to a temporary folder, starts a private
 * message bus, waits for the bus socket, starts the printer against it and waits until the port
 * accepts a connection. Its folder also holds the log and the spool that the accessors read, so
 * both last only as long as the object. The second polls its listener and clients from one thread,
 * which a byte in a pipe ends.
 */
#include "tests/e2e/IppPrinter.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
// The limit holds for each wait by itself, so a constructor that waits for the bus and then for
// the printer can take about 20 seconds before it gives up.
constexpr auto Patience = 10s;

// The printer's attributes beside its defaults: the formats it takes and its default paper.
std::string Attributes(const std::string &formats, IppPrinter::Paper paper) {
    const bool a4 = paper == IppPrinter::Paper::A4;
    const std::string name = a4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in";
    std::ostringstream out;
    // The dimensions are in hundredths of a millimetre and must agree with the name: 21000 by
    // 29700 is 210 x 297 mm, and 21590 by 27940 is 8.5 x 11 inches.
    out << "ATTR mimeMediaType document-format-supported " << formats << "\n"
        << "ATTR keyword media-default " << name << "\n"
        << "ATTR keyword media-supported " << name << "\n"
        << "ATTR keyword media-ready " << name << "\n"
        << "ATTR collection media-col-default {\n"
        << "  MEMBER collection media-size {\n"
        << "    MEMBER integer x-dimension " << (a4 ? 21000 : 21590) << "\n"
        << "    MEMBER integer y-dimension " << (a4 ? 29700 : 27940) << "\n"
        << "  }\n"
        << "  MEMBER keyword media-size-name " << name << "\n"
        << "}\n";
    return out.str();
}

// A loopback port no one listens on now.
int FreePort() {
    // The address keeps port 0, which makes the system choose a free port at bind; getsockname
    // then reads the choice. Closing the socket frees the port for the printer. A result of 0
    // means that one of the calls failed.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

bool Listening(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

// The program in the path, or in the administrator's folders where Debian puts ippeveprinter.
std::string Find(const std::string &name) {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    path += ":/usr/sbin:/sbin";
    std::istringstream folders(path);
    // The first folder with an executable file of that name wins. Empty entries are skipped, such
    // as the one before the leading colon when PATH is unset.
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return {};
}

// Starts the program with its output in the log; -1 when it cannot start.
int Start(const std::vector<std::string> &arguments, const std::filesystem::path &log,
          const std::string &busAddress = {}) {
    const pid_t child = fork();
    // The parent gets the child's process ID, or -1 when the fork failed. A program that cannot be
    // executed shows only later, as a child that ended with status 127.
    if (child != 0)
        return child;
    if (!busAddress.empty())
        setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress.c_str(), 1);
    // Append mode lets the bus, the printer and the constructor's own notes share one log without
    // overwriting each other.
    std::FILE *out = std::fopen(log.c_str(), "a");
    if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
    }
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    // execv needs a null pointer at the end of the list. The other pointers borrow the strings in
    // arguments, which outlive the call.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output that
    // the child copied from the test process.
    _exit(127);
}

// The condition is tested before the clock, so it is tried at least once and a condition that
// already holds costs no sleep.
template <typename Ready> bool Await(Ready &&ready) {
    const auto end = std::chrono::steady_clock::now() + Patience;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void Send(int socket, const std::string &bytes) {
    [[maybe_unused]] const ssize_t sent = write(socket, bytes.data(), bytes.size());
}

// The guard matters because -1, the value of a process never started, would make kill signal every
// process the user may signal, and 0 the test's own process group. Waiting afterwards reaps the
// child and makes sure that it has ended before its folder is removed.
void Stop(int pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

} // namespace

IppPrinter::IppPrinter(const std::string &formats, Paper paper, int printingSeconds) {
    char pattern[] = "/tmp/ipp-printer-XXXXXX";
    folder_ = mkdtemp(pattern);
    // Made before any early return, so that Jobs() finds a folder to list even when the printer
    // did not come up.
    std::filesystem::create_directories(folder_ / "spool");
    std::ofstream(folder_ / "printer.conf") << Attributes(formats, paper);
    const std::filesystem::path print = folder_ / "print";
    std::ofstream(print) << "#!/bin/sh\nsleep " << printingSeconds << "\n";
    std::filesystem::permissions(print, std::filesystem::perms::owner_all);
    const std::string busDaemon = Find("dbus-daemon");
    const std::string printer = Find("ippeveprinter");
    std::ofstream(folder_ / "log") << (busDaemon.empty() ? "no dbus-daemon\n" : "")
                                   << (printer.empty() ? "no ippeveprinter\n" : "");
    port_ = FreePort();
    // Leaves ready_ false and both process IDs at -1, so the destructor has only the folder to
    // remove.
    if (busDaemon.empty() || printer.empty() || port_ == 0)
        return;
    const std::filesystem::path busSocket = folder_ / "bus";
    // With --nofork the daemon stays the process that was started, so bus_ is the ID that Stop()
    // must signal.
    bus_ = Start(
        {busDaemon, "--session", "--nofork", "--nopidfile", "--address=unix:path=" + busSocket.string()},
        folder_ / "log");
    if (!Await([&] { return std::filesystem::exists(busSocket); }))
        return;
    // "-r off": no DNS-SD registration; "-k": the jobs' documents stay in the spool folder.
    printer_ =
        Start({printer, "-r", "off", "-a", (folder_ / "printer.conf").string(), "-p", std::to_string(port_),
               "-n", "localhost", "-k", "-d", (folder_ / "spool").string(), "TestPrinter"},
              folder_ / "log", "unix:path=" + busSocket.string());
    ready_ = Await([&] { return Listening(port_); });
}

IppPrinter::~IppPrinter() {
    Stop(printer_);
    Stop(bus_);
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
}

std::string IppPrinter::Log() const {
    std::ifstream in(folder_ / "log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string IppPrinter::Address() const { return "ipp://localhost:" + std::to_string(port_) + "/ipp/print"; }

std::vector<std::filesystem::path> IppPrinter::Jobs() const {
    std::vector<std::filesystem::path> jobs;
    for (const auto &entry : std::filesystem::directory_iterator(folder_ / "spool"))
        if (entry.is_regular_file() && entry.path().extension() != ".prn")
            jobs.push_back(entry.path());
    // "<job id>-<job name>.<format>"; the command's output for each is "<id>-<name>.prn".
    std::sort(jobs.begin(), jobs.end(), [](const auto &a, const auto &b) {
        // atoi stops at the dash, so names sort by job number: "9-b.pdf" comes before "10-a.pdf",
        // which a comparison of text would turn round. The folder itself lists its entries in no
        // set order.
        return std::atoi(a.filename().c_str()) < std::atoi(b.filename().c_str());
    });
    return jobs;
}

BrokenPrinter::BrokenPrinter(Fault fault) : fault_(fault) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The steps stop at the first failure, and listener_ goes back to -1 then, since Ready() looks
    // at nothing else. The thread starts last, when the listener and the pipe it uses exist.
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        listen(listener_, 8) != 0 || pipe(wake_) != 0) {
        if (listener_ >= 0)
            close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this] { Serve(); });
}

BrokenPrinter::~BrokenPrinter() {
    if (server_.joinable()) {
        // Serve() waits in poll without a time limit, so a byte in the pipe is what wakes it to
        // end. The descriptors are closed only after the join, because the thread still uses them
        // until then.
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = write(wake_[1], &stop, 1);
        server_.join();
    }
    for (const int descriptor : {listener_, wake_[0], wake_[1]})
        if (descriptor >= 0)
            close(descriptor);
}

std::string BrokenPrinter::Address() const {
    return "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
}

// One thread watches the port and every connection; a connection that stalls stays open, silent,
// until the printer ends.
void BrokenPrinter::Serve() {
    // Entries 0 and 1 stay the pipe and the listener; clients begin at index 2, which the loops
    // below rely on.
    std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    while (poll(watched.data(), watched.size(), -1) >= 0 && !watched[0].revents) {
        if (watched[1].revents & POLLIN) {
            const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0 && fault_ == Fault::Closes)
                close(client);
            else if (client >= 0)
                watched.push_back({client, POLLIN, 0});
        }
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            char request[4096];
            const bool asked = read(watched[i].fd, request, sizeof request) > 0;
            // Events is still set only before the first answer, so a client is answered once.
            if (asked && fault_ == Fault::Stalls && watched[i].events) {
                Send(watched[i].fd, std::string("HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                                                "Content-Length: 1000\r\n\r\n") +
                                        std::string("\x02\x00", 2));
                // With no events asked for, poll still reports a hang-up or an error. The entry
                // then passes the test above and is closed below.
                watched[i].events = 0;
                continue;
            }
            if (asked && fault_ == Fault::Garbles)
                Send(watched[i].fd, "HELLO, THIS IS NOT A PRINTER\r\n\r\n");
            close(watched[i].fd);
            // The decrement makes up for the entry removed: erasing index 3 moves the old 4 into
            // its place, i falls to 2 and the loop's increment returns to 3.
            watched.erase(watched.begin() + std::ptrdiff_t(i--));
        }
        for (pollfd &entry : watched)
            entry.revents = 0;
    }
    for (std::size_t i = 2; i < watched.size(); ++i)
        close(watched[i].fd);
}
