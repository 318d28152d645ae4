#pragma once

#include "kernel/core/Notifier.h"

// On the active master: every line the input stack reads, whatever its source, goes to every
// client as a command packet, unless the echo is suspended.
class CommandEcho : public Listener {
public:
    void OnNotify(Notifier &notifier, std::int32_t datum, std::int32_t code, void *pointer) override;
    void Echo(const char *line);

private:
    static void ReportLostClients();
};
