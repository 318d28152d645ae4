#pragma once

#include "platform/ui/controls/ControlBase.h"

namespace ui {

inline constexpr const char *EditClass = "edit";

inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
// wparam and lparam: the start and end of the selection (out pointers to DWORDs).
inline constexpr std::uint32_t EM_GETSEL = 0x00B0;
// wparam start, lparam end: start -1 drops the selection, end -1 is the end of the text. The view
// does not move: a text set and then selected whole shows its start.
inline constexpr std::uint32_t EM_SETSEL = 0x00B1;
// The index of the first character shown.
inline constexpr std::uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
inline constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;

// The layer's single-line edit: the text is the window's text, with a caret and a selection that
// show while it has the focus, scrolled across to keep the caret in view as it is typed or moved. It takes
// characters (up to 1023 typed), Backspace, Delete, Home, End, Left and Right (Shift extends the selection)
// and a click that places the caret; Return, Escape and Tab are left to its owner.
LResult EditProc(WindowId edit, std::uint32_t message, WParam wParam, LParam lParam);

} // namespace ui
