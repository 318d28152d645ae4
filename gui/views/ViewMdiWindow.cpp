/*
 * Ties a view to its MDI child window. Notifications from the view retitle or repaint the window,
 * moves of the frame go back into the view as fractions, and paint messages make the view draw.
 * Keys go to the menu first, then to the window and the view. Either side may close first, so
 * view_ is set to null before the other side is told, and a null view_ means that the window is on
 * its way out.
 */
#include "gui/views/ViewMdiWindow.h"

#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/TitleWindow.h"
#include "graph/views/GraphicsView.h"
#include "graph/views/ModelView.h"
#include "gui/console/ConsoleWindow.h"
#include "gui/frames/ChildFrame.h"
#include "gui/managers/GuiManager.h"
#include "gui/views/ViewMenu.h"
#include "gui/windows/PaintScope.h"
#include "kernel/app/ProgramIdentity.h"
#include "kernel/console/Console.h"

#include <utility>

namespace {

constexpr std::uint32_t ViewWindowStyle = 0x7A32;
constexpr std::uint8_t KindViewWindow = 9;
constexpr std::uint8_t KindPane = 2;
constexpr std::int32_t EscapeKey = 27;
// Data handed back by the notifiers: KeyTag renews the title, ChangeTag repaints.
enum Tag : std::int32_t { KeyTag = 0, ChangeTag = 1 };

// The frame of a view window hands its moves and sizes to the window.
class ViewChildFrame : public MenuChildFrame {
public:
    using MenuChildFrame::MenuChildFrame;

    // The place is recorded first, then the frame handles the message as usual. The cast skips a
    // frame whose content is not a view window.
    std::int32_t OnMessage(Event event) override {
        if (auto *content = dynamic_cast<ViewMdiWindow *>(Content()))
            content->TrackFrame(event);
        return MenuChildFrame::OnMessage(event);
    }
};

} // namespace

ViewMdiWindow::ViewMdiWindow(View *view) : MenuWindow(ViewWindowStyle, KindViewWindow), view_(view) {}

// The view drops its window, which is already going, so its close does nothing more.
ViewMdiWindow::~ViewMdiWindow() {
    if (View *view = std::exchange(view_, nullptr))
        view->Close();
}

String ViewMdiWindow::TitleText() const { return String("View ") + view_->Key().Text(); }

// The native window is made before the subscriptions, so a notification finds something to retitle
// or invalidate. A caption, title or job title that changes repaints the window just as a change
// of the view does.
void ViewMdiWindow::Create() {
    GuiManager *manager = GuiManager::Current();
    Window *client = manager ? manager->ClientWindow() : nullptr;
    MenuWindow::Create(client, dynamic_cast<NativeWindow *>(client), TitleText(), nullptr);
    view_->KeyNotifier().Subscribe(listener_, KeyTag);
    view_->ChangeNotifier().Subscribe(listener_, ChangeTag);
    if (auto *graphics = dynamic_cast<GraphicsView *>(view_)) {
        if (graphics->Caption())
            graphics->Caption()->VisibilityNotifier().Subscribe(listener_, ChangeTag);
        if (graphics->Title())
            graphics->Title()->VisibilityNotifier().Subscribe(listener_, ChangeTag);
    }
    SubscribeJobTitle(listener_, ChangeTag);
    if (auto *peer = dynamic_cast<NativeHandle *>(Handle()))
        peer->deferrable = 1;
}

ChildFrame *ViewMdiWindow::NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                                         std::uint32_t style) {
    return MakeFrame<ViewChildFrame>(parent, focusDelegate, title, style);
}

// The menu works on the same view and does not go through this window.
MenuHandler *ViewMdiWindow::NewMenuHandler() { return new ViewMenu(view_); }

void ViewMdiWindow::Open(Console &, bool) {
    GuiManager *manager = GuiManager::Current();
    Window *client = manager ? manager->ClientWindow() : nullptr;
    // The stored place is in fractions of the client area, so the view is given the area's present
    // size in pixels with it. Without a client the window is shown where it is.
    if (view_ && client) {
        const DeviceRect area = client->GetClientRect();
        view_->PlaceWindow(view_->WindowRect(), {area.right - area.left, area.bottom - area.top});
    }
    Show();
    BringToTop();
    if (manager)
        manager->PumpPaint();
}

// Clearing view_ first keeps the destructor from closing the view again. The object is gone after
// the delete, so it must have been made with new and callers must not use it afterwards.
void ViewMdiWindow::Close() {
    if (view_) {
        view_ = nullptr;
        delete this;
    }
}

