#pragma once

#include "kernel/app/AutomationClient.h"
#include "platform/automation/AutomationConnection.h"

class AutomationServer;

// The DURV functions' automation client console operations: their calls go to the attached terminal
// callback and wait for its reply; without one (or when the call fails) the answers are those of no client.
class ComAutomationClient : public AutomationClient {
public:
    explicit ComAutomationClient(AutomationServer &server) : server(server) {}

    std::int16_t Notify(std::int16_t cell, std::int32_t value, const String &text) override;
    std::int16_t Dialog(std::int16_t preselected, std::int32_t value, const String &text,
                        std::int32_t flags) override;
    bool InputBox(const String &prompt, String &answer) override;

private:
    // False when no client answered or its answer was a failure.
    bool Call(WireOp op, const WireWriter &payload, AutomationConnection::Reply &reply);

    AutomationServer &server;
};
