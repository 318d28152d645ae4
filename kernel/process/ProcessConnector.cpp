/*
 * Hands the start and end of a group to the connector in one shared pointer, which begins null;
 * Current() returns it by reference, so installing a connector is an assignment to it.
 */
#include "kernel/process/ProcessConnector.h"

#include "kernel/process/CommExcept.h"

ProcessConnector *&ProcessConnector::Current() {
    static ProcessConnector *current = nullptr;
    return current;
}

void ConnectProcesses(std::int32_t kind, InputStack &input, Console &console) {
    if (!ProcessConnector::Current())
        throw ConnectCommExcept(0);
    ProcessConnector::Current()->Connect(kind, input, console);
}

void DisconnectProcesses(InputStack &input, Console &console) {
    if (ProcessConnector::Current())
        ProcessConnector::Current()->Disconnect(input, console);
}
