#pragma once

#include "platform/ui/Desktop.h"

class Window;

// The window layer the window objects live on: the current desktop (none without a display).
inline ui::Desktop *Layer() { return ui::Desktop::Current(); }

// The object kept in an own-class window's extra slot.
Window *WindowFromHandle(ui::WindowId hwnd);
// The class name, cut to its first eleven characters, is "TavrinClass" ignoring case.
bool IsOwnClassWindow(ui::WindowId hwnd);
// The window or a descendant (depth first) whose handle it is.
Window *FindChildWindow(Window *window, ui::WindowId hwnd);

// Serves "TavrinClass" and every subclassed window.
ui::LResult WindowProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam);
// Serves the MDI client class of the program.
ui::LResult ClientProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam);
// The layer's MDI client procedure, to which the program's client chains.
ui::WindowProc SystemClientProc();
void SetSystemClientProc(ui::WindowProc proc);
