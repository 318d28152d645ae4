#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// A manual-reset event: once set it stays set, waking every waiter, until it is reset. Kept in
// the header so that a caller given an event can wait on it without further exports.
class Event {
public:
    static constexpr uint32_t Infinite = 0xFFFFFFFF;

    void Set() {
        std::lock_guard<std::mutex> hold(lock);
        signalled = true;
        changed.notify_all();
    }
    void Reset() {
        std::lock_guard<std::mutex> hold(lock);
        signalled = false;
    }
    bool IsSet() const {
        std::lock_guard<std::mutex> hold(lock);
        return signalled;
    }
    // True when the event is set, false when the time-out (milliseconds) passed first.
    bool Wait(uint32_t timeout) {
        std::unique_lock<std::mutex> hold(lock);
        if (timeout == Infinite) {
            changed.wait(hold, [this] { return signalled; });
            return true;
        }
        return changed.wait_for(hold, std::chrono::milliseconds(timeout), [this] { return signalled; });
    }

private:
    mutable std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
};
