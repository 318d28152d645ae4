/*
 * Lays out and draws the text strip beside a view, and reads, lists, writes and stores its
 * options. Draw has to run before the line writers: it sets the fonts, the margin and the bottom
 * limit, and starts one running baseline for each of two columns. The writers move a baseline down
 * by the font's line step and draw only while it is within the limit. Progress lines are also kept
 * on a small stack, so the latest can be erased and its row used again. Changing the size or side
 * only marks the view as changed.
 */
#include "graph/subwindows/CaptionWindow.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/SurfaceStyle.h"
#include "graph/subwindows/ViewWindowHost.h"
#include "graph/surface/GraphicsPane.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <cstdio>

namespace {
// The view's own keyword for its caption options.
const char *const CaptionWord = "caption";
const Keyword SizeWord("size", "Library View Command");
const Keyword LeftWord("left", "Library View Command");
const Keyword RightWord("right", "Library View Command");
const GeneralMessage WindowLabel("Caption Window : ");
const GeneralMessage PositionLabel("   Caption Pos : ");
const GeneralMessage SizeLabel("  Caption Size : ");
const GeneralMessage LeftText("Left");
const GeneralMessage RightText("Right");
const GeneralMessage LineStyleLabel("   Linestyle");
const char *const HeadingFace = "Times New Roman";
const char *const LegendFace = "Arial";

constexpr int MinSize = 5;
constexpr int MaxSize = 50;
constexpr std::int32_t Transparent = 2;
constexpr std::int32_t Copy = 0;
constexpr std::int32_t AlignBaseline = 2;

// A negative width is raised to 0 first, as the conversion to unsigned would turn it into a huge
// one.
FontSpec Font(std::int32_t width, std::int32_t height, std::uint8_t flags, const char *face) {
    FontSpec font(std::uint32_t(std::max(width, 0)), height, FontSpec::AnyFamily, flags);
    font.face = String(face);
    return font;
}

String Heading() {
    char version[32];
    std::snprintf(version, sizeof version, "%.4f", double(VersionNumber()));
    return String(ProgramName()) + " " + version;
}
} // namespace

CaptionWindow::CaptionWindow(ViewWindowHost *view) : ViewWindow(view) {}

// The remembered positions belong to the previous surface, so they are dropped; a later PopLine
// then finds nothing to erase.
void CaptionWindow::SetSurface(GraphicsPane *surface) {
    ViewWindow::SetSurface(surface);
    remembered_ = 0;
}

DeviceSize CaptionWindow::WantedSize(DeviceSize viewSize) {
    // Multiplying before dividing keeps the integer result exact to the unit: 800 wide at 35
    // percent gives 280.
    return {viewSize.width * size_ / 100, viewSize.height};
}

// The drawing methods test this first, because the helpers below use the surface and its device
// without checking them.
bool CaptionWindow::CanDraw() { return IsVisible() && Surface() && Surface()->Device(); }

std::int32_t CaptionWindow::RightMargin() {
    const DeviceRect client = Surface()->GetClientRect();
    return client.right - client.left - leftMargin_;
}

std::int32_t CaptionWindow::SelectLineFont(const FontSpec &font) {
    return LineStep(Surface()->SetFont(font));
}

// The mode is changed for this text only and then put back to Copy, so that later fills and lines
// do not inherit it. The colour stays set.
void CaptionWindow::DrawText(DevicePoint at, const String &text, std::uint32_t deviceColor) {
    GraphicsPane &surface = *Surface();
    SurfaceStyle::SetColor(surface, deviceColor);
    SurfaceStyle::SetMode(surface, Transparent);
    surface.Text(at, text);
    SurfaceStyle::SetMode(surface, Copy);
}

