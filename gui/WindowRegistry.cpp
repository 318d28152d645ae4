/*
 * Keeps the capture stack and the deferred damage of the native windows, and a first-in, first-out
 * queue of command lines. The front of captures_ stands for the window that holds the mouse
 * capture, so a change of the stack that leaves an entry is followed by SetCapture on the front.
 * Damage gathers through AddDamage, one rectangle per window, until SetDeferPaint(false) turns it
 * into invalidations.
 */
#include "gui/WindowRegistry.h"

#include "gui/EventTranslation.h"

#include <algorithm>

namespace {

bool IsEmpty(const gdi::Rect &r) { return r.left >= r.right || r.top >= r.bottom; }

// An empty rectangle must not count: joining {0, 0, 0, 0} with {50, 50, 60, 60} would otherwise
// stretch the result to the origin.
gdi::Rect Bounding(const gdi::Rect &a, const gdi::Rect &b) {
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

bool WindowRegistry::Translate(ui::WindowId window, Event &event) {
    return TranslateEvent(desktop_, window, event);
}

void WindowRegistry::PushCapture(ui::WindowId window) {
    if (!captures_.empty() && captures_.front() == window)
        return;
    captures_.insert(captures_.begin(), window);
    desktop_.SetCapture(window);
}

void WindowRegistry::PopCapture(ui::WindowId window) {
    // The entry nearest the top goes, which need not be the top itself; the front that remains
    // then gets the capture back.
    const auto entry = std::find(captures_.begin(), captures_.end(), window);
    if (entry == captures_.end())
        return;
    desktop_.ReleaseCapture();
    captures_.erase(entry);
    if (!captures_.empty())
        desktop_.SetCapture(captures_.front());
}

void WindowRegistry::ForgetWindow(ui::WindowId window) {
    std::erase(captures_, window);
    if (!captures_.empty())
        desktop_.SetCapture(captures_.front());
}

void WindowRegistry::SetDeferPaint(bool on) {
    if (on == deferPaint_)
        return;
    deferPaint_ = on;
    if (on)
        return;
    for (const Damage &damage : damage_)
        desktop_.InvalidateRect(damage.window, &damage.rect, true);
    damage_.clear();
}

void WindowRegistry::AddDamage(ui::WindowId window, const gdi::Rect &rect) {
    for (Damage &damage : damage_)
        if (damage.window == window) {
            damage.rect = Bounding(damage.rect, rect);
            return;
        }
    damage_.push_back({window, rect});
}

void AppWindowRegistry::PostLine(const String &line, std::uint8_t flag) { lines_.push_back({line, flag}); }

String AppWindowRegistry::PopLine(std::uint8_t *flag) {
    if (lines_.empty()) {
        if (flag)
            *flag = 0;
        return String();
    }
    // Taken out before pop_front destroys the element.
    Line line = std::move(lines_.front());
    lines_.pop_front();
    if (flag)
        *flag = line.flag;
    return line.text;
}
