/*
 * Lays out, draws, edits and stores a strip of up to two text lines, the job title and the view's
 * own title. WantedSize picks the font from the view's size and keeps it for Draw, so it has to
 * run first. Parse feeds the setters, which mark the view changed when the title or position gets
 * a new value, and WriteCommands writes those settings as command text again. Visibility is kept
 * by the base class, whose byte comes first in Save and Restore.
 */
#include "graph/subwindows/TitleWindow.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/subwindows/SurfaceStyle.h"
#include "graph/subwindows/ViewWindowHost.h"
#include "graph/surface/GraphicsPane.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/console/InputStack.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>
#include <string>

namespace {
// The view's own keyword for its title options.
const char *const TitleWord = "title";
const Keyword TextWord("text", "Library View Command");
const Keyword TopWord("top", "Library View Command");
const Keyword BottomWord("bottom", "Library View Command");
const GeneralMessage TitlePrompt("%1 Title>");
const GeneralMessage WindowLabel("  Title Window : ");
const GeneralMessage PositionLabel("     Title Pos : ");
const GeneralMessage ViewTitleLabel("    View Title : ");
const GeneralMessage TopText("Top");
const GeneralMessage BottomText("Bottom");
const GeneralMessage JobTitleText("Job Title: ");
const GeneralMessage ViewTitleText("View Title: ");

bool HasJobTitle() { return JobTitle() && *JobTitle(); }
} // namespace

TitleWindow::TitleWindow(ViewWindowHost *view) : ViewWindow(view) {}

// The flag alone is not enough: with no job title and an empty view title the strip counts as
// hidden even when switched on, while List and WriteCommands still report the flag.
bool TitleWindow::IsVisible() { return VisibleFlag() && (HasJobTitle() || !title_.IsEmpty()); }

DeviceSize TitleWindow::WantedSize(DeviceSize viewSize) {
    font_ = FontSpec(std::uint32_t(std::max(viewSize.width / 120, 0)), viewSize.height / 35,
                     FontSpec::AnyFamily, 0);
    GraphicsPane *surface = Surface();
    if (!surface || !surface->Device())
        return {0, 0};
    // SetFont also selects this surface's style into the device, so the TextExtent below measures
    // in the font just set. A title takes one and a half line steps in whole numbers: a step of 15
    // gives 45 / 2 = 22, so two titles ask for a height of 44.
    const std::int32_t lineHeight = LineStep(surface->SetFont(font_));
    const int titles = int(HasJobTitle()) + int(!title_.IsEmpty());
    return {surface->Device()->TextExtent(title_), 3 * lineHeight / 2 * titles};
}

void TitleWindow::Draw(std::uint32_t foreground, std::uint32_t background) {
    GraphicsPane *surface = Surface();
    if (!IsVisible() || !surface || !surface->Device())
        return;
    DrawFrame(foreground, background);
    SurfaceStyle::SetTextAlign(*surface, 0, 0);
    const FontMetrics metrics = surface->SetFont(font_);
    DevicePoint at{metrics.averageCharWidth / 2, LineStep(metrics) / 4};
    if (HasJobTitle()) {
        surface->Text(at, String(JobTitleText.Text()) + JobTitle());
        // Same step as in WantedSize, so the text fits the height asked for; without a job title
        // the view's title takes the first line.
        at.y += 3 * LineStep(metrics) / 2;
    }
    if (!title_.IsEmpty())
        surface->Text(at, String(ViewTitleText.Text()) + title_);
}

void TitleWindow::SetTitle(const String &title) {
    if (std::string(title.Text()) == title_.Text())
        return;
    title_ = title;
    if (View())
        View()->MarkChanged();
}

void TitleWindow::SetTop(bool top) {
    if (std::uint8_t(top) == top_)
        return;
    top_ = top;
    if (View())
        View()->MarkChanged();
}

String TitleWindow::ReadTitle(Command &command) {
    if (command.HasMore())
        return command.Text();
    const String key = View() ? View()->KeyText() : String();
    const String prompt = FormatMessageArgs(TitlePrompt.Text(), key.Text());
    InputStack *input = command.InputStack() ? command.InputStack() : InputStack::Instance();
    String line;
    bool end = false;
    // Without an input stack the line stays empty, and Parse then sets an empty title.
    if (input)
        input->ReadText(line, prompt, &end);
    return line;
}

void TitleWindow::Parse(Command &command) {
    static const Message *const options[] = {&TextWord, &TopWord, &BottomWord, nullptr};
    for (int read = 0; MoreOptions(command, read); ++read) {
        bool on = false;
        if (command.GetBool(&on) == ReadOk) {
            SetVisible(on);
            continue;
        }
        int which = 0;
        command.CheckParameters(command.MatchKeywordList(options, &which));
        // The match number counts from 1 in the order of the options table: text is 1, top 2 and
        // bottom 3. Reordering the table changes what these tests mean.
        if (which == 1)
            SetTitle(ReadTitle(command));
        else
            SetTop(which == 2);
    }
}

void TitleWindow::List(Console &console) {
    console << WindowLabel.Text() << OnOffText(VisibleFlag()).Text() << '\n';
    console << PositionLabel.Text() << (top_ ? TopText.Text() : BottomText.Text()) << '\n';
    console << ViewTitleLabel.Text() << title_.Text() << '\n';
}

void TitleWindow::WriteCommands(const String &prefix, const String &setWord, File &stream) {
    WriteText(stream, prefix + setWord + " " + TitleWord + " " + OnOffWord(VisibleFlag()) + " " +
                          (top_ ? TopWord.Text() : BottomWord.Text()) + " " + TextWord.Text());
    // Written even when empty, since the bare text keyword would otherwise take the next command
    // line as the title.
    WriteText(stream, title_);
}

void TitleWindow::CopyFrom(ViewWindow &other) {
    ViewWindow::CopyFrom(other);
    // Another kind of sub-window passes on only its visibility. Title and position are assigned
    // directly, without the setters' MarkChanged.
    if (auto *title = dynamic_cast<TitleWindow *>(&other)) {
        title_ = title->title_;
        top_ = title->top_;
    }
}

void TitleWindow::Save(File &stream) {
    ViewWindow::Save(stream);
    WriteStringToStream(stream, title_);
    stream.WriteU8(top_);
}

void TitleWindow::Restore(File &stream) {
    ViewWindow::Restore(stream);
    ReadStringFromStream(stream, title_);
    top_ = stream.ReadU8() != 0;
}