void CaptionWindow::Draw(std::uint32_t foreground, std::uint32_t background) {
    if (!CanDraw())
        return;
    DrawFrame(foreground, background);
    // Progress lines pushed before a redraw are forgotten, so popping them later erases nothing in
    // the new layout.
    remembered_ = 0;
    GraphicsPane &surface = *Surface();
    const DeviceRect client = surface.GetClientRect();
    const std::int32_t width = client.right - client.left;
    const std::int32_t height = client.bottom - client.top;
    secondColumn_ = width / 2;
    const FontSpec heading =
        Font(width / 20, height / 25, FontSpec::Bold | FontSpec::Italic | FontSpec::Serif, HeadingFace);
    const std::int32_t headingHeight = LineStep(surface.SetFont(heading));
    // With a heading step of 40 the heading's baseline is 50 and both columns start from 58. The
    // writers add their own step before drawing, so the first line falls below that.
    const std::int32_t baseline = 5 * headingHeight / 4;
    SurfaceStyle::SetTextAlign(surface, AlignBaseline, 1);
    SurfaceStyle::SetMode(surface, Transparent);
    surface.Text({width / 2, baseline}, Heading());
    // The line writers do not set an alignment themselves; they rely on this one staying selected.
    SurfaceStyle::SetTextAlign(surface, AlignBaseline, 0);
    linePosition_ = secondPosition_ = baseline + headingHeight / 5;
    firstFont_ = Font(width / 35, height / 25, FontSpec::Serif, HeadingFace);
    // The first font is selected here just to measure the margin. The second replaces it before
    // the identity lines are drawn.
    leftMargin_ = surface.SetFont(firstFont_).averageCharWidth;
    secondFont_ = Font(width / 40, height / 35, 0, LegendFace);
    const std::int32_t lineHeight = SelectLineFont(secondFont_);
    // With a height of 700 and a line step of 20, the identity baselines are 675 and 695, and the
    // legend may run down to 655.
    const std::int32_t identity = height - 5 * lineHeight / 4;
    surface.Text({leftMargin_, identity}, String(MakerName()));
    surface.Text({leftMargin_, identity + lineHeight}, String(MakerAddress()));
    SurfaceStyle::SetMode(surface, Copy);
    bottomLimit_ = identity - lineHeight;
}

// Advances the first column by one line, then draws the text or, with erase, paints over its row.
// The baseline moves even when the line no longer fits, so later lines stay out as well.
void CaptionWindow::WriteLine(const String &text, bool heading, bool erase) {
    if (!CanDraw())
        return;
    GraphicsPane &surface = *Surface();
    const FontMetrics metrics = surface.SetFont(heading ? firstFont_ : secondFont_);
    const std::int32_t lineHeight = LineStep(metrics);
    // A heading gets a quarter line of extra space above and a tenth below: with a step of 20 it
    // moves 25 before drawing and 2 after.
    linePosition_ += heading ? lineHeight + lineHeight / 4 : lineHeight;
    if (linePosition_ <= bottomLimit_) {
        if (erase) {
            SurfaceStyle::SetColor(surface, surface.Style().background);
            // The band reaches down to the descent so that letter tails go too: baseline 100,
            // descent 4 and step 20 clear 84 to 104.
            surface.FillRect({leftMargin_, linePosition_ + metrics.descent - lineHeight, RightMargin(),
                              linePosition_ + metrics.descent});
        } else {
            const bool useOverride = overridePending_ && View() && View()->IsColor();
            DrawText({leftMargin_, linePosition_}, text,
                     useOverride ? overrideColor_
                     : View()    ? View()->DeviceForeground()
                                 : 0);
        }
    }
    if (heading)
        linePosition_ += lineHeight / 10;
    // An override lasts for one line and is used up even if that line was erased, did not fit or
    // was drawn in monochrome.
    overridePending_ = 0;
}

// This column has its own baseline, and a pending override colour is neither used nor cleared
// here.
void CaptionWindow::WriteSecondColumn(const String &text) {
    if (!CanDraw())
        return;
    secondPosition_ += SelectLineFont(secondFont_);
    if (secondPosition_ <= bottomLimit_)
        DrawText({secondColumn_, secondPosition_}, text, View() ? View()->DeviceForeground() : 0);
}

