// The desktop's message queue, dispatch and input routing.
#include "platform/ui/Desktop.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/controls/ControlMessages.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace ui {
namespace {
// Turns host events into window messages and delivers them. PumpHost reads events, HandleKey and
// HandleMouse choose a target and post input to queue_, and GetMessage or PeekMessage takes
// messages out through Lookup for DispatchMessage to hand to the window's procedure. SendMessage
// skips the queue and calls the procedure directly. The modifiers, key states and pointer position
// change when an event is read from the host, not when its message is taken, so they can be ahead
// of the message being handled.
constexpr std::uint32_t DoubleClickMs = 500;
// How often drawing in open contexts is shown while the queue is only looked at.
constexpr std::uint32_t PresentInterval = 40;
// Allowed distance on each axis, inclusive: a second press 4 away still pairs, 5 away does not.
constexpr std::int32_t DoubleClickSlack = 4;

// A range of 0 to 0 means no filter; otherwise both ends are included.
bool InRange(std::uint32_t message, std::uint32_t first, std::uint32_t last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

WParam MouseKeys(std::uint32_t modifiers) {
    return ((modifiers & ButtonLeft) ? MK_LBUTTON : 0) | ((modifiers & ButtonRight) ? MK_RBUTTON : 0) |
           ((modifiers & ButtonMiddle) ? MK_MBUTTON : 0) | ((modifiers & ModShift) ? MK_SHIFT : 0) |
           ((modifiers & ModControl) ? MK_CONTROL : 0);
}
} // namespace

// Forwards to the current desktop so that window procedures can call it without holding one;
// without a desktop the answer is 0.
LResult DefWindowProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop *desktop = Desktop::Current();
    return desktop ? desktop->DefaultProc(window, message, wParam, lParam) : 0;
}

LResult Desktop::Call(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    const WindowRecord *record = tree_.Find(window);
    if (!record)
        return 0;
    // A window without a procedure of its own gets the default handling directly.
    return record->proc ? record->proc(window, message, wParam, lParam)
                        : DefaultProc(window, message, wParam, lParam);
}

// Runs the procedure before returning, so callers must expect handlers to change or destroy
// windows during the call.
LResult Desktop::SendMessage(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    if (!Live(window))
        return 0;
    return Call(window, message, wParam, lParam);
}

bool Desktop::PostMessage(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    // Window 0 is accepted and queues a message that belongs to no window, while a nonzero id must
    // be live.
    if (window && !Live(window))
        return false;
    // The final 0 is the character, so a key press posted this way yields no WM_CHAR in
    // TranslateMessage.
    queue_.Post({window, message, wParam, lParam, TickCount(), pointer_, 0});
    return true;
}

void Desktop::PostQuitMessage(int code) { queue_.PostQuit(code); }

bool Desktop::SetTimer(WindowId window, std::uintptr_t id, std::uint32_t ms) {
    if (!Live(window))
        return false;
    queue_.SetTimer(window, id, ms, TickCount());
    return true;
}

bool Desktop::KillTimer(WindowId window, std::uintptr_t id) { return queue_.KillTimer(window, id); }

bool Desktop::Matches(const Message &message, WindowId filter, std::uint32_t first,
                      std::uint32_t last) const {
    // A window filter also lets through messages for the windows below it.
    if (filter && message.window != filter && !tree_.IsDescendant(message.window, filter))
        return false;
    return InRange(message.message, first, last);
}

WindowId Desktop::NextToPaint(WindowId filter) const {
    for (WindowId top : tree_.TopLevels())
        if (const WindowId found = PaintIn(top, filter))
            return found;
    return 0;
}

// Parents before children; hidden windows and everything below them wait.
WindowId Desktop::PaintIn(WindowId window, WindowId filter) const {
    const WindowRecord *record = tree_.Find(window);
    if (!record->visible || record->show == ShowMinimised)
        return 0;
    // A window outside the filter is passed over, but its children are still searched, since the
    // filtered window may lie below it.
    if (!IsEmpty(record->update) && (!filter || window == filter || tree_.IsDescendant(window, filter)))
        return window;
    for (WindowId child : record->children)
        if (const WindowId found = PaintIn(child, filter))
            return found;
    return 0;
}

