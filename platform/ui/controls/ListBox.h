#pragma once

#include "platform/ui/controls/ControlBase.h"

namespace ui {

inline constexpr const char *ListBoxClass = "listbox";

// Styles.
inline constexpr std::uint32_t LBS_NOTIFY = 0x0001;
inline constexpr std::uint32_t LBS_SORT = 0x0002;
inline constexpr std::uint32_t LBS_MULTIPLESEL = 0x0008;
inline constexpr std::uint32_t LBS_NOSEL = 0x4000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000u;

// Messages.
inline constexpr std::uint32_t LB_ADDSTRING = 0x0180;
inline constexpr std::uint32_t LB_INSERTSTRING = 0x0181;
inline constexpr std::uint32_t LB_DELETESTRING = 0x0182;
inline constexpr std::uint32_t LB_RESETCONTENT = 0x0184;
inline constexpr std::uint32_t LB_SETSEL = 0x0185;
inline constexpr std::uint32_t LB_SETCURSEL = 0x0186;
inline constexpr std::uint32_t LB_GETSEL = 0x0187;
inline constexpr std::uint32_t LB_GETCURSEL = 0x0188;
inline constexpr std::uint32_t LB_GETTEXT = 0x0189;
inline constexpr std::uint32_t LB_GETTEXTLEN = 0x018A;
inline constexpr std::uint32_t LB_GETCOUNT = 0x018B;
inline constexpr std::uint32_t LB_GETTOPINDEX = 0x018E;
inline constexpr std::uint32_t LB_GETSELCOUNT = 0x0190;
inline constexpr std::uint32_t LB_GETSELITEMS = 0x0191;
inline constexpr std::uint32_t LB_SETTOPINDEX = 0x0197;
// lparam: the item's rectangle out, in client coordinates.
inline constexpr std::uint32_t LB_GETITEMRECT = 0x0198;
inline constexpr std::uint32_t LB_GETITEMDATA = 0x0199;
inline constexpr std::uint32_t LB_SETITEMDATA = 0x019A;
inline constexpr std::uint32_t LB_FINDSTRINGEXACT = 0x01A2;
inline constexpr LResult LB_ERR = -1;
inline constexpr LResult LB_ERRSPACE = -2;

// Notifications (WM_COMMAND to the parent, with LBS_NOTIFY).
inline constexpr std::uint32_t LBN_SELCHANGE = 1;
inline constexpr std::uint32_t LBN_DBLCLK = 2;

// The layer's list box: items of text, each with a pointer-sized data word, kept in order of
// insertion or sorted without letter case (LBS_SORT). A single list has one selection (none: -1);
// a multiple list (LBS_MULTIPLESEL) a selection bit per item and a caret. LBS_NOSEL lists select
// nothing. A click, Up, Down, Home, End, Page Up and Page Down select (in a multiple list a click
// and Space flip the item under the caret); selection changes and double clicks are notified. The
// view scrolls with the wheel, the bar at the right and the keys, keeping the caret shown.
// LB_GETITEMDATA of a missing item answers LB_ERR (all bits set); LB_GETSEL LB_ERR for a missing item;
// LB_SETCURSEL -1 clears the selection and answers LB_ERR.
LResult ListBoxProc(WindowId list, std::uint32_t message, WParam wParam, LParam lParam);

} // namespace ui