void CaptionWindow::Separator(std::int32_t width) {
    if (!CanDraw())
        return;
    GraphicsPane &surface = *Surface();
    // Both columns continue from the lower of the two: baselines 120 and 160 with a step of 20
    // both become 180, so nothing written later overlaps either column.
    linePosition_ = secondPosition_ = std::max(linePosition_, secondPosition_) + SelectLineFont(secondFont_);
    if (linePosition_ > bottomLimit_)
        return;
    SurfaceStyle::SetColor(surface, View() ? View()->DeviceForeground() : 0);
    SurfaceStyle::SetDashPattern(surface, LineStyle::Predefined(0));
    SurfaceStyle::SetLineWidth(surface, width);
    surface.MoveTo({leftMargin_, linePosition_});
    surface.LineTo({RightMargin(), linePosition_});
    SurfaceStyle::SetLineWidth(surface, 0);
}

void CaptionWindow::LineStyleEntry(const LineStyle &dash, std::int32_t width, std::uint32_t deviceColor) {
    if (!CanDraw())
        return;
    GraphicsPane &surface = *Surface();
    GraphicsDevice &device = *surface.Device();
    if (!device.IsColor())
        deviceColor = View() ? View()->DeviceForeground() : 0;
    // The label takes the same colour as the sample line, through the override that WriteLine
    // consumes.
    SetOverrideColor(deviceColor);
    const String label(LineStyleLabel.Text());
    WriteLine(label);
    // WriteLine gives no sign that the label did not fit, so the limit is tested again before
    // drawing the sample.
    if (linePosition_ > bottomLimit_)
        return;
    const std::int32_t lineHeight = SelectLineFont(secondFont_);
    const std::int32_t y = linePosition_ - lineHeight / 2;
    // The sample starts a quarter of the label's width past its end: margin 6 and a label 80 wide
    // give 106.
    const std::int32_t start = leftMargin_ + 5 * device.TextExtent(label) / 4;
    SurfaceStyle::SetColor(surface, deviceColor);
    SurfaceStyle::SetDashPattern(surface, dash);
    SurfaceStyle::SetLineWidth(surface, width);
    surface.MoveTo({start, y});
    surface.LineTo({RightMargin(), y});
    SurfaceStyle::SetDashPattern(surface, LineStyle::Predefined(0));
    SurfaceStyle::SetLineWidth(surface, 0);
}

void CaptionWindow::ColorEntry(const String &text, const Color &color) {
    if (!CanDraw())
        return;
    GraphicsPane &surface = *Surface();
    GraphicsDevice &device = *surface.Device();
    const std::int32_t lineHeight = SelectLineFont(secondFont_);
    linePosition_ += lineHeight;
    if (linePosition_ > bottomLimit_)
        return;
    const float grey = color.gray / 255.0f;
    // On a device without colour the stored grey is used for all components, not a grey worked out
    // from red, green and blue.
    const Color shown = device.IsColor() ? color : Color::Make(grey, grey, grey, grey);
    const std::uint32_t foreground = View() ? View()->DeviceForeground() : 0;
    // The square stands on the baseline, one line step high and wide. With margin 6 and step 20 it
    // spans 6 to 26, and the text starts at 31.
    const DeviceRect square{leftMargin_, linePosition_ - lineHeight, leftMargin_ + lineHeight, linePosition_};
    SurfaceStyle::SetColor(surface, device.DeviceColor(shown, surface.Style().colorTable));
    surface.FillRect(square);
    SurfaceStyle::SetColor(surface, foreground);
    SurfaceStyle::SetDashPattern(surface, LineStyle::Predefined(0));
    SurfaceStyle::SetLineWidth(surface, 0);
    surface.Rectangle(square);
    DrawText({leftMargin_ + 5 * lineHeight / 4, linePosition_}, text, foreground);
}

void CaptionWindow::PushLine(const String &text) {
    if (!CanDraw() || remembered_ >= MaxRememberedLines || !Surface()->Device()->IsWindow())
        return;
    // The position is saved before WriteLine advances it, which is what PopLine needs to find the
    // row again.
    rememberedPositions_[remembered_] = linePosition_;
    rememberedTexts_[remembered_] = text;
    ++remembered_;
    // Orange is the default; a colour set by the caller just before is kept.
    if (!overridePending_) {
        GraphicsDevice &device = *Surface()->Device();
        SetOverrideColor(
            device.DeviceColor(NamedColors::At(NamedColors::Orange), Surface()->Style().colorTable));
    }
    WriteLine(text);
}