// Both pumps use a timeout of 0, so this does not wait for an event. False means that posted
// messages, quit, painting and timers had nothing that fits the filter.
bool Desktop::PeekMessage(Message &out, WindowId filter, std::uint32_t first, std::uint32_t last,
                          bool remove) {
    // Taking answers what a look without removing has just seen: the host is read first only when
    // looking, and when taking finds nothing.
    if (!remove)
        PumpHost(0);
    if (Lookup(out, filter, first, last, remove))
        return true;
    if (!remove)
        return false;
    PumpHost(0);
    return Lookup(out, filter, first, last, remove);
}

// The order of the steps is the priority: posted messages and input, then quit, then painting,
// then timers. A timer is looked at when nothing before it matched.
bool Desktop::Lookup(Message &out, WindowId filter, std::uint32_t first, std::uint32_t last, bool remove) {
    const auto matches = [&](const Message &m) { return Matches(m, filter, first, last); };
    if (auto posted = queue_.TakePosted(matches, remove)) {
        out = *posted;
        return true;
    }
    // Quit ignores the message range but is held back while a window filter is set.
    if (!filter && queue_.QuitPending()) {
        out = queue_.TakeQuit(remove);
        return true;
    }
    if (InRange(WM_PAINT, first, last))
        if (const WindowId window = NextToPaint(filter)) {
            // WM_PAINT is made up here from the update area and is not stored, so remove has no
            // effect on it. It comes back until BeginPaint or ValidateRect empties the area, and
            // timers wait meanwhile.
            out = {window, WM_PAINT, 0, 0, TickCount(), pointer_, 0};
            return true;
        }
    if (auto timer = queue_.TakeDueTimer(matches, TickCount(), remove)) {
        out = *timer;
        return true;
    }
    return false;
}

bool Desktop::GetMessage(Message &out, WindowId filter, std::uint32_t first, std::uint32_t last) {
    while (!PeekMessage(out, filter, first, last, PM_REMOVE)) {
        const auto untilTimer = queue_.UntilNextTimer(TickCount());
        // Waits no longer than the next timer needs: with one due in 120 ms the timeout is 120,
        // and with none set it is -1. Whatever ends the wait, the loop looks again.
        PumpHost(untilTimer ? int(*untilTimer) : -1);
    }
    // False for WM_QUIT is what ends a usual message loop.
    return out.message != WM_QUIT;
}

bool Desktop::TranslateMessage(const Message &message) {
    // HandleKey stores a character for key presses but not for releases. Presses with Alt arrive
    // as WM_SYSKEYDOWN and produce nothing here.
    if (message.message != WM_KEYDOWN || !message.character)
        return false;
    // Posted ahead of the waiting messages, so that the character follows its key press and not
    // later input.
    queue_.PostFirst(
        {message.window, WM_CHAR, message.character, message.lParam, message.time, message.point, 0});
    return true;
}

LResult Desktop::DispatchMessage(const Message &message) {
    // The window may have been destroyed after the message was queued.
    if (!tree_.Find(message.window))
        return 0;
    // Menu actions are handled by the desktop itself and do not reach the window's procedure under
    // this message.
    if (message.message == WM_MENUACTION) {
        MenuAction(message.window, message.wParam, message.lParam);
        return 0;
    }
    return Call(message.window, message.message, message.wParam, message.lParam);
}

// Handles what a procedure passes on, and everything for windows without one. Messages not listed
// answer 0.
LResult Desktop::DefaultProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    WindowRecord *record = Live(window);
    if (!record)
        return 0;
    switch (message) {
    case WM_SETTEXT:
        SetTitle(window, lParam ? reinterpret_cast<const char *>(lParam) : "");
        return 1;
    case WM_GETTEXT: {
        // wparam: the buffer's size, its end marker included.
        if (!wParam || !lParam)
            return 0;
        // One byte is kept for the end marker: for the title "Editor" and a size of 4, min(6, 3)
        // copies "Edi" and returns 3. The check above rejects size 0, which would wrap around in
        // the subtraction.
        const std::size_t length = std::min<std::size_t>(record->title.size(), wParam - 1);
        record->title.copy(reinterpret_cast<char *>(lParam), length);
        reinterpret_cast<char *>(lParam)[length] = '\0';
        return LResult(length);
    }
    case WM_GETTEXTLENGTH:
        return LResult(record->title.size());
    case WM_CLOSE:
        // A procedure that wants to keep its window open must handle WM_CLOSE without passing it
        // on.
        DestroyWindow(window);
        return 0;
    case WM_ERASEBKGND:
        // The context travels as an integer in wParam, and senders cast to gdi::DeviceContext
        // first so that this cast gets the same pointer type. Answering 1 tells BeginPaint the
        // background is done; 0 leaves it to the painter.
        if (auto *dc = reinterpret_cast<gdi::DeviceContext *>(wParam); dc && record->windowClass.background) {
            dc->FillRect(tree_.ClientRect(window), {false, *record->windowClass.background});
            return 1;
        }
        return 0;
    case WM_PAINT: {
        PaintInfo info;
        // Even with nothing to draw, this pair empties the update area; without it the same window
        // would be picked for WM_PAINT again and again.
        BeginPaint(window, info);
        EndPaint(window, info);
        return 0;
    }
    default:
        return 0;
    }
}

