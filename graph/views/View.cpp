/*
 * Holds a view's colours, colour mode and window rectangle, and carries the view through opening,
 * drawing and closing on a window it never deletes. Show gets its window from the device manager
 * and Hardcopy uses the hardcopy pane; Close forgets either one. The colour setters report through
 * MarkChanged, and a redraw clears the mark. The rectangle holds two opposite corners as fractions
 * of an area, x and y of each, and counts as automatic while it is empty. The settings can also be
 * parsed, listed and written as commands, while the binary record takes the colours and the mode.
 */
#include "graph/views/View.h"

#include "graph/HardcopyBase.h"
#include "graph/ScreenDevice.h"
#include "graph/devices/GraphicsDevice.h"
#include "graph/style/NamedColors.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/surface/ProgramSurfaces.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"

#include <algorithm>

namespace {

const char *const ViewCategory = "Library View Command";
const Keyword KwForeground("foreground", ViewCategory);
const Keyword KwBackground("background", ViewCategory);
const Keyword KwColor("color", ViewCategory);
const Keyword KwWindow("window", ViewCategory);
const Keyword KwSize("size", ViewCategory);
const Keyword KwPosition("position", ViewCategory);
const Keyword KwOn("on", ViewCategory);
const Keyword KwOff("off", ViewCategory);

const GeneralMessage ForegroundLabel("    Foreground : ");
const GeneralMessage BackgroundLabel("    Background : ");
const GeneralMessage ColorLabel("         Color : ");
const GeneralMessage WindowLabel("   Window Pos. : ");
const GeneralMessage AutoText("Auto");

// Both limits are fractions of the area. They fit together: the smallest window at the furthest
// position runs from 0.95 to 1.0.
constexpr float MinimumSize = 0.05f;
constexpr float MaximumPosition = 0.95f;

// Key codes of the show loop.
constexpr int ToggleColorKey = 0x10007;
constexpr int RedrawKey = 0x10000078;
constexpr int EnterKey = 13;
constexpr int EscapeKey = 27;

String Pair(float x, float y, int format, int precision, int width) {
    return "(" + RealToString(x, format, precision, width) + "," + RealToString(y, format, precision, width) +
           ")";
}

} // namespace

View::View(ViewList1 *owner)
    : ViewBase(owner), foreground_(NamedColors::At(NamedColors::Black)),
      background_(NamedColors::At(NamedColors::LightGray)) {}

ViewBase *View::Clone() { return new View(Owner()); }

void View::SetForeground(const Color &color) {
    // A colour that is close enough counts as the same; it is not stored and marks no change.
    if (foreground_.IsClose(color))
        return;
    foreground_ = color;
    MarkChanged();
}

void View::SetBackground(const Color &color) {
    if (background_.IsClose(color))
        return;
    background_ = color;
    MarkChanged();
}

void View::SetColorMode(bool on) {
    if ((colorOn_ != 0) == on)
        return;
    colorOn_ = on;
    MarkChanged();
}

void View::MarkChanged() {
    // The notifier is asked first. When it answers no, the view is not marked here and Fire is not
    // called.
    if (!changeNotifier_.Query(&changed_, changed_))
        return;
    changed_ = 1;
    changeNotifier_.Fire(0, this);
}

bool View::IsColor() {
    // A device without colour overrules the mode. With no window or no device the mode alone
    // decides.
    if (window_ && window_->Device() && !window_->Device()->IsColor())
        return false;
    return colorOn_ != 0;
}

View::~View() {
    // Derived parts are already gone in this destructor, so only View's own closing can run, and
    // it is named outright.
    if (window_)
        View::Close();
}

// Written as the negation of a proper rectangle, so empty and inverted ones count as automatic,
// and so does one with a NaN corner, since comparisons with NaN are false.
bool View::IsAutomatic(const Rect rect) { return !(rect[0] < rect[2] && rect[1] < rect[3]); }

void View::SetWindowRect(const Rect rect) {
    // An empty or inverted rectangle is ignored, so a rectangle once set cannot be made automatic
    // again through this method.
    if (rect[0] < rect[2] && rect[1] < rect[3])
        std::copy(rect, rect + 4, rect_);
}

void View::PlaceWindow(const Rect rect, DeviceSize area) {
    // The fractions are stored first, so they are kept even when there is no pane on a window
    // device to move.
    SetWindowRect(rect);
    auto *pane = dynamic_cast<GraphicsPane *>(window_);
    if (!pane || !pane->Device() || !pane->Device()->IsWindow() || IsAutomatic(rect_))
        return;
    const float width = float(area.width), height = float(area.height);
    // Fractions become whole device units with the decimals cut off. In an area of 1000 by 800,
    // the corners 0.25, 0.25 and 0.75, 0.5 give 250, 200 and 750, 400.
    pane->SetRect({std::int32_t(rect_[0] * width), std::int32_t(rect_[1] * height),
                   std::int32_t(rect_[2] * width), std::int32_t(rect_[3] * height)});
}

