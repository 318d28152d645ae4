/*
 * Connects the MDI interface to the kernel's command input and to the main window title. Lines
 * issued by windows go into the registry's queue through PostCommand and come out through HasLine
 * and PopLine, which cope with a registry that does not exist. WaitKey and PollKey run message
 * loops of their own, so windows go on being served while the caller looks for a key.
 */
#include "gui/managers/AppGuiManager.h"

#include "gui/console/ConsoleWindow.h"
#include "gui/windows/EventTranslation.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/app/Kernel.h"
#include "kernel/app/MainWindowTitle.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/commands/Command.h"
#include "kernel/core/String.h"
#include "platform/ui/Display.h"

namespace {

constexpr std::uint32_t CommandWindowStyle = 0x7A32;
constexpr std::int32_t CommandWindowLines = 50;

bool Dropped(std::uint32_t message) {
    return message == ui::WM_CHAR || message == ui::WM_LBUTTONDOWN || message == ui::WM_LBUTTONDBLCLK ||
           message == ui::WM_RBUTTONDOWN || message == ui::WM_RBUTTONDBLCLK;
}

// Xlib lets no program go on once its display is gone: the kernel ends the run with code 1.
void DisplayLost() { Kernel::Instance()->Exit(1); }

void ShowTitle(const String &text) {
    if (GuiManager *manager = GuiManager::Current())
        manager->Desktop()->SetTitle(MainFrameWindow(), text.Text());
}

} // namespace

void AppGuiManager::Initialise(int argc, char **argv) {
    if (!ui::ProgramDesktop())
        return;
    // Set before the base call, which creates the windows, so that a display lost during start-up
    // also ends the run through DisplayLost.
    ui::SetConnectionLostHandler(DisplayLost);
    MdiGuiManager::Initialise(argc, argv);
}

void AppGuiManager::Start() {
    MdiGuiManager::Start();
    // The base start may return without making this manager current; the title handler is then
    // left alone.
    if (GuiManager::Current() == this)
        SetMainWindowTitleHandler(ShowTitle);
}

void AppGuiManager::Stop() {
    // Must come before the base Stop, which clears the current manager: afterwards this test would
    // fail and the handler would stay set.
    if (GuiManager::Current() == this)
        SetMainWindowTitleHandler(nullptr);
    MdiGuiManager::Stop();
}

void AppGuiManager::CreateCommandWindow() {
    Window *client = ClientWindow();
    auto *delegate = dynamic_cast<NativeWindow *>(client);
    if (!delegate || !ProgramConsole())
        return;
    client->ClearBackground();
    const String title = String(ProgramName()).Append(" Command Window");
    DeviceRect rect = client->GetClientRect();
    // Moves the top down by three quarters of the height: a client area from 0 to 800 gives a top
    // of 600.
    rect.top += (rect.bottom - rect.top) * 3 / 4;
    auto *window = new CommandWindow(CommandWindowStyle, *ProgramConsole());
    window->Create(client, delegate, title, CommandWindowLines, &rect);
    window->Show();
    window->SetFocus();
}

std::unique_ptr<WindowRegistry> AppGuiManager::NewRegistry() {
    // Lines() casts to this type without a check, so an override must return this class or one
    // derived from it.
    return std::make_unique<AppWindowRegistry>(*this);
}

void AppGuiManager::PostCommand(const String &line, std::uint8_t flag) {
    if (Lines())
        Lines()->PostLine(line, flag);
}

void AppGuiManager::PostCommandWords(const char *w1, const char *w2, const char *w3, const char *w4,
                                     const char *w5, const char *w6, const char *w7, const char *w8,
                                     const char *w9) {
    PostCommand(JoinWords(w1, w2, w3, w4, w5, w6, w7, w8, w9), 0);
}

bool AppGuiManager::HasLine() const { return Lines() && Lines()->HasLine(); }

String AppGuiManager::PopLine(std::uint8_t *flag) {
    if (!Lines()) {
        if (flag)
            *flag = 0;
        return String();
    }
    return Lines()->PopLine(flag);
}

std::int32_t AppGuiManager::WaitKey() {
    ui::Desktop &desktop = *Desktop();
    ui::Message message;
    for (;;) {
        if (!desktop.GetMessage(message) || message.message == WM_POSTEDQUIT)
            EndProgram();
        desktop.TranslateMessage(message);
        if (message.message == ui::WM_KEYDOWN)
            return DecodeKey(desktop, std::uint32_t(message.wParam));
        desktop.DispatchMessage(message);
    }
}

bool AppGuiManager::PollKey(std::uint32_t virtualKey) {
    ui::Desktop &desktop = *Desktop();
    ui::Message message;
    bool found = false;
    // Messages are first looked at without being removed, which leaves the wanted key press in the
    // queue. With presses of 66 and 65 waiting, PollKey(65) removes and dispatches the first, then
    // returns true with the second still queued.
    while (!found && desktop.PeekMessage(message, 0, 0, 0, ui::PM_NOREMOVE)) {
        if (message.message == ui::WM_QUIT || message.message == WM_POSTEDQUIT)
            EndProgram();
        found = message.message == ui::WM_KEYDOWN && (virtualKey == 0 || message.wParam == virtualKey);
        if (found)
            break;
        // Takes off the message just looked at; without this the loop would see it again.
        desktop.PeekMessage(message, 0, 0, 0, ui::PM_REMOVE);
        if (!Dropped(message.message)) {
            desktop.TranslateMessage(message);
            desktop.DispatchMessage(message);
        }
    }
    // Runs on both outcomes, since a key found early ends the loop with paints possibly still
    // waiting.
    PumpPaint();
    return found;
}
