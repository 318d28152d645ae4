#pragma once

#include "platform/ui/controls/ControlBase.h"

#include <string>

// The layer's dialog manager: the dialog class, modal dialogs made from a template, and the keys a
// dialog takes for itself.
namespace ui {

inline constexpr const char *DialogClass = "#32770";

// A dialog without items: style, place and size in dialog units (a quarter of the font's average
// character width across, an eighth of its height down), class (empty: the dialog class), title and
// font (with DS_SETFONT).
struct DialogTemplate {
    std::uint32_t style = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t cx = 0;
    std::int16_t cy = 0;
    std::string className;
    std::string title;
    std::uint16_t pointSize = 0;
    std::string face;
};

// Called by the dialog class for every message before its own processing, which follows when it
// answers 0. WM_INITDIALOG comes first (wparam 0, lparam: the caller's parameter); a non-zero answer
// to it focuses the first tab item.
using DialogProc = WindowProc;

// The dialog class's procedure: the dialog's procedure first, then the close box as the command
// IDCANCEL and the rest as any window.
LResult DefDlgProc(WindowId dialog, std::uint32_t message, WParam wParam, LParam lParam);

// Makes the dialog as a hidden top-level, disables the owner, initialises the dialog, shows it and
// runs the messages until EndDialog; then enables the owner, destroys the dialog and gives the focus
// back. Tab and Shift+Tab move over the tab stops, Enter is the command of the focused push button or
// else of the default push button (IDOK when there is none), Escape the command IDCANCEL, and
// Alt+letter clicks the button or focuses the item after the static text marked with that letter.
// Commands reach the dialog as WM_COMMAND (id, BN_CLICKED) with the button's window (none when no
// item has the id), also for a disabled button. Answers EndDialog's result; -1 when the dialog
// cannot be made. A quit met meanwhile ends it with 0 and is queued again. An exception from a
// procedure destroys the dialog and goes on; the owner stays disabled.
LResult DialogBoxIndirectParam(Desktop &desktop, const DialogTemplate &dialogTemplate, WindowId owner,
                               DialogProc proc, LParam param);
// False for a window that is not a running dialog.
bool EndDialog(WindowId dialog, LResult result);

// The child with the id (none).
WindowId GetDlgItem(Desktop &desktop, WindowId dialog, std::uintptr_t id);
// The next (previous) visible, enabled child with WS_TABSTOP after the control (or after the child
// that holds it), in the order of the children, round the end; the control itself when there is no
// other.
WindowId GetNextDlgTabItem(Desktop &desktop, WindowId dialog, WindowId control, bool previous);
// Takes the dialog manager's keys of a message for the dialog or its children; false: the message
// is the caller's to dispatch.
bool IsDialogMessage(Desktop &desktop, WindowId dialog, const Message &message);

} // namespace ui
