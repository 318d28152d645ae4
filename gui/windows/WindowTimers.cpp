#include "gui/windows/WindowTimers.h"

#include "gui/windows/Window.h"
#include "gui/windows/WindowProcs.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The native window is kept: the object has lost it by the time a destroyed window is forgotten.
struct TimerEntry {
    Window *window;
    ui::WindowId hwnd;
    std::uint32_t id;
};

std::vector<TimerEntry> &Timers() {
    static std::vector<TimerEntry> timers;
    return timers;
}

std::uint32_t nextTimerId = 1;
std::int32_t caretHideCount = 1;

} // namespace

std::uint32_t SetWindowTimer(Window *window, std::uint32_t milliseconds) {
    if (!window)
        return 0;
    const std::uint32_t id = nextTimerId++;
    Timers().push_back({window, window->Hwnd(), id});
    // The layer's answer is not needed: a timer that did not start simply never fires.
    if (ui::Desktop *desktop = Layer(); desktop && window->Hwnd())
        desktop->SetTimer(window->Hwnd(), id, milliseconds);
    return id;
}

void KillWindowTimers(Window *window) {
    std::vector<TimerEntry> &timers = Timers();
    ui::Desktop *desktop = Layer();
    for (const TimerEntry &entry : timers)
        if (entry.window == window && desktop && entry.hwnd)
            desktop->KillTimer(entry.hwnd, entry.id);
    std::erase_if(timers, [window](const TimerEntry &entry) { return entry.window == window; });
}

void ForgetCaret(Window *window) {
    ui::Desktop *desktop = Layer();
    const ui::WindowId owner = desktop ? desktop->CaretOwner() : 0;
    // A destroyed window's caret went with its native window.
    if (window && (!owner || window->Hwnd() != owner))
        return;
    if (owner)
        desktop->DestroyCaret();
    caretHideCount = 1;
}

std::int32_t CaretHideCount() { return caretHideCount; }
