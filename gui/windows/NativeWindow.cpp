/*
 * Joins the program's window objects to native windows. HandleMessage has the registry translate a
 * native message and hands the event to OnWindowEvent, which passes it to the window's handler or,
 * without one, to OnMessage; what these leave over can go back to the native procedure through
 * DefaultProcessing. HandleEvent is a second way in, which first routes mouse and paint events to
 * child windows. Keyboard focus may be handed on to a delegate window. The manager, the registry
 * and the native handle can each be absent, so the code tests for them before use.
 */
#include "gui/windows/NativeWindow.h"

#include "graph/area/Region.h"
#include "graph/devices/GraphicsDevice.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/Labels.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsPress(std::int32_t type) { return type == EventButtonDown || type == EventDoubleClick; }
// Relies on the four mouse types being numbered in a row, 3 to 6.
bool IsMouse(std::int32_t type) { return type >= EventMouseMove && type <= EventDoubleClick; }

DeviceRect EventRect(const Event &event) { return {event.value1, event.value3, event.value2, event.value4}; }

// Rectangles that do not meet give an inverted result, for which the callers test with IsEmpty: 0
// to 10 and 20 to 30 give left 20, right 10.
DeviceRect Overlap(const DeviceRect &a, const DeviceRect &b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Stores the edges in the order that EventRect reads: left, right, top, bottom.
Event RectEvent(std::int32_t type, const DeviceRect &r) {
    Event event;
    event.type = type;
    event.value1 = r.left;
    event.value2 = r.right;
    event.value3 = r.top;
    event.value4 = r.bottom;
    return event;
}

// The cast holds because NewHandle makes a NativeHandle; a window without a handle gives null.
NativeHandle *PeerOf(const NativeWindow &window) { return static_cast<NativeHandle *>(window.Handle()); }

WindowRegistry *CurrentRegistry() {
    GuiManager *manager = GuiManager::Current();
    return manager ? manager->Registry() : nullptr;
}

} // namespace

// The style only gives the starting values: SetFocusable and SetErase later change these flags and
// leave the style alone.
NativeHandle::NativeHandle(NativeWindow &window) : WindowHandle(window), native_(window) {
    focusable = (window.WindowStyle() & StyleFocusable) != 0;
    erase = (window.WindowStyle() & StyleErase) != 0;
}

ui::LResult NativeHandle::HandleMessage(std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    switch (message) {
    case ui::WM_DESTROY: {
        // The native window owns its object; the messages that follow must not reach it again.
        const ui::WindowId hwnd = Hwnd();
        // Read before Unbind, since the message still has to be passed on with the old window and
        // procedure. The object is deleted last, and after that only the local result is used.
        const ui::WindowProc chained = Chained();
        Unbind();
        const ui::LResult result = PassOn(chained, hwnd, message, wParam, lParam);
        delete &native_;
        return result;
    }
    // While the user drags or sizes a window, paints of deferrable windows are collected as damage
    // in OnWindowEvent instead of being drawn.
    case ui::WM_ENTERSIZEMOVE:
    case ui::WM_EXITSIZEMOVE:
        if (WindowRegistry *registry = CurrentRegistry())
            registry->SetDeferPaint(message == ui::WM_ENTERSIZEMOVE);
        return DefaultProc(message, wParam, lParam);
    case WM_POSTEDEVENT: {
        // lParam is a key to look up, not a pointer. A key for which the manager has no event is
        // ignored, and the event goes to its recorded target, which need not be this window.
        GuiManager *manager = GuiManager::Current();
        if (const auto posted = manager ? manager->TakePostedEvent(std::uintptr_t(lParam)) : std::nullopt)
            posted->target->OnWindowEvent(posted->event);
        return 0;
    }
    default:
        break;
    }
    Event event;
    event.wParam = wParam;
    event.lParam = lParam;
    event.message = message;
    WindowRegistry *registry = CurrentRegistry();
    if (!registry || !registry->Translate(native_, event))
        return DefaultProc(message, wParam, lParam);
    const std::int32_t result = native_.OnWindowEvent(event);
    // A nonzero answer agrees to the close, which the default procedure then carries out; 0 keeps
    // the window open.
    if (event.type == EventCloseRequest && result != 0 && Hwnd())
        return DefaultProc(message, wParam, lParam);
    return result;
}

NativeWindow::NativeWindow(std::uint32_t style, std::uint8_t kind, EventHandler handler)
    : Window(style, kind), handler_(handler) {}