// Notifications that arrive once the view is let go are ignored, since both branches use it.
void ViewMdiWindow::OnViewNotify(std::int32_t tag) {
    if (!view_)
        return;
    if (tag == KeyTag) {
        SetInnerTitle(TitleText());
    } else if (tag == ChangeTag) {
        Invalidate();
        if (auto *graphics = dynamic_cast<GraphicsView *>(view_))
            graphics->LayoutSubWindows();
    }
}

// Divides the frame's edges by the client's size, so the place survives a resize of the main
// window. In a client of 1000 by 800, a frame from (100, 80) to (600, 480) is stored as 0.1, 0.1,
// 0.6, 0.6.
void ViewMdiWindow::TrackFrame(const Event &event) {
    if ((event.type != EventMoved && event.type != EventResized) || !view_ || !Frame())
        return;
    Window *client = Frame()->ParentWindow();
    if (!client)
        return;
    const DeviceRect rect = Frame()->GetWindowRect();
    const DeviceSize size = client->GetSize();
    // A client without area would make the divisions below fail, so the last stored place is kept.
    if (size.width <= 0 || size.height <= 0)
        return;
    const float w = float(size.width), h = float(size.height);
    const View::Rect fractions = {float(rect.left) / w, float(rect.top) / h, float(rect.right) / w,
                                  float(rect.bottom) / h};
    view_->SetWindowRect(fractions);
}

bool ViewMdiWindow::Redrawing() const {
    auto *model = dynamic_cast<ModelView *>(view_);
    return model && model->Drawing();
}

void ViewMdiWindow::FocusTerminal() {
    Console *console = view_ ? view_->ShownConsole() : nullptr;
    // Only the windowed terminal has a window, and it is the command window.
    auto *terminal = console ? static_cast<ConsoleWindow *>(console->TerminalWindow()) : nullptr;
    if (!terminal)
        return;
    terminal->BringToTop();
    terminal->SetFocus();
}

// Enter and Q lead to the command window and need no repaint. Other keys are the view's, and its
// answer says whether to paint again.
bool ViewMdiWindow::HandleKey(std::int32_t key) {
    if (key == 13 || key == 'Q' || key == 'q') {
        FocusTerminal();
        return false;
    }
    return view_ && view_->HandleKey(key);
}

// The view is drawn over all the panes at once, so they are validated with the window.
std::int32_t ViewMdiWindow::OnPaint() {
    PaintScope paint(Hwnd());
    for (Window *child = FirstChild(); child; child = child->NextSibling())
        if (auto *pane = dynamic_cast<NativeWindow *>(child); pane && child->Kind() == KindPane)
            pane->Validate();
    // Validated before drawing, so that an Invalidate made during or after Redraw still brings a
    // new paint message.
    Validate();
    // When Redraw returns true the view is to be painted again. A key waiting at the console is
    // handled first and repaints if HandleKey says so; with no key waiting, the window is
    // invalidated at once.
    if (!view_ || !view_->Redraw())
        return 0;
    Console *console = view_->ShownConsole();
    if (console && console->KeyPressed(0)) {
        if (HandleKey(console->GetKey()))
            Invalidate();
    } else {
        Invalidate();
    }
    return 0;
}

std::int32_t ViewMdiWindow::OnMessage(Event event) {
    switch (event.type) {
    case EventKeyDown:
        if (event.value1 == EscapeKey) {
            // Escape is swallowed while the model is drawing, so the view is not closed under its
            // own drawing.
            if (Redrawing() || !view_)
                return 0;
            // The terminal is found through view_, so it gets the focus before the view closes.
            // After the close no member is touched, as the window may be gone.
            FocusTerminal();
            view_->Close();
            return 1;
        }
        // Menu accelerators win over the keys of the window and the view.
        if (Handler() && Handler()->HandleKey(event.value1))
            return 0;
        if (HandleKey(event.value1)) {
            Invalidate();
            return 0;
        }
        return NativeWindow::OnMessage(event);
    case EventResized:
        // The sub-windows are laid out again if the view has a window; the cast also copes with a
        // view_ that is null.
        if (auto *graphics = dynamic_cast<GraphicsView *>(view_); graphics && graphics->Window())
            graphics->LayoutSubWindows();
        return NativeWindow::OnMessage(event);
    case EventPaint:
        return OnPaint();
    case EventCloseRequest:
        // The same guard as for Escape: 0 is the answer while a drawing is under way.
        return Redrawing() ? 0 : 1;
    default:
        return NativeWindow::OnMessage(event);
    }
}
