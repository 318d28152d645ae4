/*
 * Runs the desktop side of the program: it attaches to a desktop and a frame window, starts and
 * stops window handling, pumps messages, and places the frame on command. Attach must come first
 * and with a desktop, since NextEvent and PumpPaint use it unchecked; Start, the event loop and
 * Stop follow. The current manager and the system's colours and font are static, so all managers
 * share them.
 */
#include "gui/GuiManager.h"

#include "kernel/app/Kernel.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>

namespace {

const Keyword FramewinKeyword("framewin", "Library Set Commands");

// Returns a reference to the pointer, so Start, Stop and the destructor can assign through it.
GuiManager *&CurrentManager() {
    static GuiManager *current = nullptr;
    return current;
}

// Until Start fills them in, the three colours are white.
struct SystemLook {
    Color window{255, 255, 255, 0};
    Color text{255, 255, 255, 0};
    Color workspace{255, 255, 255, 0};
    FontSpec font;
};

SystemLook &Look() {
    static SystemLook look;
    return look;
}

Color FromSystem(int index) {
    const gdi::ColorRef ref = ui::SysColor(index);
    // The lowest byte is red, then green, then blue: 0x00336699 gives red 153, green 102 and blue
    // 51.
    return {std::uint8_t(ref & 0xFF), std::uint8_t((ref >> 8) & 0xFF), std::uint8_t((ref >> 16) & 0xFF), 0};
}

double Fraction(double value) { return std::clamp(value, 0.0, 1.0); }

} // namespace

GuiManager::~GuiManager() {
    // Only the current manager clears the pointer, so destroying another one leaves the active one
    // registered.
    if (CurrentManager() == this)
        CurrentManager() = nullptr;
}

GuiManager *GuiManager::Current() { return CurrentManager(); }

const Color &GuiManager::WindowColor() { return Look().window; }
const Color &GuiManager::WindowTextColor() { return Look().text; }
const Color &GuiManager::WorkspaceColor() { return Look().workspace; }
const FontSpec &GuiManager::SystemFont() { return Look().font; }

void GuiManager::Attach(ui::Desktop *desktop, ui::WindowId frame) {
    desktop_ = desktop;
    frame_ = frame;
    // A null desktop drops the registry, which turns Start and Stop into no-ops.
    registry_ = desktop ? NewRegistry(*desktop) : nullptr;
}

std::unique_ptr<WindowRegistry> GuiManager::NewRegistry(ui::Desktop &desktop) {
    return std::make_unique<WindowRegistry>(desktop);
}

void GuiManager::Start() {
    if (!registry_ || registry_->Started())
        return;
    registry_->SetStarted(true);
    CurrentManager() = this;
    // The look is filled in before PumpPaint, so whatever paints there already gets the system's
    // colours.
    Look().font = FontSpec(0, 0, 3, 0);
    Look().font.face = String("System");
    Look().window = FromSystem(ui::COLOR_WINDOW);
    Look().text = FromSystem(ui::COLOR_WINDOWTEXT);
    Look().workspace = FromSystem(ui::COLOR_APPWORKSPACE);
    PumpPaint();
}

void GuiManager::Stop() {
    if (!registry_)
        return;
    // Posted before the loop below, which drains the queue and needs the quit message to end.
    desktop_->PostQuitMessage(0);
    if (registry_->Started()) {
        registry_->SetStarted(false);
        ui::Message message;
        while (desktop_->GetMessage(message)) {
            desktop_->TranslateMessage(message);
            desktop_->DispatchMessage(message);
        }
    }
    if (CurrentManager() == this)
        CurrentManager() = nullptr;
}

Event GuiManager::NextEvent() {
    Event event;
    ui::Message message;
    // Both forms of quitting become EventQuit. Other messages are dispatched here, and the event
    // returned keeps its default type.
    if (!desktop_->GetMessage(message) || message.message == WM_POSTEDQUIT) {
        event.type = EventQuit;
        return event;
    }
    desktop_->TranslateMessage(message);
    desktop_->DispatchMessage(message);
    return event;
}

void GuiManager::EventLoop() {
    // The try encloses the whole loop, so a TVRExcept from a handler shows its message and then
    // ends the loop.
    try {
        while (NextEvent().type != EventQuit) {
        }
    } catch (const TVRExcept &) {
        ui::ShowMessageBox(*desktop_, frame_, LastErrorText(), "Error!", ui::MB_ICONERROR);
    }
}

void GuiManager::PumpPaint() {
    ui::Message message;
    // Looks without removing, so GetMessage is called only when a paint message is waiting.
    // Messages of other kinds stay queued.
    while (desktop_->PeekMessage(message, 0, ui::WM_PAINT, ui::WM_PAINT, ui::PM_NOREMOVE)) {
        if (!desktop_->GetMessage(message, 0, ui::WM_PAINT, ui::WM_PAINT) || message.message == WM_POSTEDQUIT)
            EndProgram();
        desktop_->TranslateMessage(message);
        desktop_->DispatchMessage(message);
    }
}

void GuiManager::EndProgram() { Kernel::Instance()->Exit(0); }

int GuiManager::SetCommand(Command &command, InputStack &, Console &) {
    static const Message *const words[] = {&FramewinKeyword, nullptr};
    int which = 0;
    if (const int code = command.MatchKeywordList(words, &which))
        return code;
    PlaceFrame(command);
    return ReadOk;
}

// "size" w h and "position" x y in fractions of the desktop, in any order; another token ends them.
// Without a frame the words are read and nothing moves.
void GuiManager::PlaceFrame(Command &command) {
    // Without a desktop a unit rectangle stands in, so the divisions below have a divisor of 1.
    const gdi::Rect screen = desktop_ ? desktop_->DesktopRect() : gdi::Rect{0, 0, 1, 1};
    const double width = screen.right - screen.left;
    const double height = screen.bottom - screen.top;
    gdi::Rect rect;
    if (frame_)
        desktop_->GetWindowRect(frame_, rect);
    // Starts from the frame's present place, so a word that is not given keeps its value. On a
    // 1600 by 900 desktop, size 0.5 0.5 gives 800 by 450.
    double x = (rect.left - screen.left) / width;
    double y = (rect.top - screen.top) / height;
    double w = (rect.right - rect.left) / width;
    double h = (rect.bottom - rect.top) / height;
    int which = 0;
    while (command.HasMore() && command.MatchKeywords("size position", &which) == ReadOk) {
        double &first = which == 1 ? w : x;
        double &second = which == 1 ? h : y;
        first = Fraction(command.Real());
        second = Fraction(command.Real());
    }
    if (frame_)
        desktop_->MoveWindow(frame_, screen.left + std::int32_t(x * width),
                             screen.top + std::int32_t(y * height), std::int32_t(w * width),
                             std::int32_t(h * height));
}
