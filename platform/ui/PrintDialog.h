#pragma once

#include "platform/ui/Desktop.h"

#include <cstdint>

namespace ui {

// The fields of the print dialog: the default printer's profile entry "name,driver,port", and the
// list of CUPS's printers.
inline constexpr std::uintptr_t PrinterNameEdit = 100;
inline constexpr std::uintptr_t PrinterDriverEdit = 101;
inline constexpr std::uintptr_t PrinterPortEdit = 102;
inline constexpr std::uintptr_t PrinterList = 103;

// The driver of an entry that names a CUPS printer.
inline constexpr const char *CupsDriver = "cups";

// The layer's modal "Print Setup" box: the list of CUPS's printers, the default first, and the
// entry's three fields. Choosing a printer in the list makes the entry name it through CUPS (the
// driver "cups", no port); a printer's IPP address, or the driver "file" and a file as the port,
// can be typed too. OK writes the fields back as the new entry, Cancel changes nothing. Answers IDOK
// or IDCANCEL.
int RunPrintDialog(Desktop &desktop, WindowId owner);

} // namespace ui