void Desktop::PumpHost(int timeoutMs) {
    // A context a device keeps open would show its drawing only at its release: it is shown before
    // the layer waits, and while the queue is only looked at, a few times a second.
    const std::uint32_t now = TickCount();
    // The unsigned difference stays right when the tick count wraps. With the last showing at
    // 1000, a look at 1030 shows nothing and one at 1040 does.
    if (timeoutMs != 0 || now - presented_ >= PresentInterval) {
        presented_ = now;
        for (const auto &dc : dcs_)
            Present(*dc);
    }
    HostEvent event;
    // Just the first read may wait. After one event the timeout drops to 0, so the rest of the
    // backlog is drained without blocking.
    bool waited = timeoutMs == 0;
    while (host_->NextEvent(event, waited ? 0 : timeoutMs)) {
        waited = true;
        HandleHostEvent(event);
    }
    CheckHost();
}

// Null when no top-level has this host window, which callers must check for before using the
// result.
WindowRecord *Desktop::TopLevelOfHost(HostWindow host) {
    for (WindowId top : tree_.TopLevels())
        if (WindowRecord *record = tree_.Find(top); record->host == host)
            return record;
    return nullptr;
}

void Desktop::HandleHostEvent(const HostEvent &event) {
    switch (event.kind) {
    case HostEvent::Kind::KeyDown:
    case HostEvent::Kind::KeyUp:
        HandleKey(event);
        break;
    case HostEvent::Kind::ButtonDown:
    case HostEvent::Kind::ButtonUp:
    case HostEvent::Kind::Motion:
        HandleMouse(event);
        break;
    // The request is posted, not carried out, so the window's own procedure decides what WM_CLOSE
    // does.
    case HostEvent::Kind::Close:
        // A disabled top-level (under a modal box) is not closed.
        if (const WindowRecord *top = TopLevelOfHost(event.window); top && top->enabled)
            queue_.PostInput({top->id, WM_CLOSE, 0, 0, event.time, pointer_, 0});
        break;
    // The lost area is shown again from the backing image, and the window is not asked to repaint.
    case HostEvent::Kind::Exposed:
        if (const WindowRecord *top = TopLevelOfHost(event.window))
            PresentArea(top->id, {event.point.x, event.point.y, event.point.x + event.width,
                                  event.point.y + event.height});
        break;
    case HostEvent::Kind::Configure:
        HandleConfigure(event);
        break;
    }
}

void Desktop::HandleConfigure(const HostEvent &event) {
    const WindowRecord *top = TopLevelOfHost(event.window);
    if (!top)
        return;
    const gdi::Rect rect{event.point.x, event.point.y, event.point.x + event.width,
                         event.point.y + event.height};
    const gdi::Rect &old = top->rect;
    // An event that reports the rectangle already recorded ends here and moves nothing.
    if (rect.left != old.left || rect.top != old.top || rect.right != old.right || rect.bottom != old.bottom)
        MoveWindow(top->id, rect.left, rect.top, event.width, event.height);
}

void Desktop::HandleKey(const HostEvent &event) {
    const bool down = event.kind == HostEvent::Kind::KeyDown;
    // Modifiers and key state are recorded before anything can return, so GetKeyState stays right
    // for keys that a menu takes or that have no target.
    modifiers_ = event.modifiers;
    const std::uint32_t vk = VirtualKey(event.keysym);
    if (!vk)
        return;
    keysDown_[vk] = down;
    if (MenuKey(event, vk))
        return;
    // Without a focus window, the key goes to the top-level whose host window received it.
    WindowId target = focus_;
    if (!target)
        if (const WindowRecord *top = TopLevelOfHost(event.window))
            target = top->id;
    if (!target || !EnabledChain(target))
        return;
    const bool system = event.modifiers & ModAlt;
    // Bit 0 is a repeat count of 1, bits 16 to 23 hold the scan code, bit 29 marks Alt, and a
    // release sets bits 30 and 31. Scan code 0x1E gives 0x001E0001 when pressed and 0xC01E0001
    // when released.
    LParam lParam = LParam(1 | ((event.scanCode & 0xFF) << 16) | (system ? 1u << 29 : 0));
    if (!down)
        lParam |= LParam(3u << 30);
    const std::uint32_t message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    queue_.PostInput({target, message, vk, lParam, event.time, pointer_, down ? event.character : 0});
}

