/*
 * Keeps a fixed number of text lines and draws them upwards from the bottom edge. The newest line
 * is at index 0; Write edits it character by character and pushes a new one in front when needed,
 * which drops the oldest. Create must run before text is written, because it sets the capacity and
 * the font. Layout works out the visible range that the drawing methods use, and mouse and key
 * events are handed to the focus delegate.
 */
#include "gui/console/TextListWindow.h"

#include "graph/devices/GraphicsDevice.h"
#include "gui/managers/GuiManager.h"
#include "gui/managers/MdiGuiManager.h"
#include "gui/windows/PaintScope.h"
#include "gui/windows/WindowProcs.h"

#include <algorithm>

namespace {

constexpr char Backspace = 8;
constexpr char Tab = 9;
constexpr char LineFeed = 10;
constexpr char CarriageReturn = 13;

} // namespace

TextListWindow::TextListWindow(std::uint32_t style) : NativeWindow(style, KindTextList) {}

void TextListWindow::Create(Window *parent, std::int32_t capacity, const DeviceRect *rect) {
    NativeWindow::Create(parent, nullptr, dynamic_cast<NativeWindow *>(parent));
    SetCapacity(capacity);
    SetFont(MdiGuiManager::FixedFont());
    Style().verticalAlign = DrawingStyle::AlignBottom;
    Style().horizontalAlign = DrawingStyle::AlignLeft;
    if (GraphicsDevice *device = Style().device)
        color_ = device->DeviceColor(GuiManager::WindowTextColor(), Style().colorTable);
    if (rect)
        SetRect(*rect);
}

void TextListWindow::Put(char character) {
    String &text = lines_.front().text;
    // Fills any gap with blanks: with 3 characters and column 8 the text grows to 9 and the
    // character lands at index 8. Inside the text it replaces the old character.
    if (text.Length() <= column_)
        text.SetLength(unsigned(column_ + 1), ' ');
    text.SetAt(column_, character);
    ++column_;
}

void TextListWindow::Write(const char *text) {
    if (lines_.empty())
        return;
    // Set once a new line begins: every row then moves up and must be redrawn, while otherwise
    // only the newest one changed.
    bool started = false;
    for (const char *c = text; *c; ++c) {
        switch (*c) {
        case Backspace:
            if (column_ > 0)
                --column_;
            break;
        case Tab:
            // Moves to the next multiple of 8, from 5 to 8 and from 8 to 16. Put adds the blanks
            // when a character follows.
            column_ = column_ / 8 * 8 + 8;
            break;
        case LineFeed:
            // The new line is put off until a character arrives, so text that ends in a line feed
            // leaves no empty row at the bottom.
            finished_ = true;
            column_ = 0;
            break;
        case CarriageReturn:
            // The text stays, so later characters overwrite it: "abc", a carriage return and "X"
            // leave "Xbc".
            column_ = 0;
            break;
        default:
            if (finished_) {
                NewLine();
                finished_ = false;
                started = true;
            }
            Put(*c);
            break;
        }
    }
    Measure(lines_.front());
    if (!Hwnd() || !IsVisible())
        return;
    if (started) {
        DrawVisible();
        return;
    }
    if (HasMargin()) {
        const DeviceRect area = LineArea();
        SetClip(&area);
    }
    DrawLine(lines_.front(), 0);
}

void TextListWindow::Measure(Line &line) {
    GraphicsDevice *device = Prepare(nullptr);
    // DrawLine clears from this width to the right edge, so it must be measured again whenever the
    // text changes.
    line.width = device ? device->TextExtent(line.text) : 0;
}

void TextListWindow::NewLine() {
    if (lines_.empty())
        return;
    Measure(lines_.front());
    // One line in and one out keeps the count at the capacity. The column is left alone, as the
    // line feed has already reset it.
    lines_.push_front(Line{String(), 0, color_});
    lines_.pop_back();
}

void TextListWindow::SetCapacity(std::int32_t lines) {
    // The oldest lines are at the back, so shrinking drops those first and growing adds empty ones
    // behind them.
    while (std::int32_t(lines_.size()) > lines)
        lines_.pop_back();
    while (std::int32_t(lines_.size()) < lines)
        lines_.push_back(Line{String(), 0, color_});
    capacity_ = lines;
}

