#pragma once

#include "platform/ui/Desktop.h"

#include <string>

namespace ui {

// One paint pass of a control: the context with the control's font selected, its client rectangle,
// the background its parent gives it (WM_CTLCOLORBTN or WM_CTLCOLORSTATIC; the button face when the
// parent gives none) and its state. The background is not filled.
class ControlPaint {
public:
    ControlPaint(Desktop &desktop, WindowId control, std::uint32_t colorMessage);
    ~ControlPaint();
    ControlPaint(const ControlPaint &) = delete;
    ControlPaint &operator=(const ControlPaint &) = delete;

    // None when the window cannot be painted.
    gdi::DeviceContext *dc = nullptr;
    gdi::Rect client;
    gdi::ColorRef background = 0;
    bool enabled = true;
    bool focused = false;

private:
    Desktop &desktop_;
    WindowId control_;
    PaintInfo info_;
};

// A one-pixel edge: light above and left, dark below and right when raised, the other way round
// when sunken.
void DrawEdge(gdi::DeviceContext &dc, const gdi::Rect &rect, bool raised);
// A one-pixel rectangle just inside the rectangle.
void DrawFrame(gdi::DeviceContext &dc, const gdi::Rect &rect, gdi::ColorRef color);
// One line of text in the box, centred vertically and aligned across as asked, with "&" marking the
// underlined mnemonic ("&&" a plain "&"); grey when disabled.
void DrawMnemonicText(gdi::DeviceContext &dc, const gdi::Rect &box, const std::string &text,
                      gdi::TextHorizontal align, bool enabled);
// The focus mark: a dotted rectangle just inside the rectangle.
void DrawFocusMark(gdi::DeviceContext &dc, const gdi::Rect &rect);

} // namespace ui
