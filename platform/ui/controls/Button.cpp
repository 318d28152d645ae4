/*
 * Runs push buttons, check boxes and radio buttons through one window procedure, ButtonProc, with
 * the kind read from the window's style each time it is needed. Messages change a per-window
 * ButtonData, and each visible change only invalidates the window; the drawing happens later, when
 * WM_PAINT goes through Paint to PaintPush or PaintMark. Mouse and Space lead to BN_CLICKED at the
 * parent by way of the pressed state, while BM_CLICK notifies the parent directly. A click never
 * alters the check value here.
 */
#include "platform/ui/controls/Button.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/ControlPaint.h"

namespace ui {
namespace {

// StateOf makes this on the first message a button gets, so a new button starts unchecked and
// released.
class ButtonData : public ControlData {
public:
    WParam check = BST_UNCHECKED;
    // The mouse went down on the button and is held over it.
    bool pressed = false;
    // Stays true from the mouse press until the release or the loss of capture, even while the
    // pointer is dragged off the button. Meanwhile pressed follows the pointer. Space sets pressed
    // alone and leaves this false.
    bool tracking = false;
};

constexpr std::int32_t BoxSize = 13;

// The type is a value in the low four style bits, not a set of flags, so it is masked out and
// compared as a whole.
std::uint32_t TypeOf(Desktop &desktop, WindowId button) { return desktop.Style(button) & BS_TYPEMASK; }

bool IsPush(std::uint32_t type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }

// Right and bottom are exclusive: in a client area 20 wide, x = 19 is inside and x = 20 is not.
// Points outside do arrive while the mouse is captured.
bool Inside(Desktop &desktop, WindowId button, LParam lParam) {
    const gdi::Point at = UnpackPoint(lParam);
    gdi::Rect client;
    desktop.GetClientRect(button, client);
    return at.x >= client.left && at.y >= client.top && at.x < client.right && at.y < client.bottom;
}

// Repaints only on a real change, so a stream of mouse moves or repeated Space key-downs costs
// nothing.
void SetPressed(Desktop &desktop, WindowId button, ButtonData &state, bool pressed) {
    if (state.pressed == pressed)
        return;
    state.pressed = pressed;
    desktop.InvalidateRect(button, nullptr, true);
}

void PaintPush(ControlPaint &paint, bool isDefault, bool pressed, const std::string &text) {
    gdi::DeviceContext &dc = *paint.dc;
    gdi::Rect r = paint.client;
    dc.FillRect(r, {false, SysColor(COLOR_BTNFACE)});
    if (isDefault) {
        DrawFrame(dc, r, SysColor(COLOR_WINDOWFRAME));
        // The edge, label and focus mark are all laid out from r, so shrinking it keeps them
        // inside the default button's frame.
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    DrawEdge(dc, r, !pressed);
    gdi::Rect label{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // The label moves one pixel right and down with the press; the focus mark stays where it is.
    if (pressed)
        label = {label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};
    DrawMnemonicText(dc, label, text, gdi::TextHorizontal::Centre, paint.enabled);
    if (paint.focused)
        DrawFocusMark(dc, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
}

// Any type that is neither push nor radio is drawn as a check box.
void PaintMark(ControlPaint &paint, bool radio, bool checked, bool pressed, const std::string &text) {
    gdi::DeviceContext &dc = *paint.dc;
    dc.FillRect(paint.client, {false, paint.background});
    // Centres the box vertically: a client area from 0 to 20 gives (20 - 13) / 2 = 3, so the box
    // spans 3 to 16.
    const std::int32_t top = (paint.client.top + paint.client.bottom - BoxSize) / 2;
    const gdi::Rect box{paint.client.left, top, paint.client.left + BoxSize, top + BoxSize};
    const gdi::ColorRef ink = paint.enabled ? SysColor(COLOR_WINDOWTEXT) : SysColor(COLOR_GRAYTEXT);
    const gdi::ColorRef face = pressed ? SysColor(COLOR_BTNFACE) : SysColor(COLOR_WINDOW);
    if (radio) {
        dc.SelectPen({false, 0, SysColor(COLOR_BTNSHADOW)});
        dc.SelectBrush({false, face});
        dc.Ellipse(box);
        if (checked) {
            dc.SelectPen({false, 0, ink});
            dc.SelectBrush({false, ink});
            // Four pixels off each side of the 13-pixel box leave a 5-pixel dot.
            dc.Ellipse({box.left + 4, box.top + 4, box.right - 4, box.bottom - 4});
        }
    } else {
        dc.FillRect(box, {false, face});
        DrawEdge(dc, box, false);
        if (checked) {
            dc.SelectPen({false, 0, ink});
            // The tick is drawn twice, the second time one pixel lower, which makes the stroke
            // thicker.
            for (std::int32_t d = 0; d < 2; ++d) {
                dc.MoveTo({box.left + 3, box.top + 6 + d});
                dc.LineTo({box.left + 5, box.top + 8 + d});
                dc.LineTo({box.left + 10, box.top + 3 + d});
            }
        }
    }
    const gdi::Rect label{box.right + 4, paint.client.top, paint.client.right, paint.client.bottom};
    DrawMnemonicText(dc, label, text, gdi::TextHorizontal::Left, paint.enabled);
    if (paint.focused)
        DrawFocusMark(dc, {label.left - 1, paint.client.top, paint.client.right, paint.client.bottom});
}

void Paint(Desktop &desktop, WindowId button, const ButtonData &state) {
    ControlPaint paint(desktop, button, WM_CTLCOLORBTN);
    // Without a device context there is nothing to draw on, and the other paint fields have not
    // been filled in.
    if (!paint.dc)
        return;
    const std::uint32_t type = TypeOf(desktop, button);
    const std::string text = desktop.Title(button);
    if (IsPush(type))
        PaintPush(paint, type == BS_DEFPUSHBUTTON, state.pressed, text);
    else
        PaintMark(paint, type == BS_RADIOBUTTON, state.check == BST_CHECKED, state.pressed, text);
}

// Tells the dialog manager which kind of button this is; a check box answers with plain
// DLGC_BUTTON.
LResult DialogCode(std::uint32_t type) {
    switch (type) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    default:
        return DLGC_BUTTON;
    }
}

} // namespace

LResult ButtonProc(WindowId button, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    ButtonData &state = StateOf<ButtonData>(desktop, button);
    switch (message) {
    case WM_PAINT:
        Paint(desktop, button, state);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, since both paint routines fill the whole client area
        // themselves.
        return 1;
    case WM_GETDLGCODE:
        return DialogCode(TypeOf(desktop, button));
    case BM_GETCHECK:
        return LResult(state.check);
    case BM_SETCHECK:
        // The value is stored as given, but only BST_CHECKED is drawn as a mark. The parent gets
        // no notification.
        if (state.check != wParam) {
            state.check = wParam;
            desktop.InvalidateRect(button, nullptr, true);
        }
        return 0;
    case BM_CLICK:
        NotifyParent(button, BN_CLICKED);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click counts as an ordinary press, so fast clicking loses none.
    case WM_LBUTTONDBLCLK:
        desktop.SetFocus(button);
        // Capture keeps moves and the release coming here when the pointer leaves the button.
        desktop.SetCapture(button);
        state.tracking = true;
        SetPressed(desktop, button, state, true);
        return 0;
    case WM_MOUSEMOVE:
        if (state.tracking)
            SetPressed(desktop, button, state, Inside(desktop, button, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!state.tracking)
            return 0;
        // A release outside the button cancels the click. The state is cleared before the capture
        // is released, so a WM_CAPTURECHANGED arriving then finds nothing left to undo. The parent
        // is told last, and the state is not touched after its handler has run.
        const bool clicked = Inside(desktop, button, lParam);
        state.tracking = false;
        SetPressed(desktop, button, state, false);
        desktop.ReleaseCapture();
        if (clicked)
            NotifyParent(button, BN_CLICKED);
        return 0;
    }
    case WM_CAPTURECHANGED:
        state.tracking = false;
        SetPressed(desktop, button, state, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE)
            SetPressed(desktop, button, state, true);
        return 0;
    case WM_KEYUP:
        // Space clicks on release, and only if the button is still pressed; losing the focus in
        // between cancels it.
        if (wParam == VK_SPACE && state.pressed) {
            SetPressed(desktop, button, state, false);
            NotifyParent(button, BN_CLICKED);
        }
        return 0;
    case WM_KILLFOCUS:
        SetPressed(desktop, button, state, false);
        return DefControlProc(button, message, wParam, lParam);
    default:
        return DefControlProc(button, message, wParam, lParam);
    }
}

} // namespace ui
