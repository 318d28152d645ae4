#pragma once

#include "gui/windows/NativeWindow.h"

#include <deque>

// Style bit of a text pane that keeps a one-pixel frame free around its lines.
inline constexpr std::uint32_t StyleTextMargin = 0x100;

// A pane of a fixed number of text lines, the newest at the bottom, written like a terminal:
// backspace, tab, newline and carriage return move the column, and a finished line stays the bottom
// line until the next printable character starts a new one. It does not scroll; the oldest line
// goes when a new one comes.
class TextListWindow : public NativeWindow {
public:
    struct Line {
        String text;
        // Drawn width in pixels.
        std::int32_t width = 0;
        // Device colour.
        std::uint32_t color = 0;
    };

    explicit TextListWindow(std::uint32_t style = StyleErase);

    void Create(Window *parent, std::int32_t capacity, const DeviceRect *rect);
    void Write(const char *text);
    void SetTextColor(const Color &color);
    void SetCapacity(std::int32_t lines);
    void NewLine();
    void DrawLine(const Line &line, std::int32_t index);
    void DrawVisible();
    void Layout(std::int32_t width, std::int32_t height);
    // The lines a pane of the height shows whole.
    std::int32_t WholeLines(std::int32_t height);
    std::int32_t OnMessage(Event event) override;

    // Newest first.
    const std::deque<Line> &Lines() const { return lines_; }
    std::int32_t Column() const { return column_; }
    std::int32_t LineHeight() const { return lineHeight_; }
    std::uint32_t CurrentColor() const { return color_; }

private:
    bool HasMargin() const { return (WindowStyle() & StyleTextMargin) != 0; }
    // Set on first use: the fixed font's line height and a pixel.
    std::int32_t RowHeight();
    // The client rectangle, inset by one pixel with a margin.
    DeviceRect LineArea();
    void Put(char character);
    void Measure(Line &line);
    // The pane's drawing colour, a device colour.
    void UseColor(std::uint32_t deviceColor);
    // Passes a mouse or key event to the focus delegate.
    void PassOn(Event event);

    std::deque<Line> lines_;
    std::int32_t capacity_ = 0;
    std::int32_t column_ = 0;
    bool finished_ = false;
    std::uint32_t color_ = 0;
    std::int32_t lineHeight_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t firstVisible_ = 0;
    std::int32_t lastVisible_ = 0;
};
