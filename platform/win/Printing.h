#pragma once

#include "platform/gdi/FontSystem.h"
#include "platform/gdi/PrintDC.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace win {

// The default printer's profile entry "device,driver,port": the value "device" of the section
// "windows" of the user's profile. False when it cannot be read.
bool DefaultDeviceEntry(std::string &entry);
// The field of an entry, 0 the device, 1 the driver, 2 the port; missing ones are empty.
std::string EntryField(const std::string &entry, int index);
// Writes the entry back; false when the profile cannot be written.
bool SetDefaultDeviceEntry(const std::string &entry);

// A device context for the printer of a profile entry. The driver "file" prints into a PDF document
// written to the port's path when the document ends. Any other prints through CUPS to the printer
// the device names, a CUPS destination or a printer's IPP address; an entry naming none (or no entry)
// prints to CUPS's default destination. None when there is no such printer.
std::unique_ptr<gdi::PrintDC> CreatePrinterDC(const std::string &entry, gdi::FontSystem &fonts);
// The printers to choose from: CUPS's destinations, the default first.
std::vector<std::string> PrinterNames();
// Replaces the list of printers (null: CUPS's again), as a test does on a machine without CUPS.
void SetPrinterNamesHook(std::function<std::vector<std::string>()> hook);

} // namespace win
