#pragma once

#include "platform/gdi/Rect.h"
#include "platform/ui/Messages.h"

#include <deque>
#include <optional>
#include <vector>

namespace ui {

struct Message {
    WindowId window = 0;
    std::uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    std::uint32_t time = 0;
    // The pointer in screen coordinates when the message was queued.
    gdi::Point point;
    // Key-down: the character translation gives (0: none).
    std::uint32_t character = 0;
};

// Posted and input messages in arrival order, the quit request and the timers. A timer yields one
// message when it is due and is due again an interval after that.
class MessageQueue {
public:
    void Post(const Message &message) { posted_.push_back(message); }
    // Input: a mouse move replaces one for the same window still waiting at the back.
    void PostInput(const Message &message);
    // Ahead of everything queued: characters follow their key at once.
    void PostFirst(const Message &message) { posted_.push_front(message); }
    bool HasPosted() const { return !posted_.empty(); }
    template <typename Filter> std::optional<Message> TakePosted(const Filter &filter, bool remove) {
        for (auto it = posted_.begin(); it != posted_.end(); ++it)
            if (filter(*it)) {
                Message found = *it;
                if (remove)
                    posted_.erase(it);
                return found;
            }
        return std::nullopt;
    }
    // Drops the window's messages and timers.
    void Purge(WindowId window);

    void PostQuit(int code);
    bool QuitPending() const { return quit_; }
    // The quit message; with remove the request is cleared.
    Message TakeQuit(bool remove);

    void SetTimer(WindowId window, std::uintptr_t id, std::uint32_t interval, std::uint64_t now);
    bool KillTimer(WindowId window, std::uintptr_t id);
    template <typename Filter>
    std::optional<Message> TakeDueTimer(const Filter &filter, std::uint64_t now, bool remove) {
        for (Timer &timer : timers_) {
            if (timer.due > now)
                continue;
            const Message expired{timer.window, WM_TIMER, timer.id, 0, std::uint32_t(now), {}, 0};
            if (!filter(expired))
                continue;
            if (remove)
                timer.due = now + timer.interval;
            return expired;
        }
        return std::nullopt;
    }
    // Milliseconds until the next timer is due (0 if one is due); none without timers.
    std::optional<std::uint64_t> UntilNextTimer(std::uint64_t now) const;

private:
    struct Timer {
        WindowId window;
        std::uintptr_t id;
        std::uint32_t interval;
        std::uint64_t due;
    };

    std::deque<Message> posted_;
    std::vector<Timer> timers_;
    bool quit_ = false;
    int quitCode_ = 0;
};

} // namespace ui
