/*
 * Gives controls a common way to paint. A ControlPaint object opens the paint cycle, collects the
 * client area, state and colours, prepares the device context and closes the cycle when it goes
 * out of scope. The free functions then draw edges, frames, labels and focus marks on that
 * context. They select their own pens and text colours and do not restore the earlier ones.
 */
#include "platform/ui/controls/ControlPaint.h"

#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/ControlBase.h"

namespace ui {
namespace {

// The text without its mnemonic marks, and where the mnemonic character sits in it (npos: none).
std::string PlainText(const std::string &text, std::size_t &mnemonic) {
    std::string plain;
    mnemonic = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A "&" at the very end has nothing to mark and is kept as text.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // The first mark wins; later ones are dropped without being recorded. "&&A &B" becomes
            // "&A B" with the mnemonic at 3.
            if (text[i] != '&' && mnemonic == std::string::npos)
                mnemonic = plain.size();
        }
        plain += text[i];
    }
    return plain;
}

void Line(gdi::DeviceContext &dc, gdi::Point from, gdi::Point to) {
    dc.MoveTo(from);
    dc.LineTo(to);
}

} // namespace

ControlPaint::ControlPaint(Desktop &desktop, WindowId control, std::uint32_t colorMessage)
    : desktop_(desktop), control_(control) {
    dc = desktop.BeginPaint(control, info_);
    // The remaining fields are not filled in here, so callers must test dc before using them.
    if (!dc)
        return;
    desktop.GetClientRect(control, client);
    enabled = desktop.IsWindowEnabled(control);
    focused = desktop.GetFocus() == control;
    background = SysColor(COLOR_BTNFACE);
    // The parent may choose the background by answering the colour message; zero, or no parent,
    // keeps the button face colour.
    if (const WindowId parent = desktop.Parent(control))
        if (const LResult color = desktop.SendMessage(parent, colorMessage, WParam(dc), LParam(control)))
            background = gdi::ColorRef(color);
    // Asked by message, so the control's own procedure answers. With a null answer the context
    // keeps the font it has.
    if (auto font = reinterpret_cast<const gdi::Font *>(desktop.SendMessage(control, WM_GETFONT, 0, 0)))
        dc->SelectFont(font);
    // Keeps text output from painting over the background already filled in.
    dc->SetBkMode(gdi::BkMode::Transparent);
    dc->SetTextColor(SysColor(COLOR_BTNTEXT));
}

ControlPaint::~ControlPaint() {
    // EndPaint is paired only with a BeginPaint that gave a context.
    if (dc)
        desktop_.EndPaint(control_, info_);
}

// Light on the top and left with dark opposite looks raised; swapping the pens looks sunken. The
// second pair starts one pixel down on the right, leaving the top right corner to the first pen,
// and overdraws the bottom left one.
void DrawEdge(gdi::DeviceContext &dc, const gdi::Rect &r, bool raised) {
    const gdi::ColorRef light = SysColor(COLOR_BTNHIGHLIGHT);
    const gdi::ColorRef dark = SysColor(COLOR_BTNSHADOW);
    dc.SelectPen({false, 0, raised ? light : dark});
    Line(dc, {r.left, r.bottom - 1}, {r.left, r.top});
    Line(dc, {r.left, r.top}, {r.right, r.top});
    dc.SelectPen({false, 0, raised ? dark : light});
    Line(dc, {r.right - 1, r.top + 1}, {r.right - 1, r.bottom});
    Line(dc, {r.left, r.bottom - 1}, {r.right, r.bottom - 1});
}

void DrawFrame(gdi::DeviceContext &dc, const gdi::Rect &r, gdi::ColorRef color) {
    dc.SelectPen({false, 0, color});
    // Each side starts where the previous one ended, so every corner is the starting point of a
    // line.
    Line(dc, {r.left, r.top}, {r.right - 1, r.top});
    Line(dc, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1});
    Line(dc, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1});
    Line(dc, {r.left, r.bottom - 1}, {r.left, r.top});
}

void DrawMnemonicText(gdi::DeviceContext &dc, const gdi::Rect &box, const std::string &text,
                      gdi::TextHorizontal align, bool enabled) {
    std::size_t mnemonic = 0;
    const std::string plain = PlainText(text, mnemonic);
    const gdi::TextMetric metric = dc.Metrics();
    const std::int32_t width = dc.TextWidth(plain);
    std::int32_t x = box.left;
    if (align == gdi::TextHorizontal::Centre)
        x = (box.left + box.right - width) / 2;
    else if (align == gdi::TextHorizontal::Right)
        x = box.right - width;
    // Centres the line by font height: a box from 0 to 20 and a height of 14 give y = 3.
    const std::int32_t y = (box.top + box.bottom - metric.height) / 2;
    const gdi::ColorRef color = enabled ? SysColor(COLOR_BTNTEXT) : SysColor(COLOR_GRAYTEXT);
    dc.SetTextAlign(gdi::TextVertical::Top, gdi::TextHorizontal::Left);
    dc.SetTextColor(color);
    dc.TextOut({x, y}, plain);
    if (mnemonic == std::string::npos)
        return;
    // The underline runs between two prefix widths: for "E&xit" from the width of "E" to that of
    // "Ex".
    const std::int32_t from = x + dc.TextWidth(plain.substr(0, mnemonic));
    const std::int32_t to = x + dc.TextWidth(plain.substr(0, mnemonic + 1));
    dc.SelectPen({false, 0, color});
    Line(dc, {from, y + metric.ascent + 1}, {to, y + metric.ascent + 1});
}

void DrawFocusMark(gdi::DeviceContext &dc, const gdi::Rect &r) {
    const gdi::ColorRef color = SysColor(COLOR_WINDOWTEXT);
    // Setting every second pixel gives a dotted outline. Right and bottom are exclusive, hence the
    // - 1.
    for (std::int32_t x = r.left; x < r.right; x += 2) {
        dc.SetPixel({x, r.top}, color);
        dc.SetPixel({x, r.bottom - 1}, color);
    }
    for (std::int32_t y = r.top; y < r.bottom; y += 2) {
        dc.SetPixel({r.left, y}, color);
        dc.SetPixel({r.right - 1, y}, color);
    }
}

} // namespace ui
