/*
 * Keeps the user's default printer as a profile entry and turns such an entry into a print
 * context. The driver field alone decides between a file target and a lookup in CUPS, and the
 * context takes over the target found. The list of names comes from a hook shared by its setter
 * and its reader, or from CUPS while no hook is set.
 */
#include "platform/win/Printing.h"

#include "platform/registry/RegistryStore.h"
#include "platform/win/CupsPrinter.h"

namespace win {
namespace {

std::function<std::vector<std::string>()> &NamesHook() {
    static std::function<std::vector<std::string>()> hook;
    return hook;
}

} // namespace

bool DefaultDeviceEntry(std::string &entry) {
    return RegistryStore::User().ReadValue("windows", "device", entry);
}

std::string EntryField(const std::string &entry, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = entry.find(',', start);
        if (start == std::string::npos)
            return std::string();
        ++start;
    }
    // Without a further comma the length is oversized and substr cuts it to the rest: field 2 of
    // "a,file,/x.pdf" starts at 7 and is "/x.pdf".
    return entry.substr(start, entry.find(',', start) - start);
}

bool SetDefaultDeviceEntry(const std::string &entry) {
    return RegistryStore::User().WriteValue("windows", "device", entry);
}

std::unique_ptr<gdi::PrintDC> CreatePrinterDC(const std::string &entry, gdi::FontSystem &fonts) {
    const std::string device = EntryField(entry, 0);
    std::unique_ptr<gdi::PrintTarget> printer;
    // A file entry with an empty port leaves the printer null; it does not fall back to CUPS.
    if (EntryField(entry, 1) != "file")
        printer = CupsPrinter::Find(device);
    else if (const std::string port = EntryField(entry, 2); !port.empty())
        printer = std::make_unique<gdi::FilePrintTarget>(device, port);
    return printer ? std::make_unique<gdi::PrintDC>(std::move(printer), fonts) : nullptr;
}

std::vector<std::string> PrinterNames() {
    return NamesHook() ? NamesHook()() : CupsPrinter::DestinationNames();
}

void SetPrinterNamesHook(std::function<std::vector<std::string>()> hook) { NamesHook() = std::move(hook); }

} // namespace win
