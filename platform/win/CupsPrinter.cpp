#include "platform/win/CupsPrinter.h"

#include "platform/gdi/PrintDC.h"

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace win {
namespace {

using Clock = std::chrono::steady_clock;

// How long a printer may take to answer a connection.
constexpr int ConnectMilliseconds = 5000;
// Every exchange with a printer, from the connection to its last answer, ends within this time: a
// printer that stops answering, or stays busy, cannot hold the program.
constexpr auto Patience = std::chrono::seconds(30);
// How often CUPS asks whether to wait on for a printer that has not answered yet.
constexpr double AskSeconds = 1.0;
// A printer busy with another job is asked again, while the patience lasts.
constexpr auto BusyWait = std::chrono::milliseconds(500);
// CUPS gives sizes in hundredths of a millimetre.
constexpr double SizeUnitsPerInch = 2540.0;

bool IsAddress(const std::string &name) {
    return name.rfind("ipp://", 0) == 0 || name.rfind("ipps://", 0) == 0;
}

// A printer at its IPP address, reached without a CUPS server.
cups_dest_t *AddressDest(const std::string &uri) {
    cups_dest_t *dest = cupsGetDestWithURI(nullptr, uri.c_str());
    if (dest)
        dest->num_options =
            cupsAddOption("printer-uri-supported", uri.c_str(), dest->num_options, &dest->options);
    return dest;
}

// CUPS's question whether to wait on: until the exchange's deadline.
int WaitOn(http_t *, void *deadline) {
    return Clock::now() < *static_cast<const Clock::time_point *>(deadline);
}

// One exchange with the printer: a connection and what the printer says of itself, both freed at
// the end, and every wait for the printer bounded by the deadline.
class Connection {
public:
    explicit Connection(cups_dest_t *dest)
        : deadline_(Clock::now() + Patience),
          http_(cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, ConnectMilliseconds, nullptr, nullptr, 0, nullptr,
                                nullptr)) {
        if (!http_)
            return;
        httpSetTimeout(http_, AskSeconds, WaitOn, &deadline_);
        info_ = cupsCopyDestInfo(http_, dest);
    }
    ~Connection() {
        cupsFreeDestInfo(info_);
        httpClose(http_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    http_t *Http() const { return http_; }
    cups_dinfo_t *Info() const { return info_; }
    bool TimeLeft() const { return Clock::now() < deadline_; }

    // Why the last step failed, in words: the printer's own reason when it answered with one, else
    // what became of the exchange. CUPS keeps its last error text from earlier calls, so its text
    // counts only with the status of a refusal.
    std::string Failure() const {
        const int error = http_ ? httpError(http_) : 0;
        const ipp_status_t status = cupsLastError();
        const char *said = cupsLastErrorString();
        const bool refused = status > IPP_STATUS_OK_EVENTS_COMPLETE && said && *said;
        if (http_ && error == 0 && refused && status != IPP_STATUS_ERROR_INTERNAL)
            return said;
        if (!TimeLeft())
            return "no answer within " + std::to_string(Patience.count()) + " seconds";
        if (error == EPIPE || error == ECONNRESET)
            return "the printer closed the connection";
        if (error != 0)
            return std::strerror(error);
        if (!http_)
            return refused ? said : "the printer cannot be reached";
        return "the printer's answer could not be read";
    }

private:
    Clock::time_point deadline_;
    http_t *http_;
    cups_dinfo_t *info_ = nullptr;
};

std::int32_t Refused(const Connection &printer, std::string &why) {
    why = printer.Failure();
    return EIO;
}

} // namespace

CupsPrinter::CupsPrinter(cups_dest_s *dest, std::string name) : dest_(dest), name_(std::move(name)) {}

CupsPrinter::~CupsPrinter() { cupsFreeDests(1, dest_); }

std::unique_ptr<CupsPrinter> CupsPrinter::Find(const std::string &name) {
    cups_dest_t *dest =
        IsAddress(name) ? AddressDest(name)
                        : cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
    if (!dest)
        return nullptr;
    std::unique_ptr<CupsPrinter> printer(new CupsPrinter(dest, name.empty() ? dest->name : name));
    printer->AskPrinter();
    return printer;
}

std::vector<std::string> CupsPrinter::DestinationNames() {
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const std::string name = dests[i].instance ? std::string(dests[i].name) + "/" + dests[i].instance
                                                   : std::string(dests[i].name);
        names.insert(dests[i].is_default ? names.begin() : names.end(), name);
    }
    cupsFreeDests(count, dests);
    return names;
}

void CupsPrinter::AskPrinter() {
    Connection printer(dest_);
    if (!printer.Info()) {
        unanswered_ = printer.Failure();
        return;
    }
    if (!cupsCheckDestSupported(printer.Http(), dest_, printer.Info(), "document-format", CUPS_FORMAT_PDF) &&
        cupsCheckDestSupported(printer.Http(), dest_, printer.Info(), "document-format",
                               CUPS_FORMAT_POSTSCRIPT))
        format_ = gdi::DocumentFormat::PostScript;
    cups_size_t size;
    if (cupsGetDestMediaDefault(printer.Http(), dest_, printer.Info(), 0, &size) && size.width > 0 &&
        size.length > 0) {
        const auto pixels = [](int units) {
            return std::int32_t(std::lround(units * gdi::PrintDC::PixelsPerInch / SizeUnitsPerInch));
        };
        page_ = {pixels(size.width), pixels(size.length)};
    }
}

std::int32_t CupsPrinter::Deliver(const std::vector<unsigned char> &document, const std::string &title,
                                  std::string &why) {
    // A printer that did not answer the question of its formats is not asked again: the picture
    // would wait for it as long once more.
    if (!unanswered_.empty()) {
        why = unanswered_;
        return EIO;
    }
    Connection printer(dest_);
    if (!printer.Info())
        return Refused(printer, why);
    const char *format =
        format_ == gdi::DocumentFormat::PostScript ? CUPS_FORMAT_POSTSCRIPT : CUPS_FORMAT_PDF;
    int job = 0;
    const auto createJob = [&] {
        return cupsCreateDestJob(printer.Http(), dest_, printer.Info(), &job, title.c_str(), 0, nullptr);
    };
    ipp_status_t created = createJob();
    while (created == IPP_STATUS_ERROR_BUSY && printer.TimeLeft()) {
        std::this_thread::sleep_for(BusyWait);
        created = createJob();
    }
    if (created != IPP_STATUS_OK)
        return Refused(printer, why);
    if (cupsStartDestDocument(printer.Http(), dest_, printer.Info(), job, title.c_str(), format, 0, nullptr,
                              1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(printer.Http(), reinterpret_cast<const char *>(document.data()),
                             document.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDestDocument(printer.Http(), dest_, printer.Info());
        return Refused(printer, why);
    }
    return cupsFinishDestDocument(printer.Http(), dest_, printer.Info()) == IPP_STATUS_OK
               ? 0
               : Refused(printer, why);
}

} // namespace win