// Any derived part is already gone here, so the event reaches the handler or this class's own
// OnMessage, not an override.
NativeWindow::~NativeWindow() {
    Event event;
    event.type = EventDestroying;
    OnWindowEvent(event);
}

WindowHandle *NativeWindow::NewHandle() { return new NativeHandle(*this); }

// EventCreated comes last, so that its receiver finds the handle, the focus delegate and the
// default colours in place.
void NativeWindow::Create(Window *parent, const DeviceRect *rect, NativeWindow *focusDelegate) {
    Window::Create(parent, rect);
    NativeHandle *peer = PeerOf(*this);
    peer->erase = (WindowStyle() & StyleErase) != 0;
    peer->focusable = (WindowStyle() & StyleFocusable) != 0;
    focusDelegate_ = focusDelegate;
    if (DrawingStyle &style = Style(); style.device) {
        style.background = style.device->DeviceColor(GuiManager::WindowColor(), style.colorTable);
        style.color = style.device->DeviceColor(GuiManager::WindowTextColor(), style.colorTable);
    }
    Event event;
    event.type = EventCreated;
    OnWindowEvent(event);
}

// Climbs to the ancestor that sits directly in the MDI client. A window outside any MDI client
// ends the climb without a parent, and nothing is sent.
void NativeWindow::ActivateMdiChild() {
    Window *child = this;
    while (child->ParentWindow() && child->ParentWindow()->Kind() != KindMdiClient)
        child = child->ParentWindow();
    Window *client = child->ParentWindow();
    if (client && client->Hwnd() && child->Hwnd())
        Layer()->SendMessage(client->Hwnd(), ui::WM_MDIACTIVATE, child->Hwnd(), 0);
}

NativeWindow *NativeWindow::SetFocus() {
    GuiManager *manager = GuiManager::Current();
    // Taken before the focus moves, because this is the window the caller gets back. A focusable
    // window takes the focus itself, otherwise its delegate does; with neither, nothing changes
    // and no MDI child is activated.
    NativeWindow *before = manager ? dynamic_cast<NativeWindow *>(manager->FocusWindow()) : nullptr;
    if (IsFocusable()) {
        if (Hwnd())
            Layer()->SetFocus(Hwnd());
    } else if (focusDelegate_) {
        focusDelegate_->SetFocus();
    } else {
        return before;
    }
    ActivateMdiChild();
    return before;
}

void NativeWindow::Hide() {
    ui::Desktop *desktop = Layer();
    const ui::WindowId hwnd = Hwnd();
    if (!hwnd)
        return;
    const ui::WindowId client = desktop->Parent(hwnd);
    // Only the active MDI child needs a successor, which is activated before this one disappears.
    if (client && client == MdiClientWindow() &&
        ui::WindowId(desktop->SendMessage(client, ui::WM_MDIGETACTIVE, 0, 0)) == hwnd) {
        const std::vector<ui::WindowId> siblings = desktop->Children(client);
        const auto self = std::find(siblings.begin(), siblings.end(), hwnd);
        auto visible = [&](ui::WindowId w) { return w != hwnd && desktop->IsWindowVisible(w); };
        // Searches from this window to the end, then from the start: of A, B, C, D, hiding C tries
        // D, A, B. A second search without a match returns self, which the test before the
        // activation rules out.
        auto next = std::find_if(self, siblings.end(), visible);
        if (next == siblings.end())
            next = std::find_if(siblings.begin(), self, visible);
        if (next != siblings.end() && next != self)
            desktop->SendMessage(client, ui::WM_MDIACTIVATE, *next, 0);
    }
    desktop->ShowWindow(hwnd, ui::SW_HIDE);
}

void NativeWindow::Show() { Window::Show(); }

// Works from the parent inwards, so the window is raised after the windows that hold it. Only a
// window whose handle has the raise flag moves itself.
void NativeWindow::BringToTop() {
    if (Window *parent = ParentWindow())
        parent->BringToTop();
    if (Handle() && Handle()->RaiseFlag())
        Raise();
}

void NativeWindow::Raise() {
    if (Hwnd())
        Layer()->BringToTop(Hwnd());
}

void NativeWindow::SendToBack() { Window::SendToBack(); }

String NativeWindow::Title() { return title_; }

void NativeWindow::SetTitle(const String &title) { title_ = title; }

