#pragma once

#include <filesystem>
#include <string>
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
