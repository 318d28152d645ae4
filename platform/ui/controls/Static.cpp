/*
 * Draws a line of text in its control's background and answers the few messages that need more
 * than DefControlProc. It keeps no state of its own: Paint reads title and style afresh each time.
 */
#include "platform/ui/controls/Static.h"

#include "platform/ui/controls/ControlPaint.h"

namespace ui {
namespace {

// SS_LEFT and every other type without a case here fall to left alignment.
gdi::TextHorizontal AlignOf(std::uint32_t style) {
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        return gdi::TextHorizontal::Centre;
    case SS_RIGHT:
        return gdi::TextHorizontal::Right;
    default:
        return gdi::TextHorizontal::Left;
    }
}

void Paint(Desktop &desktop, WindowId text) {
    ControlPaint paint(desktop, text, WM_CTLCOLORSTATIC);
    if (!paint.dc)
        return;
    paint.dc->FillRect(paint.client, {false, paint.background});
    DrawMnemonicText(*paint.dc, paint.client, desktop.Title(text), AlignOf(desktop.Style(text)),
                     paint.enabled);
}

} // namespace

LResult StaticProc(WindowId text, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    StateOf<ControlData>(desktop, text);
    switch (message) {
    case WM_PAINT:
        Paint(desktop, text);
        return 0;
    // Reports the background as erased, since Paint fills the whole client area before drawing the
    // text.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return DefControlProc(text, message, wParam, lParam);
    }
}

} // namespace ui