// Mouse events descend through the children, converted to each child's coordinates on the way. A
// press brings every window it passes to the top, but only the one with no child under the point
// takes the focus. Paint events are split among the children; other types go straight to
// OnWindowEvent.
std::int32_t NativeWindow::HandleEvent(Event event) {
    if (IsMouse(event.type)) {
        if (IsPress(event.type))
            BringToTop();
        if (Window *child = ChildAt({event.value1, event.value2})) {
            const DevicePoint point = child->MapPoint({event.value1, event.value2}, *this);
            event.value1 = point.x;
            event.value2 = point.y;
            return child->HandleEvent(event);
        }
        if (IsPress(event.type))
            SetFocus();
        return OnWindowEvent(event);
    }
    if (event.type != EventPaint)
        return OnWindowEvent(event);
    const DeviceRect update = EventRect(event);
    // Tracks what the children leave uncovered. It only decides whether this window paints at all:
    // its own erase and paint still carry the whole update rectangle.
    Region rest(GetClientRect());
    rest.Intersect(update);
    if (rest.IsEmpty())
        return 1;
    GuiManager *manager = GuiManager::Current();
    for (Window *child = FirstChild(); manager && child; child = child->NextSibling()) {
        const DeviceRect outer = child->GetWindowRect();
        const DeviceRect part = Overlap(outer, update);
        if (!child->Hwnd() || !child->IsVisible() || part.IsEmpty())
            continue;
        // The part is shifted into the child's coordinates: an update from 0 to 100 over a child
        // from 40 to 80 reaches it as 0 to 40. Being posted, it arrives after this window's own
        // erase and paint, which would otherwise cover the child.
        manager->PostEvent(child, RectEvent(EventPaint, {part.left - outer.left, part.top - outer.top,
                                                         part.right - outer.left, part.bottom - outer.top}));
        rest.Subtract(part);
        if (rest.IsEmpty()) {
            // The children paint it all: nothing of this window's update is left to paint.
            Validate();
            return 1;
        }
    }
    // The background has to be cleared before the paint event draws on it.
    Event erase = RectEvent(EventErase, update);
    OnWindowEvent(erase);
    return OnWindowEvent(event);
}

// The common gate for events: it handles focus and stacking on a press, sets deferred paints
// aside, and then calls the handler. A handler replaces OnMessage entirely, including its default
// processing.
std::int32_t NativeWindow::OnWindowEvent(Event event) {
    WindowHandle *peer = Handle();
    const ui::WindowProc chained = peer ? peer->Chained() : nullptr;
    // A window with a native control procedure behind it is left to that procedure, which deals
    // with presses itself.
    if ((!chained || chained == ui::DefWindowProc) && IsPress(event.type)) {
        if (IsFocusable())
            SetFocus();
        BringToTop();
    }
    WindowRegistry *registry = CurrentRegistry();
    if (event.type == EventPaint && registry && registry->IsDeferringPaint() && peer &&
        PeerOf(*this)->deferrable) {
        // BeginPaint and EndPaint mark the area as painted, so the system does not keep asking for
        // it; the registry holds the rectangle as damage meanwhile.
        ui::PaintInfo info;
        Layer()->BeginPaint(Hwnd(), info);
        registry->AddDamage(this, {info.paint.left, info.paint.top, info.paint.right, info.paint.bottom});
        Layer()->EndPaint(Hwnd(), info);
        return 0;
    }
    return handler_ ? handler_(event, *this) : OnMessage(event);
}

void NativeWindow::Erase(const Event &event) {
    if (!PeerOf(*this) || !PeerOf(*this)->erase)
        return;
    // A native erase message brings its device context in wParam. An erase event made by
    // HandleEvent has 0 there and clears through the window's own drawing instead.
    if (auto *dc = reinterpret_cast<gdi::DeviceContext *>(event.wParam)) {
        gdi::Rect client;
        Layer()->GetClientRect(Hwnd(), client);
        dc->FillRect(client, {false, Style().background});
    } else {
        ClearBackground();
    }
}

// The behaviour of a window without a handler. Erase returns 1 to report the background as done,
// and a close request returns 1 to agree; the other events end in DefaultProcessing, even after
// something was done for them here.
std::int32_t NativeWindow::OnMessage(Event event) {
    GuiManager *manager = GuiManager::Current();
    switch (event.type) {
    case EventMouseMove:
        if (manager)
            manager->SetPointerShape(0);
        break;
    case EventErase:
        Erase(event);
        return 1;
    case EventFocusGained:
        if (!IsFocusable() && manager)
            manager->SetFocusTo(focusDelegate_);
        break;
    case EventKeyDown:
    case EventKeyUp:
    case EventCharacter:
        // The delegate gets a copy without the native message and lParam, while the original still
        // goes on to this window's default processing. An event with neither a key code nor flags
        // is not forwarded.
        if (focusDelegate_ && (event.value1 || event.value2)) {
            Event copy = event;
            copy.lParam = 0;
            copy.message = 0;
            focusDelegate_->OnWindowEvent(copy);
        }
        break;
    case EventCloseRequest:
        return 1;
    default:
        break;
    }
    return DefaultProcessing(event);
}

