/*
 * Keeps one flag under a mutex beside a condition variable, so a Set made while nobody waits is
 * still seen by the next WaitFor.
 */
#include "platform/sys/SysEvent.h"

#include <chrono>

void SysEvent::Set() {
    {
        std::lock_guard lock(mutex);
        signalled = true;
    }
    if (autoReset)
        changed.notify_one();
    else
        changed.notify_all();
}

void SysEvent::Reset() {
    std::lock_guard lock(mutex);
    signalled = false;
}

bool SysEvent::WaitFor(int milliseconds) {
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return signalled; }))
        return false;
    if (autoReset)
        signalled = false;
    return true;
}
