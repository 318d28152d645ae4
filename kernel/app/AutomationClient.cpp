/*
 * Keeps the one attached client, which is not owned; while there is none, a static base object
 * answers the defaults, so that callers need no null test.
 */
#include "kernel/app/AutomationClient.h"

namespace {

AutomationClient *attached = nullptr;

} // namespace

AutomationClient &AutomationClient::Attached() {
    static AutomationClient none;
    return attached ? *attached : none;
}

AutomationClient *AutomationClient::Attach(AutomationClient *client) {
    AutomationClient *previous = attached;
    attached = client;
    return previous;
}
