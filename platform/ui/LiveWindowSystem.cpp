/*
 * Connects the device interfaces to a desktop of the window layer: window queries, modal dialogs,
 * the event queue and the mouse cursor all end in calls on the same desktop. Windows are handed
 * out as cached views that hold only an id and ask the layer afresh on each query. Events make a
 * round trip: Take removes a message and keeps it whole, the caller gets a reduced event with a
 * tag, and Dispatch uses that tag to deliver the kept message. Cursor changes go through one
 * display count and one stored shape.
 */
#include "platform/ui/LiveWindowSystem.h"

#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintDialog.h"

namespace ui {
namespace {
// Shapes without a case share code 0, which is also the shape a new system starts with.
int ShapeCode(win::CursorShape shape) {
    switch (shape) {
    case win::CursorShape::Cross:
        return 1;
    case win::CursorShape::SizeAll:
        return 2;
    case win::CursorShape::Wait:
        return 5;
    case win::CursorShape::SizeWE:
        return 7;
    case win::CursorShape::SizeNS:
        return 8;
    case win::CursorShape::SizeNWSE:
        return 9;
    case win::CursorShape::SizeNESW:
        return 10;
    case win::CursorShape::IBeam:
        return 11;
    default:
        return 0;
    }
}
} // namespace

gdi::Rect WindowView::OuterRect() const {
    gdi::Rect rect;
    system_.Layer().GetWindowRect(window_, rect);
    return rect;
}

gdi::Rect WindowView::ClientRect() const {
    gdi::Rect rect;
    system_.Layer().GetClientRect(window_, rect);
    return rect;
}

win::NativeWindow *WindowView::Parent() const { return system_.View(system_.Layer().Parent(window_)); }

// The id comparison alone would still hold after the frame is destroyed, so the layer is also
// asked whether the window exists.
bool WindowView::IsFrame() const { return window_ == system_.Frame() && system_.Layer().IsWindow(window_); }

bool WindowView::IsVisible() const { return system_.Layer().IsWindowVisible(window_); }

gdi::DeviceContext *WindowView::AcquireDC() { return system_.Layer().GetWindowDC(window_); }

bool WindowView::ReleaseDC(gdi::DeviceContext *dc) { return system_.Layer().ReleaseDC(window_, dc); }

// Moves the desktop's rectangle to the origin and keeps its size: {100, 50, 1124, 818} becomes {0,
// 0, 1024, 768}.
gdi::Rect LiveWindowSystem::Screen::ClientRect() const {
    const gdi::Rect outer = desktop_.DesktopRect();
    return {0, 0, outer.right - outer.left, outer.bottom - outer.top};
}

LiveWindowSystem::LiveWindowSystem(ui::Desktop &desktop) : desktop_(desktop), screen_(desktop) {}

// Creates the view on first request without asking whether the window exists. Later requests for
// the id give the same pointer, so views can be compared by address.
win::NativeWindow *LiveWindowSystem::View(WindowId window) {
    if (!window)
        return nullptr;
    auto &view = views_[window];
    if (!view)
        view = std::make_unique<WindowView>(*this, window);
    return view.get();
}

int LiveWindowSystem::MessageBox(const char *text, const char *caption, unsigned style) {
    return ShowMessageBox(desktop_, desktop_.IsWindow(frame_) ? frame_ : 0, text ? text : "",
                          caption ? caption : "", style);
}

// An owner that is null, the screen or a window already gone falls back to the frame, and a frame
// that is gone falls back to 0. Any answer but IDOK counts as cancel.
int LiveWindowSystem::PrintDialog(win::NativeWindow *owner) {
    const auto *view = dynamic_cast<const WindowView *>(owner);
    const WindowId window = view && desktop_.IsWindow(view->Id()) ? view->Id() : frame_;
    return RunPrintDialog(desktop_, desktop_.IsWindow(window) ? window : 0) == IDOK ? win::PrintDialogOk
                                                                                    : win::PrintDialogCancel;
}

// A message without a case still yields an event with its window set and the default kind, so the
// caller can pass it on to Dispatch.
win::Event LiveWindowSystem::ToEvent(const Message &message) {
    win::Event event;
    event.window = View(message.window);
    switch (message.message) {
    case WM_KEYDOWN:
        event.kind = win::EventKind::KeyDown;
        event.key = std::uint32_t(message.wParam);
        break;
    case WM_CHAR:
        event.kind = win::EventKind::Char;
        event.key = std::uint32_t(message.wParam);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
        // Indexed by the distance from WM_LBUTTONDOWN: the left double click is 2, the right press
        // 3 and the right double click 5. Entries 1 and 4 are the button releases, which have no
        // case here and only fill the gaps.
        static constexpr win::EventKind Buttons[] = {
            win::EventKind::LeftButtonDown,  win::EventKind::Other, win::EventKind::LeftButtonDoubleClick,
            win::EventKind::RightButtonDown, win::EventKind::Other, win::EventKind::RightButtonDoubleClick};
        event.kind = Buttons[message.message - WM_LBUTTONDOWN];
        event.point = UnpackPoint(message.lParam);
        break;
    }
    case WM_QUIT:
        event.kind = win::EventKind::Quit;
        break;
    default:
        break;
    }
    return event;
}

// Reads into a local message, so peeking between Take and Dispatch leaves the message awaiting
// delivery untouched.
bool LiveWindowSystem::Peek(win::Event &event) {
    Message message;
    if (!desktop_.PeekMessage(message, 0, 0, 0, PM_NOREMOVE))
        return false;
    event = ToEvent(message);
    return true;
}

// Taking again before a Dispatch replaces the kept message. If the first event got tag 1, the
// second gets 2, and only the second can then be dispatched.
bool LiveWindowSystem::Take(win::Event &event) {
    if (!desktop_.PeekMessage(taken_, 0, 0, 0, PM_REMOVE))
        return false;
    event = ToEvent(taken_);
    event.tag = ++takenTag_;
    return true;
}

void LiveWindowSystem::Dispatch(const win::Event &event) {
    if (event.tag != takenTag_ || !takenTag_)
        return;
    // Cleared before delivery, so dispatching the same event again straight away does nothing.
    takenTag_ = 0;
    desktop_.TranslateMessage(taken_);
    desktop_.DispatchMessage(taken_);
}

// Show and Hide are counted: after two calls of Hide it takes two of Show to bring the cursor
// back. The count starts at 0, which is visible.
void LiveWindowSystem::Show() {
    ++displayCount_;
    ApplyCursor();
}

void LiveWindowSystem::Hide() {
    --displayCount_;
    ApplyCursor();
}

void LiveWindowSystem::SetShape(win::CursorShape shape) {
    // The shape is stored even while the cursor is hidden and appears with the Show that brings
    // the count back to 0.
    shape_ = ShapeCode(shape);
    ApplyCursor();
}

void LiveWindowSystem::ApplyCursor() { desktop_.SetCursorShape(displayCount_ < 0 ? HiddenCursor : shape_); }

} // namespace ui
