/*
 * Creates the frame and the MDI client, runs the message loops and carries posted events.
 * Initialise creates the windows, starts the manager and then opens the command window; Shutdown
 * saves the frame's placement and stops. The registry exists only once CreateWindows has found a
 * display, and Desktop() and Frame() give null and 0 until then, which is how many methods come to
 * do nothing without one. PostEvent keeps the event in posted_ and sends its number in a native
 * message, by which TakePostedEvent collects it.
 */
#include "gui/managers/WindowManager.h"

#include "graph/ScreenDevice.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/frames/FramePlacement.h"
#include "gui/frames/FrameWindow.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/NativeWindow.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/app/Kernel.h"
#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/Display.h"
#include "platform/ui/MdiClient.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>

namespace {

const Keyword FramewinKeyword("framewin", "Library Set Commands");
constexpr std::uint32_t ClassStyle = ui::CS_VREDRAW | ui::CS_HREDRAW | ui::CS_DBLCLKS;

BasicWindowManager *&StartedManager() {
    static BasicWindowManager *started = nullptr;
    return started;
}

double Fraction(double value) { return std::clamp(value, 0.0, 1.0); }

void Register(ui::Desktop &desktop, const ui::WindowClass &windowClass) {
    if (!desktop.RegisterClass(windowClass))
        throw WinExcept(desktop.LastError(), __LINE__, "gui/Mgrobj");
}

// Once per desktop: the windows' class, the frame's and the MDI client's (a copy of the layer's
// chaining to it).
void RegisterClasses(ui::Desktop &desktop) {
    // The windows' own class stands for the whole set: once it is registered, the rest is taken as
    // done.
    ui::WindowClass existing;
    if (desktop.GetClassInfo(OwnWindowClass, existing))
        return;
    Register(desktop, {OwnWindowClass, ClassStyle, WindowProc, std::nullopt});
    Register(desktop, {FrameClass, ClassStyle, FrameProc, ui::SysColor(ui::COLOR_BACKGROUND)});
    ui::WindowClass client;
    if (!desktop.GetClassInfo(ui::MdiClientClass, client))
        throw WinExcept(desktop.LastError(), __LINE__, "gui/Mgrobj");
    // Keeps the system's procedure before the copy's is replaced below; CreateWindows chains the
    // client to it.
    SetSystemClientProc(client.proc);
    client.name = ClientClass;
    client.proc = ClientProc;
    client.background.reset();
    Register(desktop, client);
}

} // namespace

BasicWindowManager::~BasicWindowManager() {
    // The manager owns the client window.
    delete client_;
    client_ = nullptr;
    if (StartedManager() == this)
        StartedManager() = nullptr;
}

BasicWindowManager *BasicWindowManager::Started() { return StartedManager(); }

std::unique_ptr<WindowRegistry> BasicWindowManager::NewRegistry() {
    return std::make_unique<WindowRegistry>(*this);
}

Window *BasicWindowManager::NewClientWindow() { return new Window(0, KindMdiClient); }

void BasicWindowManager::Start() { StartedManager() = this; }

void BasicWindowManager::Stop() {
    if (StartedManager() == this)
        StartedManager() = nullptr;
}

// Gated on the registry, so a display alone does not count until the windows have been made.
ui::Desktop *WindowManager::Desktop() const { return registry_ ? Layer() : nullptr; }

ui::WindowId WindowManager::Frame() const { return registry_ ? MainFrameWindow() : 0; }

void WindowManager::Initialise(int argc, char **argv) {
    if (!ui::ProgramDesktop())
        return;
    if (ScreenDevice *screen = ScreenWindow())
        screen->Processor().Initialise(argc, argv);
    // The order matters: Start needs the registry and client made here, and the command window
    // needs a started client.
    CreateWindows();
    Start();
    CreateCommandWindow();
}

int WindowManager::Shutdown() {
    // Comes before Stop, while the interface is still up and the frame can be measured.
    SaveFramePlacementOrWarn(ProgramConsole());
    Stop();
    return 0;
}

void WindowManager::CreateWindows() {
    ui::Desktop *desktop = Layer();
    if (!desktop)
        return;
    // The classes must be known to the desktop before windows of those classes are created.
    RegisterClasses(*desktop);
    client_ = NewClientWindow();
    client_->Create(nullptr, nullptr);
    client_->Handle()->SetChained(SystemClientProc());
    if (ScreenDevice *screen = ScreenWindow())
        screen->AddChild(*client_);
    registry_ = NewRegistry();
    SetMainFrameWindow(registry_->CreateFrame());
    // Comes last because the native MDI client's id is read after the registry has created the
    // frame. Until then the client object has no native window bound to it here.
    client_->Handle()->Bind(MdiClientWindow());
}

