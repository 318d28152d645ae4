#pragma once

#include "graph/style/Color.h"
#include "graph/style/Font.h"
#include "graph/style/LineStyle.h"
#include "graph/subwindows/ViewWindow.h"

#include <array>

// The caption of a view: a strip on the left or right with the program's heading, the legend lines
// that plot items write and the program's identity lines at the bottom.
class CaptionWindow : public ViewWindow {
public:
    static constexpr int MaxRememberedLines = 10;

    explicit CaptionWindow(ViewWindowHost *view);

    void SetSurface(GraphicsPane *surface) override;
    DeviceSize WantedSize(DeviceSize viewSize) override;
    void List(Console &console) override;
    void WriteCommands(const String &prefix, const String &setWord, File &stream) override;
    void CopyFrom(ViewWindow &other) override;
    void Save(File &stream) override;
    void Restore(File &stream) override;

    // The options after "caption".
    virtual void Parse(Command &command);
    virtual void WriteLine(const String &text, bool heading = false, bool erase = false);
    virtual void WriteSecondColumn(const String &text);
    virtual void Separator(std::int32_t width);
    virtual void LineStyleEntry(const LineStyle &dash, std::int32_t width, std::uint32_t deviceColor);
    virtual void ColorEntry(const String &text, const Color &color);
    // Only on a window device, at most ten lines.
    virtual void PushLine(const String &text);
    virtual void PopLine();

    // Nothing unless visible and with a surface.
    void Draw(std::uint32_t foreground, std::uint32_t background);
    // The next line's colour.
    void SetOverrideColor(std::uint32_t deviceColor);
    void SetFontSize(int percent);
    void SetSide(bool left);

    int Size() const { return size_; }
    bool Left() const { return left_ != 0; }
    int RememberedLines() const { return remembered_; }

private:
    bool CanDraw();
    // Selects the font on the surface and answers its line height.
    std::int32_t SelectLineFont(const FontSpec &font);
    void DrawText(DevicePoint at, const String &text, std::uint32_t deviceColor);
    std::int32_t RightMargin();

    std::uint8_t size_ = 35;
    std::uint8_t left_ = 1;
    std::int32_t linePosition_ = 0;
    std::int32_t secondPosition_ = 0;
    std::int32_t bottomLimit_ = 0;
    std::int32_t leftMargin_ = 0;
    std::int32_t secondColumn_ = 0;
    FontSpec firstFont_;
    FontSpec secondFont_;
    std::uint32_t overrideColor_ = 0;
    std::uint8_t overridePending_ = 0;
    std::uint8_t remembered_ = 0;
    std::array<std::int32_t, MaxRememberedLines> rememberedPositions_{};
    std::array<String, MaxRememberedLines> rememberedTexts_;
};

// Shows a progress line on the caption (when there is one) for the notice's life, however the
// work under it ends.
class CaptionNotice {
public:
    CaptionNotice(CaptionWindow *caption, const String &line);
    ~CaptionNotice();
    CaptionNotice(const CaptionNotice &) = delete;
    CaptionNotice &operator=(const CaptionNotice &) = delete;

private:
    CaptionWindow *caption_;
};
