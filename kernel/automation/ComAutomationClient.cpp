/*
 * Turns each client operation into one call on the attached terminal callback and falls back to a
 * default answer when that fails. Texts are cut to the client's limit in both directions.
 */
#include "kernel/automation/ComAutomationClient.h"

#include "kernel/automation/AutomationServer.h"
#include "kernel/automation/AutomationText.h"

namespace {

std::string ClientText(const String &text) {
    // At most four bytes make a character, so the character limit is reached before the byte
    // limit.
    return Utf8Prefix(text.Text(), AutomationClient::MaxText - 1, 4 * AutomationClient::MaxText);
}

} // namespace

bool ComAutomationClient::Call(WireOp op, const WireWriter &payload, AutomationConnection::Reply &reply) {
    // The local reference keeps the connection alive during the call, even if the client is
    // detached meanwhile.
    const std::shared_ptr<AutomationConnection> callback = server.TerminalCallback();
    return callback && callback->Call(op, payload, reply) && reply.result == WireResult::Ok;
}

std::int16_t ComAutomationClient::Notify(std::int16_t cell, std::int32_t value, const String &text) {
    AutomationConnection::Reply reply;
    if (!Call(WireOp::Notify,
              WireWriter().U16(static_cast<std::uint16_t>(cell)).I32(value).Text(ClientText(text)), reply))
        return cell;
    return static_cast<std::int16_t>(reply.value);
}

std::int16_t ComAutomationClient::Dialog(std::int16_t preselected, std::int32_t value, const String &text,
                                         std::int32_t flags) {
    AutomationConnection::Reply reply;
    if (!Call(WireOp::Dialog,
              WireWriter()
                  .U16(static_cast<std::uint16_t>(preselected))
                  .I32(value)
                  .Text(ClientText(text))
                  .I32(flags),
              reply))
        return preselected;
    return static_cast<std::int16_t>(reply.value);
}

bool ComAutomationClient::InputBox(const String &prompt, String &answer) {
    AutomationConnection::Reply reply;
    if (!Call(WireOp::InputBox, WireWriter().Text(ClientText(prompt)), reply))
        return false;
    // Written on success only; a failed call leaves the caller's answer unchanged.
    answer = String(Utf8Prefix(reply.text, MaxText - 1, 4 * MaxText).c_str());
    return true;
}