Window *WindowManager::NewClientWindow() { return new NativeWindow(50, KindMdiClient); }

std::unique_ptr<WindowRegistry> WindowManager::NewRegistry() {
    return std::make_unique<PlainWindowRegistry>(*this);
}

void WindowManager::Start() {
    BasicWindowManager::Start();
    // The manager counts as started even without windows. The rest runs once until the next Stop,
    // and the flag is set before the work so that a nested Start returns here.
    if (!registry_ || registry_->Started())
        return;
    registry_->SetStarted(true);
    // Must precede the client's settings, which read the values it loads.
    SetSystemLook();
    if (client_) {
        client_->SetFont(GuiManager::SystemFont());
        client_->SetBackground(GuiManager::WorkspaceColor());
        client_->SetColor(GuiManager::WindowTextColor());
    }
    PumpPaint();
}

void WindowManager::Stop() {
    ui::Desktop *desktop = Desktop();
    if (desktop) {
        // Posted first so that the loop below can end: GetMessage hands out what was queued
        // earlier and returns false at the quit.
        desktop->PostQuitMessage(0);
        if (registry_->Started()) {
            // Cleared before the loop, so a Stop reached from a handler does not start a second
            // drain.
            registry_->SetStarted(false);
            ui::Message message;
            while (desktop->GetMessage(message)) {
                desktop->TranslateMessage(message);
                desktop->DispatchMessage(message);
            }
            // Asks for the first child anew on each pass, relying on a deleted child to leave the
            // client's list. The client is tested again as well, since ForgetWindow may have
            // cleared it.
            while (client_ && client_->FirstChild())
                delete client_->FirstChild();
        }
    }
    BasicWindowManager::Stop();
}

void WindowManager::ForgetWindow(Window *window) {
    if (window == client_)
        client_ = nullptr;
    if (auto *plain = dynamic_cast<PlainWindowRegistry *>(registry_.get()))
        plain->Forget(window);
    // Drops events still on their way to this window. Their native messages may yet arrive, but
    // TakePostedEvent then finds no entry, so the dead pointer is not handed out.
    std::erase_if(posted_, [window](const auto &entry) { return entry.second.target == window; });
}

std::int32_t WindowManager::HandleEvent(Event event) { return client_ ? client_->HandleEvent(event) : 0; }
std::int32_t WindowManager::OnWindowEvent(Event event) { return client_ ? client_->OnWindowEvent(event) : 0; }
std::int32_t WindowManager::OnMessage(Event event) { return client_ ? client_->OnMessage(event) : 0; }

void WindowManager::PostEvent(Window *target, Event event) {
    ui::Desktop *desktop = Desktop();
    if (!desktop || !target || !target->Hwnd())
        return;
    // A quit carries no data, so it has a message of its own and needs no entry in posted_.
    if (event.type == EventQuit) {
        desktop->PostMessage(target->Hwnd(), WM_POSTEDQUIT, 0, 0);
        return;
    }
    const std::uintptr_t key = ++lastPosted_;
    // Stored before the message goes out, so that the entry exists when it is delivered; a failed
    // post removes it again.
    posted_[key] = {target, event};
    if (!desktop->PostMessage(target->Hwnd(), WM_POSTEDEVENT, 0, ui::LParam(key)))
        posted_.erase(key);
}

std::optional<WindowManager::PostedEvent> WindowManager::TakePostedEvent(std::uintptr_t key) {
    const auto found = posted_.find(key);
    if (found == posted_.end())
        return std::nullopt;
    // Copied before the erase destroys the entry. An event can be taken once; asking again with
    // the same number gives nothing.
    const PostedEvent posted = found->second;
    posted_.erase(found);
    return posted;
}

void WindowManager::RefreshPointer() {
    ui::Desktop *desktop = Desktop();
    if (!desktop || !client_)
        return;
    gdi::Point point = desktop->GetCursorPos();
    // Without a native client window the point stays in screen coordinates.
    if (client_->Hwnd())
        desktop->ScreenToClient(client_->Hwnd(), point);
    Event event;
    event.type = EventMouseMove;
    event.value1 = point.x;
    event.value2 = point.y;
    // Handed straight to the client, not posted, so the effect is complete when this returns.
    HandleEvent(event);
}

void WindowManager::SetFocusTo(NativeWindow *window) {
    if (window)
        window->SetFocus();
}

void WindowManager::SetPointerShape(int shape) {
    if (ui::Desktop *desktop = Desktop())
        desktop->SetCursorShape(shape);
}

void WindowManager::ValidateWindow(Window *window) {
    if (Desktop() && window && window->Hwnd())
        Desktop()->ValidateRect(window->Hwnd(), nullptr);
}

