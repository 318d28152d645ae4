#pragma once

#include "platform/gdi/FontSystem.h"
#include "platform/gdi/PrintDC.h"

#include <memory>
#include <string>

namespace win {

// The default printer's profile entry "device,driver,port": the value "device" of the section
// "windows" of the user's profile. False when it cannot be read.
bool DefaultDeviceEntry(std::string &entry);
// The field of an entry, 0 the device, 1 the driver, 2 the port; missing ones are empty.
std::string EntryField(const std::string &entry, int index);
// Writes the entry back; false when the profile cannot be written.
bool SetDefaultDeviceEntry(const std::string &entry);

// A device context for a printer of the profile. The driver "file" prints into a PDF document
// written to the port's path when the document ends; no other driver makes one.
std::unique_ptr<gdi::PrintDC> CreatePrinterDC(const std::string &driver, const std::string &port,
                                              gdi::FontSystem &fonts);

} // namespace win
