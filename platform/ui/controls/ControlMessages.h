/*
 * Defines the message numbers, style bits and notification codes that dialogs, controls and their
 * parents exchange, and the helpers that pack two 16-bit values into one WParam and take them
 * apart again. The values follow the Win32 API, so they must not be renumbered.
 */
#pragma once

#include "platform/ui/Messages.h"

// The numbers of the layer's dialogs and controls, with the values of the calls the window code
// was written against.
namespace ui {

inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_GETTEXT = 0x000D;
inline constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr std::uint32_t WM_SETFONT = 0x0030;
inline constexpr std::uint32_t WM_GETFONT = 0x0031;
inline constexpr std::uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;

// Child window styles of the dialog manager.
inline constexpr std::uint32_t WS_GROUP = 0x00020000u;
// On top-level windows Win32 gives these same two bits to the maximize and minimize boxes, so they
// mean group and tab stop only on child windows.
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
// Dialog styles.
inline constexpr std::uint32_t DS_SETFONT = 0x40;
inline constexpr std::uint32_t DS_MODALFRAME = 0x80;

// What a control wants of the keys the dialog manager would take (WM_GETDLGCODE).
inline constexpr LResult DLGC_WANTARROWS = 0x0001;
inline constexpr LResult DLGC_WANTTAB = 0x0002;
inline constexpr LResult DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
inline constexpr LResult DLGC_WANTMESSAGE = 0x0004;
inline constexpr LResult DLGC_HASSETSEL = 0x0008;
inline constexpr LResult DLGC_DEFPUSHBUTTON = 0x0010;
// Set on a push button that is not currently the default one.
inline constexpr LResult DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LResult DLGC_RADIOBUTTON = 0x0040;
inline constexpr LResult DLGC_WANTCHARS = 0x0080;
inline constexpr LResult DLGC_STATIC = 0x0100;
inline constexpr LResult DLGC_BUTTON = 0x2000;

// Buttons.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr std::uint32_t BS_CHECKBOX = 0x2;
inline constexpr std::uint32_t BS_RADIOBUTTON = 0x4;
// Button types are whole numbers under this mask: compare after masking rather than testing single
// bits.
inline constexpr std::uint32_t BS_TYPEMASK = 0xF;
inline constexpr std::uint32_t BM_GETCHECK = 0x00F0;
inline constexpr std::uint32_t BM_SETCHECK = 0x00F1;
inline constexpr std::uint32_t BM_CLICK = 0x00F5;
// Being zero, it leaves the high word of WM_COMMAND empty.
inline constexpr std::uint32_t BN_CLICKED = 0;
inline constexpr WParam BST_UNCHECKED = 0;
inline constexpr WParam BST_CHECKED = 1;

// Static texts.
inline constexpr std::uint32_t SS_LEFT = 0x0;
inline constexpr std::uint32_t SS_CENTER = 0x1;
inline constexpr std::uint32_t SS_RIGHT = 0x2;
// The alignments are values under this mask as well; SS_LEFT is zero and cannot be tested as a
// bit.
inline constexpr std::uint32_t SS_TYPEMASK = 0x1F;

// Scroll bars.
inline constexpr std::uint32_t SBS_HORZ = 0x0;
inline constexpr std::uint32_t SBS_VERT = 0x1;
inline constexpr std::uint32_t SBM_SETSCROLLINFO = 0x00E9;
inline constexpr std::uint32_t SBM_GETSCROLLINFO = 0x00EA;
inline constexpr int SB_CTL = 2;
// In Win32 the up and down codes also serve as left and right on a horizontal bar.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_THUMBPOSITION = 4;
// Sent repeatedly during a thumb drag in Win32, whereas SB_THUMBPOSITION reports where the drag
// ended.
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_ENDSCROLL = 8;
inline constexpr std::uint32_t SIF_RANGE = 0x1;
inline constexpr std::uint32_t SIF_PAGE = 0x2;
inline constexpr std::uint32_t SIF_POS = 0x4;
inline constexpr std::uint32_t SIF_TRACKPOS = 0x10;
// The SIF values are flags and may be combined; this one comes to 0x17.
inline constexpr std::uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// Each half is cut to 16 bits: 7 and 2 give 0x00020007, and an id of -1 becomes 0xFFFF in the low
// word.
inline constexpr WParam MakeWParam(std::uint32_t low, std::uint32_t high) {
    return WParam((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
inline constexpr std::uint32_t LowWord(WParam value) { return std::uint32_t(value & 0xFFFF); }
// The shift and mask undo MakeWParam: 0x00020007 gives 2 here and 7 from LowWord.
inline constexpr std::uint32_t HighWord(WParam value) { return std::uint32_t((value >> 16) & 0xFFFF); }

} // namespace ui
