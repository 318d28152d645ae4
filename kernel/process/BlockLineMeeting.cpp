#include "kernel/process/BlockLineMeeting.h"

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessComm.h"

#include <utility>

namespace {

const ErrorMessage
    AloneText("A command block line that needs the whole group runs on some processes only: %1");
const ErrorMessage DifferentText("Processes run different command block lines: %1 and %2");

constexpr std::uint32_t LineCapacity = 1024;

String &Pending() {
    static String line;
    return line;
}

[[noreturn]] void RaiseAlone(const String &line) {
    throw TVRExcept(FormatMessageArgs(AloneText.Text(), line.Text()));
}

// The peer's part of the meeting: the same line. A peer that sends anything else (the acknowledgement
// of a master waiting at its barrier) is not running it.
void TakePeersLine(std::int32_t peer, const String &own) {
    char text[LineCapacity];
    PacketHeader header;
    try {
        header = CommReceive(peer, text, LineCapacity, true, CommNoTimeout);
    } catch (const BufferCommExcept &) {
        RaiseAlone(own);
    }
    if (header.type == 0)
        CommCheckLink(peer);
    if (header.type != PacketType::BlockLine)
        RaiseAlone(own);
    const String theirs(text, unsigned(header.length));
    if (theirs.Compare(own) != 0)
        throw TVRExcept(FormatMessageArgs(DifferentText.Text(), own.Text(), theirs.Text()));
}

} // namespace

String PendingBlockLine() { return Pending(); }

void SetPendingBlockLine(const String &line) { Pending() = line; }

// Each process sends its line first, the master to every client and a client to the master, then takes
// the other side's: no process waits for one that waits for it.
void MeetOnPendingBlockLine() {
    if (Pending().IsEmpty())
        return;
    const String own = std::exchange(Pending(), String());
    if (!ParallelActive())
        return;
    const std::int32_t to = IsMaster() ? AllClients : 0;
    CommSend(to, own.Text(), std::int32_t(own.Length()), PacketType::BlockLine, 0);
    CommFlush(to);
    if (!IsMaster()) {
        TakePeersLine(0, own);
        return;
    }
    ForEachClient([&own](std::int32_t client) { TakePeersLine(client, own); });
}

void RaiseBlockLineElsewhere(const char *line) { RaiseAlone(String(line)); }
