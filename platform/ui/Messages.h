/*
 * Gives the window code its numeric vocabulary: the types a window procedure takes and returns,
 * the constants it compares or tests, and the packing of a point into one message parameter. Three
 * kinds of constants stand here and are tested differently: plain numbers such as messages, show
 * commands and key codes are compared for equality, flag words such as styles are tested bit by
 * bit, and message box flags mix both. A sender packs a mouse position with PackPoint and the
 * receiving procedure takes it apart with UnpackPoint, so the two must change together.
 */
#pragma once

#include "platform/gdi/Rect.h"

#include <cstdint>

// The numbers of the window layer: messages, styles, show commands, virtual keys. They keep the
// values of the user-interface calls that the window code was written against, so that the message
// numbers, key codes and style words stored by that code mean the same here.
namespace ui {

// None: no window. Ids are never reused, so a destroyed window's id stays invalid.
using WindowId = std::uintptr_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using WindowProc = LResult (*)(WindowId window, std::uint32_t message, WParam wParam, LParam lParam);

// Message numbers are plain values, not masks. The order below is nearly numeric but not quite,
// for the scroll messages 0x0114 and 0x0115 come after 0x0138, so look through the whole list
// before giving out a number.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_CHILDACTIVATE = 0x0022;
inline constexpr std::uint32_t WM_NCPAINT = 0x0085;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
// The system-key pair is the ordinary pair plus 4: 0x0100 + 4 = 0x0104 for down and 0x0101 + 4 =
// 0x0105 for up. Code that handles just WM_KEYDOWN doesn't see these.
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_INITMENU = 0x0116;
inline constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
inline constexpr std::uint32_t WM_MENUSELECT = 0x011F;
inline constexpr std::uint32_t WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr std::uint32_t WM_CTLCOLORBTN = 0x0135;
inline constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
// The buttons come in triples of down, up and double click: left from 0x0201, right from 0x0204,
// middle from 0x0207. So the down number plus 2 is the double click, as in 0x0204 + 2 = 0x0206.
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_MDIDESTROY = 0x0221;
inline constexpr std::uint32_t WM_MDIACTIVATE = 0x0222;
inline constexpr std::uint32_t WM_MDIRESTORE = 0x0223;
inline constexpr std::uint32_t WM_MDIMAXIMIZE = 0x0225;
inline constexpr std::uint32_t WM_MDITILE = 0x0226;
inline constexpr std::uint32_t WM_MDICASCADE = 0x0227;
inline constexpr std::uint32_t WM_MDIGETACTIVE = 0x0229;
inline constexpr std::uint32_t WM_MDISETMENU = 0x0230;
inline constexpr std::uint32_t WM_ENTERSIZEMOVE = 0x0231;
inline constexpr std::uint32_t WM_EXITSIZEMOVE = 0x0232;
// By Win32 convention private messages are counted up from here. The layer's own two numbers,
// 0x03F0 and 0x03F1, lie just below it, so no WM_USER + n can meet them.
inline constexpr std::uint32_t WM_USER = 0x0400;
// The layer's own: a step of menu mode, run when the owner's loop dispatches it.
inline constexpr std::uint32_t WM_MENUACTION = 0x03F0;
// The layer's own: a dialog's click of the button in wparam, once the queue holds nothing else.
inline constexpr std::uint32_t WM_DLGCLICK = 0x03F1;

// Mouse message wparam.
inline constexpr WParam MK_LBUTTON = 0x01;
// These are bits and combine: the left button with Control held is 0x01 | 0x08 = 0x09.
inline constexpr WParam MK_RBUTTON = 0x02;
inline constexpr WParam MK_SHIFT = 0x04;
inline constexpr WParam MK_CONTROL = 0x08;
// The mouse bits are not the virtual key codes of the same buttons. The middle button is 0x10 here
// but 0x04 as VK_MBUTTON, and 0x04 here means Shift.
inline constexpr WParam MK_MBUTTON = 0x10;

// WM_SIZE wparam.
inline constexpr WParam SIZE_RESTORED = 0;
// Alternatives, to be compared with ==; SIZE_RESTORED is 0, so a bit test can't find it.
inline constexpr WParam SIZE_MINIMIZED = 1;
inline constexpr WParam SIZE_MAXIMIZED = 2;

// Style words are sets of bits joined with |. This one is the top bit of 32, hence the unsigned
// type: in a signed word it would be the sign.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000u;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000u;
// Two bits, one of which is WS_BORDER. A window with a border alone gives 0x00800000 for style &
// WS_CAPTION, which is not zero, so a test for a caption has to compare the result with WS_CAPTION
// itself.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000u;
// Adds up to 0x00CF0000. WS_VISIBLE is not part of it, so a window that is to start visible needs
// that bit as well.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW =
    WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// The MDI client passes every style of a child on as given.
inline constexpr std::uint32_t MDIS_ALLCHILDSTYLES = 0x0001;

// Class styles.
inline constexpr std::uint32_t CS_VREDRAW = 0x0001;
// Bits again: redrawing on a change of either dimension is 0x0002 | 0x0001 = 0x0003.
inline constexpr std::uint32_t CS_HREDRAW = 0x0002;
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;

// Position or size left to the layer.
inline constexpr std::int32_t CW_USEDEFAULT = std::int32_t(0x80000000u);

// Show commands.
inline constexpr int SW_HIDE = 0;
// Show commands are alternatives and are not combined. The numbers 7 and 8 are not defined here.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;

// Peek.
inline constexpr bool PM_NOREMOVE = false;
// A bool rather than a flag word, so nothing else can be joined to it with |.
inline constexpr bool PM_REMOVE = true;

// Virtual keys.
inline constexpr std::uint32_t VK_LBUTTON = 0x01;
inline constexpr std::uint32_t VK_RBUTTON = 0x02;
inline constexpr std::uint32_t VK_MBUTTON = 0x04;
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_PAUSE = 0x13;
inline constexpr std::uint32_t VK_CAPITAL = 0x14;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
// From here on key codes overlap printable characters: VK_DELETE, 0x2E, is also the code of a full
// stop, and VK_LEFT, 0x25, that of a percent sign. A key code from WM_KEYDOWN must therefore not
// be read as a character from WM_CHAR.
inline constexpr std::uint32_t VK_SPACE = 0x20;
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_INSERT = 0x2D;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
// The keypad digits follow on from this one, so digit 5 is 0x60 + 5 = 0x65, and digit 9 at 0x69
// ends just before VK_MULTIPLY.
inline constexpr std::uint32_t VK_NUMPAD0 = 0x60;
inline constexpr std::uint32_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint32_t VK_ADD = 0x6B;
inline constexpr std::uint32_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint32_t VK_DECIMAL = 0x6E;
inline constexpr std::uint32_t VK_DIVIDE = 0x6F;
// The function keys are consecutive up to VK_F12: F5 is 0x70 + 4 = 0x74.
inline constexpr std::uint32_t VK_F1 = 0x70;
inline constexpr std::uint32_t VK_F12 = 0x7B;
inline constexpr std::uint32_t VK_NUMLOCK = 0x90;
inline constexpr std::uint32_t VK_SCROLL = 0x91;

// Menu item flags.
inline constexpr std::uint32_t MF_STRING = 0x0000;
// The flags from here on are bits. MF_STRING is 0, so a plain text item is known by the lack of
// MF_POPUP and MF_SEPARATOR, not by a bit of its own.
inline constexpr std::uint32_t MF_GRAYED = 0x0001;
inline constexpr std::uint32_t MF_DISABLED = 0x0002;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;
inline constexpr std::uint32_t MF_POPUP = 0x0010;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;

// Message box flags and answers.
inline constexpr std::uint32_t MB_OK = 0x00;
// The low hex digit is a number that picks the buttons and the next digit one that picks the icon.
// MB_YESNO | MB_ICONQUESTION is 0x24: masking with 0x0F gives 4 and with 0xF0 gives 0x20. Testing
// single bits misleads, since MB_ICONWARNING, 0x30, holds the bits of both the error and the
// question icon.
inline constexpr std::uint32_t MB_OKCANCEL = 0x01;
inline constexpr std::uint32_t MB_YESNOCANCEL = 0x03;
inline constexpr std::uint32_t MB_YESNO = 0x04;
inline constexpr std::uint32_t MB_ICONERROR = 0x10;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x20;
inline constexpr std::uint32_t MB_ICONWARNING = 0x30;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Mouse positions travel as two signed 16-bit words.
inline LParam PackPoint(gdi::Point p) {
    // Narrowing to 16 bits before widening drops the sign bits. For (-1, 2) the result is
    // 0x0002FFFF; without that step the ones of -1 would fill the upper half and overwrite y.
    return LParam((std::uint32_t(std::uint16_t(p.x)) | (std::uint32_t(std::uint16_t(p.y)) << 16)));
}
// Reverses PackPoint: the signed 16-bit casts bring the sign back, so 0x0002FFFF gives (-1, 2)
// again. Coordinates survive from -32768 to 32767; 40000 would come back as -25536.
inline gdi::Point UnpackPoint(LParam lParam) {
    return {std::int16_t(std::uint16_t(lParam & 0xFFFF)),
            std::int16_t(std::uint16_t((lParam >> 16) & 0xFFFF))};
}

} // namespace ui