void TextListWindow::SetTextColor(const Color &color) {
    if (GraphicsDevice *device = Style().device)
        color_ = device->DeviceColor(color, Style().colorTable);
    // A finished line keeps its colour and only later lines get the new one. An unfinished line is
    // recoloured as a whole, since a line has a single colour.
    if (lines_.empty() || finished_)
        return;
    Line &newest = lines_.front();
    newest.color = color_;
    if (!newest.text.IsEmpty() && Hwnd() && IsVisible())
        DrawLine(newest, 0);
}

std::int32_t TextListWindow::RowHeight() {
    // Computed once and then kept, so the font must be set before the first call. DrawLine reads
    // the field directly and relies on Layout having filled it.
    if (lineHeight_ == 0)
        lineHeight_ = Style().metrics.lineHeight + 1;
    return lineHeight_;
}

void TextListWindow::Layout(std::int32_t width, std::int32_t height) {
    const std::int32_t row = RowHeight();
    width_ = width;
    height_ = height;
    // Rounded up so that a partly visible top row is drawn: a height of 100 with rows of 15 adds
    // 7, where whole rows would give 6.
    lastVisible_ = firstVisible_ + (height + row - 1) / row;
}

std::int32_t TextListWindow::WholeLines(std::int32_t height) {
    // Rounded down, unlike Layout. The margin takes one pixel at the top and one at the bottom,
    // and a pane too low for it gives 0 rows.
    return std::max(0, HasMargin() ? height - 2 : height) / RowHeight();
}

void TextListWindow::DrawLine(const Line &line, std::int32_t index) {
    if (index < firstVisible_ || index > lastVisible_)
        return;
    std::int32_t x = 0;
    // The bottom of the row: with a height of 100 and rows of 15, index 0 is at 100 and index 2 at
    // 70.
    std::int32_t y = height_ - index * lineHeight_;
    if (HasMargin()) {
        x = 1;
        --y;
    }
    const std::uint32_t own = Style().color;
    UseColor(line.color);
    Text({x, y}, line.text);
    UseColor(Style().background);
    // Wipes what a longer text may have left to the right of this one.
    FillRect({line.width, y - lineHeight_, width_, y});
    UseColor(own);
}

void TextListWindow::UseColor(std::uint32_t deviceColor) {
    DrawingStyle &style = Style();
    style.color = deviceColor;
    // The device is told only while this style is selected; otherwise just the style records the
    // colour.
    if (style.device && style.selected)
        style.device->SetColor(deviceColor);
}

DeviceRect TextListWindow::LineArea() {
    const DeviceRect client = GetClientRect();
    return {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
}

void TextListWindow::DrawVisible() {
    if (HasMargin()) {
        const DeviceRect area = LineArea();
        SetClip(&area);
    }
    // The pane can be taller than its lines fill, so the range also ends at the oldest line held.
    const std::int32_t last = std::min<std::int32_t>(lastVisible_, std::int32_t(lines_.size()) - 1);
    for (std::int32_t index = firstVisible_; index <= last; ++index)
        DrawLine(lines_[std::size_t(index)], index);
}

void TextListWindow::PassOn(Event event) {
    NativeWindow *delegate = FocusDelegate();
    if (!delegate)
        return;
    // Relies on the mouse events coming first in the event numbering, up to the double click.
    // Their values are a position and are mapped to the delegate's coordinates; key values pass
    // unchanged.
    if (event.type <= EventDoubleClick) {
        const DevicePoint point = delegate->MapPoint({event.value1, event.value2}, *this);
        event.value1 = point.x;
        event.value2 = point.y;
    }
    delegate->OnWindowEvent(event);
}

std::int32_t TextListWindow::OnMessage(Event event) {
    switch (event.type) {
    case EventPaint: {
        const DeviceSize size = GetSize();
        // The range must match the present size before the lines are drawn.
        Layout(size.width, size.height);
        PaintScope paint(Hwnd());
        if (HasMargin()) {
            // The clip is lifted so that the frame can be drawn at the very edge; DrawVisible then
            // narrows it again to keep the lines off the frame.
            SetClip(nullptr);
            const DeviceRect client = GetClientRect();
            Rectangle({client.left, client.top, client.right - 1, client.bottom - 1});
        }
        DrawVisible();
        break;
    }
    case EventResized: {
        const DeviceSize size = GetSize();
        Layout(size.width, size.height);
        break;
    }
    case EventMouseMove:
    case EventButtonDown:
    case EventButtonUp:
    case EventDoubleClick:
    case EventKeyDown:
    case EventKeyUp:
    case EventCharacter:
        PassOn(event);
        break;
    default:
        break;
    }
    return NativeWindow::OnMessage(event);
}
