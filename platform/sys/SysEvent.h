#pragma once

#include <condition_variable>
#include <mutex>

// An event threads wait on. An auto-reset event lets one waiter through per signal and resets
// itself; a manual-reset event stays signalled until reset.
class SysEvent {
public:
    SysEvent(bool autoReset, bool signalled) : autoReset(autoReset), signalled(signalled) {}

    void Set();
    void Reset();
    // False when the time ran out first.
    bool WaitFor(int milliseconds);

private:
    std::mutex mutex;
    std::condition_variable changed;
    const bool autoReset;
    bool signalled;
};