void CaptionWindow::PopLine() {
    if (!CanDraw() || remembered_ == 0)
        return;
    --remembered_;
    const std::int32_t position = rememberedPositions_[remembered_];
    // Erasing advances the baseline just as writing did, so it must start from the saved position:
    // a line pushed at 100 with step 20 is cleared at 120. Setting 100 again afterwards frees the
    // row for the next line.
    linePosition_ = position;
    WriteLine(rememberedTexts_[remembered_], false, true);
    linePosition_ = position;
}

void CaptionWindow::SetOverrideColor(std::uint32_t deviceColor) {
    overrideColor_ = deviceColor;
    overridePending_ = 1;
}

// The percent is the caption's share of the view's width, not a text height; 80 is limited to 50.
void CaptionWindow::SetFontSize(int percent) {
    size_ = std::uint8_t(std::clamp(percent, MinSize, MaxSize));
    if (View())
        View()->MarkChanged();
}

void CaptionWindow::SetSide(bool left) {
    left_ = left;
    if (View())
        View()->MarkChanged();
}

void CaptionWindow::Parse(Command &command) {
    // Matches count from 1 in this order, and the tests below depend on it: 1 is size, 2 left and
    // 3 right.
    static const Message *const options[] = {&SizeWord, &LeftWord, &RightWord, nullptr};
    for (int read = 0; MoreOptions(command, read); ++read) {
        bool on = false;
        if (command.GetBool(&on) == ReadOk) {
            SetVisible(on);
            continue;
        }
        int which = 0;
        command.CheckParameters(command.MatchKeywordList(options, &which));
        if (which == 1)
            SetFontSize(std::uint8_t(command.Int()));
        else
            SetSide(which == 2);
    }
}

void CaptionWindow::List(Console &console) {
    console << WindowLabel.Text() << OnOffText(VisibleFlag()).Text() << '\n';
    console << PositionLabel.Text() << (left_ ? LeftText.Text() : RightText.Text()) << '\n';
    console << SizeLabel.Text() << int(size_) << "%\n";
}

void CaptionWindow::WriteCommands(const String &prefix, const String &setWord, File &stream) {
    char size[8];
    std::snprintf(size, sizeof size, "%d", int(size_));
    WriteText(stream, prefix + setWord + " " + CaptionWord + " " + OnOffWord(VisibleFlag()) + " " +
                          SizeWord.Text() + " " + size + " " + (left_ ? LeftWord.Text() : RightWord.Text()));
}

void CaptionWindow::CopyFrom(ViewWindow &other) {
    ViewWindow::CopyFrom(other);
    // Another kind of sub-window supplies only the base settings; size and side then stay as they
    // are.
    if (auto *caption = dynamic_cast<CaptionWindow *>(&other)) {
        size_ = caption->size_;
        left_ = caption->left_;
    }
}

// Restore reads in this same order: the base record, the size byte, the side byte.
void CaptionWindow::Save(File &stream) {
    ViewWindow::Save(stream);
    stream.WriteU8(size_);
    stream.WriteU8(left_);
}

void CaptionWindow::Restore(File &stream) {
    ViewWindow::Restore(stream);
    // A damaged record must not give a caption wider than its view.
    size_ = std::uint8_t(std::clamp<int>(stream.ReadU8(), MinSize, MaxSize));
    left_ = stream.ReadU8() != 0;
}

// The caption is not owned and must outlive the notice. With a null caption both ends do nothing.
CaptionNotice::CaptionNotice(CaptionWindow *caption, const String &line) : caption_(caption) {
    if (caption_)
        caption_->PushLine(line);
}

CaptionNotice::~CaptionNotice() {
    if (caption_)
        caption_->PopLine();
}
