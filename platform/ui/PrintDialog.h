#pragma once

#include "platform/ui/Desktop.h"

#include <cstdint>

namespace ui {

// The fields of the print dialog: the default printer's profile entry "name,driver,port".
inline constexpr std::uintptr_t PrinterNameEdit = 100;
inline constexpr std::uintptr_t PrinterDriverEdit = 101;
inline constexpr std::uintptr_t PrinterPortEdit = 102;

// The layer's modal "Print Setup" box: the entry's three fields, OK writing them back as the new
// entry, Cancel changing nothing. Answers IDOK or IDCANCEL.
int RunPrintDialog(Desktop &desktop, WindowId owner);

} // namespace ui