// Gives the event's raw message to the chained procedure, or to DefWindowProc without one. An
// event for which the registry names no native window gives 0.
std::int32_t NativeWindow::DefaultProcessing(const Event &event) {
    WindowRegistry *registry = CurrentRegistry();
    const ui::WindowId hwnd = registry ? registry->EventWindow(event, this) : 0;
    if (!hwnd)
        return 0;
    const ui::WindowProc chained = Handle() ? Handle()->Chained() : nullptr;
    return std::int32_t(
        (chained ? chained : ui::DefWindowProc)(hwnd, event.message, event.wParam, event.lParam));
}

// A label with no "~", or with its first one at the very end, is drawn as it stands.
void NativeWindow::DrawLabel(DevicePoint point, const String &text, DrawingStyle *style) {
    const char *all = text.Text();
    const char *tilde = std::strchr(all, '~');
    if (!tilde || !tilde[1]) {
        Text(point, text, style);
        return;
    }
    GraphicsDevice *device = Prepare(style);
    // The underline runs between two text widths: for "Sa~ve" from the width of "Sa" to that of
    // "Sav", which puts it under the v.
    const String before(std::string(all, tilde).c_str());
    const String upTo(std::string(all, tilde).append(1, tilde[1]).c_str());
    const std::int32_t from = device ? device->TextExtent(before) : 0;
    const std::int32_t to = device ? device->TextExtent(upTo) : 0;
    Text(point, StripTilde(text), style);
    DrawingStyle &used = style ? *style : Style();
    // The style may be the window's own, so its line settings are put back after the underline is
    // drawn with default ones.
    const LineStyle pattern = used.lineStyle;
    const std::int32_t width = used.lineWidth;
    used.lineStyle = LineStyle();
    used.lineWidth = 0;
    const std::int32_t y = point.y + used.metrics.ascent + 1;
    DrawLine({point.x + from, y}, {point.x + to, y}, &used);
    used.lineStyle = pattern;
    used.lineWidth = width;
}

// Goes down through the visible native children that overlap the client area, since invalidating a
// window does not by itself reach them here. The erase flag decides whether the background is
// cleared too.
void NativeWindow::Invalidate() {
    if (!Hwnd())
        return;
    Layer()->InvalidateRect(Hwnd(), nullptr, PeerOf(*this)->erase);
    const DeviceRect client = GetClientRect();
    for (Window *child = FirstChild(); child; child = child->NextSibling())
        if (auto *native = dynamic_cast<NativeWindow *>(child);
            native && native->IsVisible() && !Overlap(child->GetWindowRect(), client).IsEmpty())
            native->Invalidate();
}

// Unlike Invalidate, this leaves the background and the children alone, and UpdateWindow has the
// paint done at once instead of when the queue gets to it.
void NativeWindow::Redraw() {
    if (!Hwnd())
        return;
    Layer()->InvalidateRect(Hwnd(), nullptr, false);
    Layer()->UpdateWindow(Hwnd());
}

void NativeWindow::Validate() {
    if (Hwnd())
        Layer()->ValidateRect(Hwnd(), nullptr);
}

// The flag lives on the handle, so a window without one is not focusable, and SetFocusable has no
// effect on it.
bool NativeWindow::IsFocusable() const { return PeerOf(*this) && PeerOf(*this)->focusable; }

void NativeWindow::SetFocusable(bool on) {
    if (NativeHandle *peer = PeerOf(*this))
        peer->focusable = on;
}

void NativeWindow::SetErase(bool on) {
    if (NativeHandle *peer = PeerOf(*this))
        peer->erase = on;
}

// Looks at this window's own native focus only: it is false while the focus is with the delegate.
bool NativeWindow::HasFocus() const { return Hwnd() && Layer()->GetFocus() == Hwnd(); }

// The window passed in is the one that changes: its focus requests and forwarded keys then come to
// this window.
void NativeWindow::TakeFocusFor(NativeWindow *window) {
    if (window)
        window->focusDelegate_ = this;
}

// Clears whatever delegate the given window has, even if it is not this one.
void NativeWindow::DropFocusDelegate(NativeWindow *window) {
    if (window)
        window->focusDelegate_ = nullptr;
}