int View::ParseOption(Command &command) {
    static const Message *const keywords[] = {&KwForeground, &KwBackground, &KwColor, &KwWindow, nullptr};
    int which = 0;
    // A non-zero code means that no keyword was taken, and it goes straight back to the caller.
    // After a match the number is 1 to 4, so the default case below is the window option.
    if (const int code = command.MatchKeywordList(keywords, &which))
        return code;
    switch (which) {
    case 1:
        SetForeground(ReadColor(command));
        break;
    case 2:
        SetBackground(ReadColor(command));
        break;
    case 3:
        SetColorMode(command.Bool());
        break;
    default:
        ParseWindow(command);
        break;
    }
    return ReadOk;
}

// The sub-options work on one copy of the rectangle, which is set once they are all read.
void View::ParseWindow(Command &command) {
    static const Message *const keywords[] = {&KwSize, &KwPosition, nullptr};
    Rect rect;
    std::copy(rect_, rect_ + 4, rect);
    int which = 0;
    while (command.MatchKeywordList(keywords, &which) == ReadOk) {
        double values[2];
        command.Vec2(values);
        if (which == 1) {
            // The first corner stays and each side is held between 0.05 and 1. From a corner at
            // 0.1, 0.1, a size of 0.02, 0.5 gives a far corner at 0.15, 0.6.
            rect[2] = rect[0] + std::clamp(float(values[0]), MinimumSize, 1.0f);
            rect[3] = rect[1] + std::clamp(float(values[1]), MinimumSize, 1.0f);
        } else {
            // A new position keeps the size, so the width and height are taken before the first
            // corner changes. A span from 0.1 to 0.5 moved to 0.3 ends at 0.7. Only the first
            // corner is held to the limits.
            const float width = rect[2] - rect[0];
            const float height = rect[3] - rect[1];
            rect[0] = std::clamp(float(values[0]), 0.0f, MaximumPosition);
            rect[1] = std::clamp(float(values[1]), 0.0f, MaximumPosition);
            rect[2] = rect[0] + width;
            rect[3] = rect[1] + height;
        }
    }
    // A position given alone to an automatic rectangle leaves it empty, and SetWindowRect then
    // drops it.
    SetWindowRect(rect);
}

void View::CopySettings(ViewBase &other) {
    View &source = static_cast<View &>(other);
    // The fields are assigned directly, not through the setters, so that one change is reported
    // after all of them are in place. The window rectangle is not copied.
    foreground_ = source.foreground_;
    background_ = source.background_;
    colorOn_ = source.colorOn_;
    MarkChanged();
}

void View::List(Console &console) {
    ViewBase::List(console);
    console << ForegroundLabel << DescribeColor(foreground_) << "\n";
    console << BackgroundLabel << DescribeColor(background_) << "\n";
    console << ColorLabel << OnOffText(colorOn_ != 0) << "\n";
    console << WindowLabel;
    if (IsAutomatic(rect_))
        console << AutoText;
    else
        console << Pair(rect_[0], rect_[1], 0, 2, 4) << " " << Pair(rect_[2], rect_[3], 0, 2, 4);
    console << "\n";
}

void View::WriteCommand(File &stream, const String &prefix, const String &setWord, const char *w1,
                        const char *w2, const char *w3, const char *w4, const char *w5) {
    const String line = prefix + JoinWords(setWord.Text(), w1, w2, w3, w4, w5);
    stream.Write(line.Text(), line.Length());
}

// An automatic rectangle writes no window line: read back, its size of 0 would become the smallest
// window instead of an automatic one.
void View::WriteCommands(const String &prefix, const String &setWord, File &stream) {
    WriteCommand(stream, prefix, setWord, KwForeground.Text(), ColorCommandText(foreground_).Text());
    WriteCommand(stream, prefix, setWord, KwBackground.Text(), ColorCommandText(background_).Text());
    WriteCommand(stream, prefix, setWord, KwColor.Text(), (colorOn_ ? KwOn : KwOff).Text());
    if (IsAutomatic(rect_))
        return;
    // The rectangle holds corners but the option reads a size, so the far corner is written as a
    // difference: 0.25 to 0.75 becomes position 0.25 and size 0.5.
    WriteCommand(stream, prefix, setWord, KwWindow.Text(), KwPosition.Text(),
                 Pair(rect_[0], rect_[1], 2, 0, 0).Text(), KwSize.Text(),
                 Pair(rect_[2] - rect_[0], rect_[3] - rect_[1], 2, 0, 0).Text());
}

