#pragma once

#include "platform/gdi/FontSystem.h"
#include "platform/ui/Desktop.h"

namespace ui {

// Opens the X display that $DISPLAY names, makes the program's desktop on it and installs its live
// clipboard. False, having made nothing, when there is none: at once when $DISPLAY is unset, within
// two seconds when no server answers.
bool StartDisplay(gdi::FontSystem &fonts);
// The desktop StartDisplay made; none before or without a display.
Desktop *ProgramDesktop();
// Removes the clipboard, destroys the program's desktop and closes the display.
void StopDisplay();
// Called when the connection to the display is lost. Xlib lets no program go on after that: the
// handler should end the program; when it returns (or without one) the program ends with code 1.
void SetConnectionLostHandler(void (*handler)());

} // namespace ui
