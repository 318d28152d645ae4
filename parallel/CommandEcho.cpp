#include "parallel/CommandEcho.h"

#include "kernel/console/Console.h"
#include "kernel/process/ProcessComm.h"

#include <cstring>

void CommandEcho::OnNotify(Notifier &, std::int32_t, std::int32_t, void *pointer) {
    Echo(static_cast<const char *>(pointer));
}

void CommandEcho::Echo(const char *line) {
    if (!CommandEchoOn())
        return;
    ReportLostClients();
    CommSend(AllClients, line, std::int32_t(std::strlen(line)), PacketType::Command, 0);
    CommFlush(AllClients);
}

// A client that has gone is reported once and leaves the group; the line still runs on the
// master and the other clients, so that the user can save the model and end the group.
void CommandEcho::ReportLostClients() {
    while (const std::int32_t lost = DropLostClient()) {
        const ConnectCommExcept failure(lost);
        Console::Instance()->WriteErrorLine(LastErrorText());
    }
}
