/*
 * Stores what a desktop's message loop draws from: a queue of posted and input messages, one
 * pending quit request and a list of timers. The quit and the timers are flags and due times
 * rather than queued entries, and become messages only when taken. The caller supplies the clock.
 */
#include "platform/ui/MessageQueue.h"

#include <algorithm>

namespace ui {

void MessageQueue::PostInput(const Message &message) {
    // Only the last entry is looked at, so a move is never merged across a click or key and the
    // order of input holds.
    if (message.message == WM_MOUSEMOVE && !posted_.empty() && posted_.back().message == WM_MOUSEMOVE &&
        posted_.back().window == message.window)
        posted_.back() = message;
    else
        posted_.push_back(message);
}

void MessageQueue::Purge(WindowId window) {
    std::erase_if(posted_, [&](const Message &m) { return m.window == window; });
    std::erase_if(timers_, [&](const Timer &t) { return t.window == window; });
}

void MessageQueue::PostQuit(int code) {
    quit_ = true;
    quitCode_ = code;
}

// Without remove the request stays pending and the same message can be had again.
Message MessageQueue::TakeQuit(bool remove) {
    if (remove)
        quit_ = false;
    Message quit;
    quit.message = WM_QUIT;
    quit.wParam = WParam(quitCode_);
    return quit;
}

void MessageQueue::SetTimer(WindowId window, std::uintptr_t id, std::uint32_t interval, std::uint64_t now) {
    // Setting an existing timer again replaces it and restarts its wait: at 1000 with interval 250
    // it is due at 1250.
    KillTimer(window, id);
    timers_.push_back({window, id, interval, now + interval});
}

bool MessageQueue::KillTimer(WindowId window, std::uintptr_t id) {
    return std::erase_if(timers_, [&](const Timer &t) { return t.window == window && t.id == id; }) > 0;
}

std::optional<std::uint64_t> MessageQueue::UntilNextTimer(std::uint64_t now) const {
    std::optional<std::uint64_t> next;
    for (const Timer &timer : timers_) {
        // The times are unsigned, so the comparison must precede the subtraction, or an overdue
        // timer would give a huge wait.
        const std::uint64_t wait = timer.due > now ? timer.due - now : 0;
        next = next ? std::min(*next, wait) : wait;
    }
    return next;
}

} // namespace ui