bool View::HandleKey(int key) {
    // True makes Show draw the view again. On false, Show tests the key against those that close
    // the view.
    if (key == ToggleColorKey) {
        SetColorMode(colorOn_ == 0);
        return true;
    }
    return key == RedrawKey;
}

// The device manager gives the view its window. A window of its own shows the view and returns;
// on the screen window a key loop runs, where a key code 0 (no keys can come) ends it like Enter.
void View::Show(Console &console) {
    shownConsole_ = &console;
    // A window still held from an earlier show is used again; the manager is asked only when there
    // is none.
    if (!window_ && HardcopyBase::Manager())
        window_ = HardcopyBase::Manager()->CreateViewWindow(this);
    if (!window_)
        return;
    if (window_ != static_cast<GraphicsWindow *>(ScreenWindow())) {
        window_->Open(console, false);
        return;
    }
    OpenWindow(console, false);
    // A drawing that fails (an item's error) closes the view as the keys would: the screen window
    // must not stay with a view the error leaves behind.
    try {
        for (;;) {
            int key = Redraw() ? console.GetKey() : -1;
            // The value -1 stands for no key yet and makes the loop read one. A key that HandleKey
            // accepts leaves this loop, and the outer one redraws; a key that neither redraws nor
            // closes is passed over and the next is read.
            for (; key < 0 || !HandleKey(key); key = console.GetKey()) {
                if (key == 0 || key == EnterKey || key == EscapeKey || key == 'Q' || key == 'q') {
                    Close();
                    return;
                }
            }
        }
    } catch (...) {
        Close();
        throw;
    }
}

void View::Hardcopy(Console &console, bool flag) {
    window_ = HardcopyPane();
    if (!window_)
        return;
    NameHardcopyOutput();
    OpenWindow(console, flag);
    try {
        // The result is not needed: a picture cut short by a key is closed like a finished one. An
        // exception, such as ESC in a model view, closes the pane too and then goes on to the
        // caller.
        Redraw();
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

void View::OpenWindow(Console &console, bool flag) {
    window_->Open(console, flag);
    if (GraphicsDevice *device = window_->Device()) {
        device->SelectStyle(nullptr);
        device->SelectArea(nullptr);
    }
}

void View::PrepareWindow() {
    GraphicsDevice *device = window_ ? window_->Device() : nullptr;
    // Without a device the device colours keep the values of the last redraw.
    if (!device)
        return;
    // When the device has no colour or the mode is off, the view is drawn black on white. The
    // chosen colours stay stored and return with the mode.
    const bool color = device->IsColor() && colorOn_;
    const Color &foreground = color ? foreground_ : NamedColors::At(NamedColors::Black);
    const Color &background = color ? background_ : NamedColors::At(NamedColors::White);
    DrawingStyle &style = window_->Style();
    deviceForeground_ = device->DeviceColor(foreground, style.colorTable);
    deviceBackground_ = device->DeviceColor(background, style.colorTable);
    // The style takes the new colours before the clear, so the window is not cleared with those of
    // an earlier picture.
    style.background = deviceBackground_;
    style.color = deviceForeground_;
    window_->ClearBackground();
}

bool View::Redraw() {
    PrepareWindow();
    changed_ = 0;
    return false;
}

void View::Close() {
    // The members are reset before the window is closed, so a call back into the view during the
    // closing finds no window, and a second Close has nothing left to close.
    GraphicsWindow *window = window_;
    window_ = nullptr;
    shownConsole_ = nullptr;
    if (window)
        window->Close();
}

void View::Save(File &stream) {
    ViewBase::Save(stream);
    // The record after the base part is 9 bytes: foreground, then background, each as red, green,
    // blue and gray, then the mode. Restore reads them in the same order. The window rectangle is
    // not saved.
    const Color *colors[2] = {&foreground_, &background_};
    for (const Color *color : colors) {
        const std::uint8_t bytes[4] = {color->red, color->green, color->blue, color->gray};
        stream.Write(bytes, 4);
    }
    stream.WriteU8(colorOn_);
}

void View::Restore(File &stream) {
    ViewBase::Restore(stream);
    Color *colors[2] = {&foreground_, &background_};
    for (Color *color : colors) {
        std::uint8_t bytes[4];
        stream.Read(bytes, 4);
        *color = {bytes[0], bytes[1], bytes[2], bytes[3]};
    }
    // The restored fields are assigned without MarkChanged, so they report no change. The byte is
    // kept as read, and any non-zero value counts as on.
    colorOn_ = stream.ReadU8();
}
