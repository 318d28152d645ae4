/*
 * Plays the window system in memory: windows are entries in a map, their screens are bitmaps, and
 * input comes from calls instead of devices. The injection methods build events, Queue stamps them
 * with the injected clock and appends them, and NextEvent hands them out in the same order. Focus,
 * held buttons and pointer position are shared state that injection reads or updates, so the order
 * of calls decides what an event carries. Window calls with an unknown id are ignored.
 */
#include "platform/ui/OffscreenHost.h"

#include "platform/gdi/ImageDC.h"
#include "platform/ui/KeyMap.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace ui {
namespace {
// Sized by the rectangle's extent alone, so pixel (0, 0) is the window's own corner wherever the
// window lies on the desktop.
std::unique_ptr<gdi::Bitmap> BlankScreen(const gdi::Rect &rect) {
    return std::make_unique<gdi::Bitmap>(rect.right - rect.left, rect.bottom - rect.top);
}
} // namespace

HostWindow OffscreenHost::Create(TopLevelKind kind, const gdi::Rect &rect, const std::string &title) {
    // Ids count up from 1 and are not reused; 0 is left to mean no window, as in focus_.
    const HostWindow window = next_++;
    windows_[window] = {kind, rect, title, false, false, BlankScreen(rect)};
    stacking_.push_back(window);
    return window;
}

// Focus falls to 0 instead of passing to another window. Events already queued for the window stay
// in the queue, so a reader can still meet its id.
void OffscreenHost::Destroy(HostWindow window) {
    windows_.erase(window);
    std::erase(stacking_, window);
    if (focus_ == window)
        focus_ = 0;
}

void OffscreenHost::Map(HostWindow window, bool visible) {
    auto found = windows_.find(window);
    if (found == windows_.end())
        return;
    // Showing or hiding both end the iconic state. Hiding leaves the focus where it was, and
    // showing a popup doesn't take it.
    found->second.mapped = visible;
    found->second.iconic = false;
    if (visible && found->second.kind != TopLevelKind::Popup)
        focus_ = window;
}

void OffscreenHost::Place(HostWindow window, const gdi::Rect &rect) {
    auto found = windows_.find(window);
    if (found == windows_.end())
        return;
    const gdi::Rect old = found->second.rect;
    found->second.rect = rect;
    // A pure move keeps the pixels. A change of size replaces the image, so what was presented
    // before is gone and has to be presented again.
    if (rect.right - rect.left != old.right - old.left || rect.bottom - rect.top != old.bottom - old.top)
        found->second.screen = BlankScreen(rect);
}

void OffscreenHost::Raise(HostWindow window) {
    // Without this check an unknown id would be pushed onto the stacking list with no window
    // behind it.
    if (!windows_.count(window))
        return;
    std::erase(stacking_, window);
    stacking_.push_back(window);
}

void OffscreenHost::Iconify(HostWindow window) {
    if (auto found = windows_.find(window); found != windows_.end())
        found->second.iconic = true;
}

void OffscreenHost::SetTitle(HostWindow window, const std::string &title) {
    if (auto found = windows_.find(window); found != windows_.end())
        found->second.title = title;
}

void OffscreenHost::Present(HostWindow window, const gdi::Bitmap &image, const gdi::Rect &rect) {
    auto found = windows_.find(window);
    if (found == windows_.end())
        return;
    // The same rectangle serves as source and destination, as the image is laid out in the
    // window's own coordinates.
    gdi::BitBlt(*found->second.screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                image, rect.left, rect.top);
}

bool OffscreenHost::NextEvent(HostEvent &event, int timeoutMs) {
    // The idle function may inject events, so the queue is tested again after it has run.
    if (events_.empty() && timeoutMs < 0 && idle_)
        idle_();
    if (events_.empty()) {
        if (timeoutMs < 0)
            throw std::logic_error("offscreen host: waiting for input that nothing can inject");
        // Real time passes here, but the clock of injected events stands still; Advance alone
        // moves it.
        if (timeoutMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    event = events_.front();
    events_.pop_front();
    return true;
}

// The pointer leads into the map and stays valid until that window is destroyed; changes to other
// windows don't move it.
const OffscreenHost::TopLevel *OffscreenHost::Find(HostWindow window) const {
    auto found = windows_.find(window);
    return found == windows_.end() ? nullptr : &found->second;
}

bool OffscreenHost::DumpPng(HostWindow window, const std::string &path) const {
    const TopLevel *top = Find(window);
    return top && cairo_surface_write_to_png(top->screen->Surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// The event comes by value, so Key can reuse its own for the release. Both get the same time,
// since the clock doesn't move between them.
void OffscreenHost::Queue(HostEvent event) {
    event.time = clock_;
    events_.push_back(event);
}

void OffscreenHost::Key(std::uint32_t keysym, std::uint32_t modifiers) {
    HostEvent event;
    event.kind = HostEvent::Kind::KeyDown;
    event.window = focus_;
    event.keysym = keysym;
    event.character = LayoutCharacter(keysym, modifiers);
    // Held mouse buttons are added for the receiver only; the character above is worked out from
    // the keyboard modifiers alone.
    event.modifiers = modifiers | buttons_;
    Queue(event);
    event.kind = HostEvent::Kind::KeyUp;
    Queue(event);
}

void OffscreenHost::Text(const std::string &text) {
    // Each char becomes a full stroke, so "Ab" queues four events.
    for (const char c : text) {
        const KeyStroke stroke = StrokeFor(c);
        Key(stroke.keysym, stroke.modifiers);
    }
}

void OffscreenHost::Mouse(HostEvent::Kind kind, HostWindow window, gdi::Point point, int button) {
    const TopLevel *top = Find(window);
    if (!top)
        return;
    // The pointer is kept in desktop coordinates while the event keeps the window's: point (5, 6)
    // in a window at (100, 50) puts the pointer at (105, 56).
    pointer_ = {top->rect.left + point.x, top->rect.top + point.y};
    const std::uint32_t bit = button == 1 ? ButtonLeft : button == 2 ? ButtonRight : ButtonMiddle;
    // The button state changes before the event is built, so a press already carries its own bit
    // and a release no longer does. A move passes button 0 and leaves the state alone.
    if (kind == HostEvent::Kind::ButtonDown)
        buttons_ |= bit;
    else if (kind == HostEvent::Kind::ButtonUp)
        buttons_ &= ~bit;
    HostEvent event;
    event.kind = kind;
    event.window = window;
    event.point = point;
    event.button = button;
    event.modifiers = buttons_;
    Queue(event);
}

void OffscreenHost::Press(HostWindow window, gdi::Point point, int button) {
    Mouse(HostEvent::Kind::ButtonDown, window, point, button);
}

void OffscreenHost::Release(HostWindow window, gdi::Point point, int button) {
    Mouse(HostEvent::Kind::ButtonUp, window, point, button);
}

void OffscreenHost::Move(HostWindow window, gdi::Point point) {
    Mouse(HostEvent::Kind::Motion, window, point, 0);
}

// Queues a request only; the window exists until Destroy is called.
void OffscreenHost::Close(HostWindow window) {
    HostEvent event;
    event.kind = HostEvent::Kind::Close;
    event.window = window;
    Queue(event);
}

} // namespace ui
