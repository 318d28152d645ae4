#pragma once

#include "kernel/core/String.h"
#include "platform/ui/controls/Dialog.h"

// The toolkit's dialog class: "TavrinClass" + "DialogBox", a copy of the layer's dialog class whose
// windows keep their object like toolkit windows.
const String &DialogClassName();
// Registers the class on the layer once; a failure raises WinExcept.
void RegisterDialogClass();
// Toolkit windows with an object go to WindowProc, the rest to the layer's dialog procedure.
ui::LResult DialogClassProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam);
// The pages' dialog procedure: the opening runs the page's body, every other message that means an
// event goes to the page's OnEvent.
ui::LResult DialogProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam);
// The one template every page opens with.
const ui::DialogTemplate &DialogBaseTemplate();
