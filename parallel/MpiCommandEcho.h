#pragma once

#include "kernel/core/Notifier.h"

class String;

// On the root in MPI command mode: every line the input stack reads goes to every other rank,
// whatever the transmit mark.
class MpiCommandEcho : public Listener {
public:
    void OnNotify(Notifier &notifier, std::int32_t datum, std::int32_t code, void *pointer) override;
    void Echo(const String &text);
    // True once a "quit" or "stop" line went out: the other ranks end with the root.
    bool EndSent() const { return endSent_; }

private:
    bool endSent_ = false;
};