void WindowManager::PushCapture(Window *window) {
    // Capture is kept by the plain registry and its descendants; with another kind of registry, or
    // none, this does nothing.
    if (auto *plain = dynamic_cast<PlainWindowRegistry *>(registry_.get()))
        plain->PushCapture(window);
}

void WindowManager::PopCapture(Window *window) {
    if (auto *plain = dynamic_cast<PlainWindowRegistry *>(registry_.get()))
        plain->PopCapture(window);
}

Event WindowManager::NextEvent() {
    Event event;
    ui::Desktop *desktop = Desktop();
    ui::Message message;
    // No display, the system's quit and a posted quit all come out as EventQuit, so EventLoop ends
    // at once where there is no display.
    if (!desktop || !desktop->GetMessage(message) || message.message == WM_POSTEDQUIT) {
        event.type = EventQuit;
        return event;
    }
    desktop->TranslateMessage(message);
    desktop->DispatchMessage(message);
    // The event goes back empty, as the dispatch has already handled the message; EventLoop just
    // compares its type with EventQuit.
    return event;
}

void WindowManager::EventLoop() {
    // The try surrounds the whole loop, so an exception shows its text and ends the loop; it does
    // not go on with the next message.
    try {
        while (NextEvent().type != EventQuit) {
        }
    } catch (const TVRExcept &) {
        ui::ShowMessageBox(*Desktop(), Frame(), LastErrorText(), "Error!", ui::MB_ICONERROR);
    }
}

void WindowManager::PumpPaint() {
    ui::Desktop *desktop = Desktop();
    if (!desktop)
        return;
    ui::Message message;
    // The filter lets only paint messages through, leaving other input queued in its order. The
    // peek shows that one is waiting, so the GetMessage below need not block.
    while (desktop->PeekMessage(message, 0, ui::WM_PAINT, ui::WM_PAINT, ui::PM_NOREMOVE)) {
        if (!desktop->GetMessage(message, 0, ui::WM_PAINT, ui::WM_PAINT) || message.message == WM_POSTEDQUIT)
            EndProgram();
        desktop->TranslateMessage(message);
        desktop->DispatchMessage(message);
    }
}

Window *WindowManager::FocusWindow() {
    ui::Desktop *desktop = Desktop();
    const ui::WindowId focus = desktop ? desktop->GetFocus() : 0;
    // A non-zero focus implies a desktop, and Desktop() gives one only when the registry exists,
    // so registry_ may be used here.
    return focus ? registry_->Lookup(focus) : nullptr;
}

void WindowManager::EndProgram() { Kernel::Instance()->Exit(0); }

int WindowManager::SetCommand(Command &command, InputStack &, Console &) {
    static const Message *const words[] = {&FramewinKeyword, nullptr};
    int which = 0;
    // The list ends with a null. A non-zero code means no match and goes back to the caller before
    // anything is placed.
    if (const int code = command.MatchKeywordList(words, &which))
        return code;
    PlaceFrame(command);
    return ReadOk;
}

// "size" w h and "position" x y in fractions of the desktop, in any order; another token ends them.
// Without a frame the words are read and nothing moves.
void WindowManager::PlaceFrame(Command &command) {
    ui::Desktop *desktop = Desktop();
    const ui::WindowId frame = Frame();
    // The unit rectangle keeps width and height at 1 without a display, so the divisions below
    // stay defined.
    const gdi::Rect screen = desktop ? desktop->DesktopRect() : gdi::Rect{0, 0, 1, 1};
    const double width = screen.right - screen.left;
    const double height = screen.bottom - screen.top;
    gdi::Rect rect;
    if (frame)
        desktop->GetWindowRect(frame, rect);
    // The present placement is the default for whichever word is not given. A frame from 480 to
    // 1440 on a desktop 1920 wide has x 0.25 and w 0.5.
    double x = (rect.left - screen.left) / width;
    double y = (rect.top - screen.top) / height;
    double w = (rect.right - rect.left) / width;
    double h = (rect.bottom - rect.top) / height;
    int which = 0;
    while (command.HasMore() && command.MatchKeywords("size position", &which) == ReadOk) {
        // Match 1 is "size" and fills w and h; the other match is "position" and fills x and y. A
        // repeated word overwrites the earlier values.
        double &first = which == 1 ? w : x;
        double &second = which == 1 ? h : y;
        // Values outside 0 to 1 are pulled to the nearer end, so 1.5 counts as 1.
        first = Fraction(command.Real());
        second = Fraction(command.Real());
    }
    // Fractions become pixels again, cut to whole numbers: a size of 0.5 0.5 on a 1920 by 1080
    // desktop gives 960 by 540. The desktop's own origin is added to the position only.
    if (frame)
        desktop->MoveWindow(frame, screen.left + std::int32_t(x * width),
                            screen.top + std::int32_t(y * height), std::int32_t(w * width),
                            std::int32_t(h * height));
}
