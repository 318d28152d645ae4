#pragma once

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

// A real IPP printer for a test: Debian's ippeveprinter (cups-ipp-utils), run as the test's own
// user on a loopback port, keeping every job it receives in its spool folder. It announces itself
// nowhere: it will not start without a DNS-SD client, which here talks to a private message bus of
// its own and finds no daemon. Both programs end with the object.
class IppPrinter {
public:
    enum class Paper { Letter, A4 };

    // formats: the document formats it takes, as "application/pdf,application/postscript";
    // printingSeconds: how long it prints a job, answering that it is busy meanwhile.
    explicit IppPrinter(const std::string &formats, Paper paper = Paper::Letter, int printingSeconds = 0);
    ~IppPrinter();
    IppPrinter(const IppPrinter &) = delete;
    IppPrinter &operator=(const IppPrinter &) = delete;

    // False when the printer did not come up; Log() says why.
    bool Ready() const { return ready_; }
    std::string Log() const;
    // Where the program reaches it: ipp://localhost:<port>/ipp/print.
    std::string Address() const;
    // The documents of the jobs it received, in their order.
    std::vector<std::filesystem::path> Jobs() const;

private:
    std::filesystem::path folder_;
    int port_ = 0;
    int bus_ = -1;
    int printer_ = -1;
    bool ready_ = false;
};

// A printer on a loopback port that goes wrong in one way with every connection: it closes it at
// once, answers the request with a line that is no HTTP, or answers "200 OK" with a body of 1000
// bytes of which it sends 2 and then nothing more. It ends with the object.
class BrokenPrinter {
public:
    enum class Fault { Closes, Garbles, Stalls };

    explicit BrokenPrinter(Fault fault);
    ~BrokenPrinter();
    BrokenPrinter(const BrokenPrinter &) = delete;
    BrokenPrinter &operator=(const BrokenPrinter &) = delete;

    // False when the port could not be had.
    bool Ready() const { return listener_ >= 0; }
    // ipp://localhost:<port>/ipp/print.
    std::string Address() const;

private:
    void Serve();

    Fault fault_;
    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread server_;
};
