#pragma once

#include "platform/ui/Desktop.h"
#include "platform/ui/controls/ControlMessages.h"

#include <string>

// What every control of the layer shares. A control class keeps its state in a `ControlData`
// (its own class derived from it) and passes what it does not handle to DefControlProc.
namespace ui {

class ControlData : public WindowData {
public:
    // None: the layer's default font.
    const gdi::Font *font = nullptr;
};

// The window's state of the class T, made on first use.
template <typename T> T &StateOf(Desktop &desktop, WindowId window) {
    if (auto *state = dynamic_cast<T *>(desktop.Data(window)))
        return *state;
    desktop.SetData(window, std::make_unique<T>());
    return static_cast<T &>(*desktop.Data(window));
}

// Texts (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH), the font (WM_SETFONT, WM_GETFONT) and a repaint
// on enabling, focus and text changes; the rest goes to the desktop's default processing.
LResult DefControlProc(WindowId control, std::uint32_t message, WParam wParam, LParam lParam);

// The notification code reaches the parent as WM_COMMAND (code << 16 | id, the control).
void NotifyParent(WindowId control, std::uint32_t code);

// The window's text through WM_GETTEXT, and setting it through WM_SETTEXT.
std::string GetWindowText(Desktop &desktop, WindowId window);
bool SetWindowText(Desktop &desktop, WindowId window, const std::string &text);

// The lower-cased character after the first single "&" ("&&" is a plain "&"); 0 without one.
char MnemonicOf(const std::string &text);

} // namespace ui