// A disabled window blocks input to everything below it, so the whole line of parents is checked.
bool Desktop::EnabledChain(WindowId window) const {
    for (const WindowRecord *r = tree_.Find(window); r; r = tree_.Find(r->parent))
        if (!r->enabled)
            return false;
    return true;
}

// Chooses the message and keeps the record of the last press. The target must exist, since its
// class style is read without a check.
std::uint32_t Desktop::MouseMessage(const HostEvent &event, WindowId target, gdi::Point point) {
    static constexpr std::uint32_t Downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr std::uint32_t Ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    static constexpr std::uint32_t Doubles[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
    if (event.kind == HostEvent::Kind::Motion)
        return WM_MOUSEMOVE;
    // The tables run left, right, middle; button 1 is left, 2 is right and other numbers count as
    // middle.
    const int index = event.button == 1 ? 0 : event.button == 2 ? 1 : 2;
    if (event.kind == HostEvent::Kind::ButtonUp)
        return Ups[index];
    const bool doubleClick = (tree_.Find(target)->windowClass.style & CS_DBLCLKS) &&
                             lastClick_.window == target && lastClick_.button == event.button &&
                             event.time - lastClick_.time <= DoubleClickMs &&
                             std::abs(point.x - lastClick_.point.x) <= DoubleClickSlack &&
                             std::abs(point.y - lastClick_.point.y) <= DoubleClickSlack;
    // A double click clears the record, so a third press starts a new pair. Presses on one spot at
    // 1000, 1300 and 1500 ms give down, double click, down.
    lastClick_ = doubleClick ? Click{} : Click{target, event.button, event.time, point};
    return doubleClick ? Doubles[index] : Downs[index];
}

void Desktop::HandleMouse(const HostEvent &event) {
    modifiers_ = event.modifiers;
    // Button states come from the event's modifiers, so a release that was missed is corrected by
    // the next mouse event.
    keysDown_[VK_LBUTTON] = event.modifiers & ButtonLeft;
    keysDown_[VK_RBUTTON] = event.modifiers & ButtonRight;
    keysDown_[VK_MBUTTON] = event.modifiers & ButtonMiddle;
    const WindowRecord *top = TopLevelOfHost(event.window);
    if (!top)
        return;
    // The event's point is relative to the host window; adding the top-level's corner gives screen
    // coordinates.
    pointer_ = {top->rect.left + event.point.x, top->rect.top + event.point.y};
    if (event.kind == HostEvent::Kind::ButtonDown && MenuPress(*top, event.point))
        return;
    // While a frame is being dragged it takes all mouse events, until the left button is released.
    if (drag_.window) {
        if (event.kind == HostEvent::Kind::Motion)
            DragFrame(pointer_);
        else if (event.kind == HostEvent::Kind::ButtonUp && event.button == 1)
            EndFrameDrag();
        return;
    }
    WindowId target = capture_;
    gdi::Point point;
    // A capturing window gets the event wherever the pointer is, so its point may be negative or
    // beyond its client area. Neither the hit test nor the enabled check applies.
    if (target) {
        point = {top->rect.left + event.point.x, top->rect.top + event.point.y};
        ScreenToClient(target, point);
    } else {
        target = tree_.WindowAt(top->id, event.point);
        if (!target)
            return;
        // From image to client coordinates: with the origin at (20, 50), an event at (25, 58)
        // becomes (5, 8).
        const gdi::Point origin = tree_.ImageOrigin(target);
        point = {event.point.x - origin.x, event.point.y - origin.y};
        const gdi::Rect client = tree_.ClientRect(target);
        if (!EnabledChain(target))
            return;
        // Outside the client area the pointer is on the frame, where a left press is acted on and
        // other events are dropped.
        if (point.x < 0 || point.y < 0 || point.x >= client.right || point.y >= client.bottom) {
            if (event.kind == HostEvent::Kind::ButtonDown && event.button == 1)
                PressFrame(target, pointer_);
            return;
        }
    }
    // A press in a top-level that does not hold the focus brings it there. Menu popups are left
    // out, so using a menu does not take the focus from the window it serves.
    if (event.kind == HostEvent::Kind::ButtonDown && !tree_.IsDescendant(focus_, top->id) && !capture_ &&
        top->windowClass.name != MenuPopupClass)
        SetFocus(top->id);
    // SetFocus runs window procedures, which may have destroyed the target, and MouseMessage needs
    // its record.
    if (!tree_.Find(target))
        return;
    const std::uint32_t message = MouseMessage(event, target, point);
    // lParam carries the client point, while the message's own point is in screen coordinates.
    queue_.PostInput({target,
                      message,
                      MouseKeys(event.modifiers),
                      PackPoint(point),
                      event.time,
                      {top->rect.left + event.point.x, top->rect.top + event.point.y},
                      0});
}

// Returns the previous focus window, or 0 if the new one is not live. Passing 0 takes the focus
// away from all windows.
WindowId Desktop::SetFocus(WindowId window) {
    if (window && !Live(window))
        return 0;
    const WindowId old = focus_;
    if (window == old)
        return old;
    // Sent before focus_ changes, so the old window still counts as focused while it handles the
    // loss.
    if (old)
        SendMessage(old, WM_KILLFOCUS, window, 0);
    focus_ = window;
    if (window) {
        if (const WindowRecord *top = tree_.Find(tree_.TopLevelOf(window)); top && top->visible) {
            host_->Focus(top->host);
            CheckHost();
        }
        SendMessage(window, WM_SETFOCUS, old, 0);
    }
    return old;
}

bool Desktop::EnableWindow(WindowId window, bool enable) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    const bool wasDisabled = !record->enabled;
    // Nothing changes and no WM_ENABLE is sent when the window is already in the wanted state. The
    // result tells whether it was disabled before the call.
    if (wasDisabled == !enable)
        return wasDisabled;
    record->enabled = enable;
    // Keys go to the focus window, so it must not stay on or below a window that is being
    // disabled.
    if (!enable && focus_ && tree_.IsDescendant(focus_, window))
        SetFocus(0);
    SendMessage(window, WM_ENABLE, enable, 0);
    return wasDisabled;
}

