#pragma once

#include "platform/ui/Desktop.h"

#include <functional>
#include <string>

namespace ui {

// Answers a message box in place of showing it (tests).
using MessageBoxHook =
    std::function<int(const std::string &text, const std::string &caption, unsigned flags)>;
// None: boxes are shown.
void SetMessageBoxHook(MessageBoxHook hook);

// The layer's modal message box: the text (lines split at "\n") and the buttons of the MB_ flags
// (OK; OK, Cancel; Yes, No, Cancel; Yes, No), centred on the screen. The other top-levels take no
// input until a button is chosen (mouse, Return for the first, Escape or the close button for
// Cancel, or OK when it is alone). Answers IDOK, IDCANCEL, IDYES or IDNO. A quit met meanwhile ends
// the box with the Escape answer (or the first) and is queued again for the loop outside.
int ShowMessageBox(Desktop &desktop, WindowId owner, const std::string &text, const std::string &caption,
                   unsigned flags);

} // namespace ui
