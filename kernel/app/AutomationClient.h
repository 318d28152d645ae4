#pragma once

#include <cstdint>

#include "kernel/core/String.h"

// The console operations (dialog, notify, input box) of the automation client attached to the
// program's automation server; its plot operations are a PlotClient. Texts are UTF-8; each is cut
// to the client's limit. The base answers as when no client is attached.
class AutomationClient {
public:
    static constexpr int MaxText = 1024;

    virtual ~AutomationClient() = default;
    // Each answers the value of the in/out cell after the call.
    virtual std::int16_t Notify(std::int16_t cell, std::int32_t, const String &) { return cell; }
    virtual std::int16_t Dialog(std::int16_t preselected, std::int32_t, const String &, std::int32_t) {
        return preselected;
    }
    // False when the client gave no answer.
    virtual bool InputBox(const String &, String &) { return false; }

    // The attached client; without one, a client that answers the defaults.
    static AutomationClient &Attached();
    // Attaches a client (null: none) and answers the one it replaces.
    static AutomationClient *Attach(AutomationClient *client);
};
