#include "platform/win/Printing.h"

#include "platform/registry/RegistryStore.h"

namespace win {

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
    return entry.substr(start, entry.find(',', start) - start);
}

bool SetDefaultDeviceEntry(const std::string &entry) {
    return RegistryStore::User().WriteValue("windows", "device", entry);
}

std::unique_ptr<gdi::PrintDC> CreatePrinterDC(const std::string &driver, const std::string &port,
                                              gdi::FontSystem &fonts) {
    if (driver != "file" || port.empty())
        return nullptr;
    return std::make_unique<gdi::PrintDC>(port, fonts);
}

} // namespace win