bool Desktop::IsWindowEnabled(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record && record->enabled;
}

WindowId Desktop::SetCapture(WindowId window) {
    if (!Live(window))
        return 0;
    // The new owner is in place before the old one is told, so a handler that asks already sees
    // the change.
    const WindowId old = std::exchange(capture_, window);
    if (old && old != window)
        SendMessage(old, WM_CAPTURECHANGED, 0, LParam(window));
    return old;
}

bool Desktop::ReleaseCapture() {
    // Clearing first means that a handler which releases again finds no capture and sends no
    // second message.
    if (const WindowId old = std::exchange(capture_, 0))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// Bit 0x8000 means held, and bit 1 means a lock key is switched on: Caps Lock held while on gives
// 0x8001. A code beyond the table reads as not held.
std::uint16_t Desktop::GetKeyState(std::uint32_t vk) const {
    std::uint32_t down = vk < keysDown_.size() && keysDown_[vk];
    // Shift, Control and Alt are read from the modifiers of the last input event, not from the key
    // table.
    switch (vk) {
    case VK_SHIFT:
        down = modifiers_ & ModShift;
        break;
    case VK_CONTROL:
        down = modifiers_ & ModControl;
        break;
    case VK_MENU:
        down = modifiers_ & ModAlt;
        break;
    case VK_CAPITAL:
        return (down ? 0x8000 : 0) | ((modifiers_ & ModCapsLock) ? 1 : 0);
    case VK_NUMLOCK:
        return (down ? 0x8000 : 0) | ((modifiers_ & ModNumLock) ? 1 : 0);
    case VK_SCROLL:
        return (down ? 0x8000 : 0) | ((modifiers_ & ModScrollLock) ? 1 : 0);
    default:
        break;
    }
    return down ? 0x8000 : 0;
}

void Desktop::SetCursorShape(int code) {
    cursor_ = code;
    host_->SetCursorShape(code);
}

bool Desktop::CreateCaret(WindowId window, std::int32_t, std::int32_t) {
    if (!Live(window))
        return false;
    caret_ = window;
    return true;
}

// True if a caret existed.
bool Desktop::DestroyCaret() { return std::exchange(caret_, 0) != 0; }

} // namespace ui
