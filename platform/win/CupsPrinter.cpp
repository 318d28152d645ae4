#include "platform/win/CupsPrinter.h"

#include "platform/gdi/PrintDC.h"

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace win {
namespace {

// How long a printer may take to answer a connection.
constexpr int ConnectMilliseconds = 5000;
// A printer busy with another job is asked again, for at most half a minute.
constexpr auto BusyWait = std::chrono::milliseconds(500);
constexpr int BusyAttempts = 60;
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

// One connection to the printer and what it says of itself; both free themselves.
struct Connection {
    explicit Connection(cups_dest_t *dest)
        : http(cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, ConnectMilliseconds, nullptr, nullptr, 0, nullptr,
                               nullptr)),
          info(http ? cupsCopyDestInfo(http, dest) : nullptr) {}
    ~Connection() {
        cupsFreeDestInfo(info);
        httpClose(http);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    http_t *http;
    cups_dinfo_t *info;
};

std::int32_t Refused(std::string &why) {
    why = cupsLastErrorString();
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
    if (!printer.info)
        return;
    if (!cupsCheckDestSupported(printer.http, dest_, printer.info, "document-format", CUPS_FORMAT_PDF) &&
        cupsCheckDestSupported(printer.http, dest_, printer.info, "document-format", CUPS_FORMAT_POSTSCRIPT))
        format_ = gdi::DocumentFormat::PostScript;
    cups_size_t size;
    if (cupsGetDestMediaDefault(printer.http, dest_, printer.info, 0, &size) && size.width > 0 &&
        size.length > 0) {
        const auto pixels = [](int units) {
            return std::int32_t(std::lround(units * gdi::PrintDC::PixelsPerInch / SizeUnitsPerInch));
        };
        page_ = {pixels(size.width), pixels(size.length)};
    }
}

std::int32_t CupsPrinter::Deliver(const std::vector<unsigned char> &document, const std::string &title,
                                  std::string &why) {
    Connection printer(dest_);
    if (!printer.info)
        return Refused(why);
    const char *format =
        format_ == gdi::DocumentFormat::PostScript ? CUPS_FORMAT_POSTSCRIPT : CUPS_FORMAT_PDF;
    int job = 0;
    const auto createJob = [&] {
        return cupsCreateDestJob(printer.http, dest_, printer.info, &job, title.c_str(), 0, nullptr);
    };
    ipp_status_t created = createJob();
    for (int attempt = 1; created == IPP_STATUS_ERROR_BUSY && attempt < BusyAttempts; ++attempt) {
        std::this_thread::sleep_for(BusyWait);
        created = createJob();
    }
    if (created != IPP_STATUS_OK)
        return Refused(why);
    if (cupsStartDestDocument(printer.http, dest_, printer.info, job, title.c_str(), format, 0, nullptr, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(printer.http, reinterpret_cast<const char *>(document.data()),
                             document.size()) != HTTP_STATUS_CONTINUE) {
        cupsFinishDestDocument(printer.http, dest_, printer.info);
        return Refused(why);
    }
    return cupsFinishDestDocument(printer.http, dest_, printer.info) == IPP_STATUS_OK ? 0 : Refused(why);
}

} // namespace win
