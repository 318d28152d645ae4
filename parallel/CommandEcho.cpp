#include "parallel/CommandEcho.h"

#include "kernel/process/ProcessComm.h"

#include <cstring>

void CommandEcho::OnNotify(Notifier &, std::int32_t, std::int32_t, void *pointer) {
    Echo(static_cast<const char *>(pointer));
}

void CommandEcho::Echo(const char *line) {
    if (!CommandEchoOn())
        return;
    CommSend(AllClients, line, std::int32_t(std::strlen(line)), PacketType::Command, 0);
    CommFlush(AllClients);
}
