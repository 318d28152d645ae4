#pragma once

#include "kernel/core/String.h"
#include "kernel/process/CommExcept.h"
#include "kernel/process/ProcessChannel.h"
#include "kernel/process/RemoteCall.h"

#include <cstdint>

// The process channel: packets of a 12-byte little-endian header (length, type, id) and a payload
// between the processes of a group. Every operation checks its process address; every wait for
// the next packet may serve the remote calls that arrive first.

namespace PacketType {
constexpr std::int32_t Data = 1;      // one value or one string
constexpr std::int32_t Error = 3;     // an error text
constexpr std::int32_t AbortEnd = 4;  // end of the abort synchronisation
constexpr std::int32_t Command = 5;   // a command line, master to clients
constexpr std::int32_t Call = 6;      // a remote call, the id its number (-1 ends a serve loop)
constexpr std::int32_t Ack = 7;       // acknowledgement of the command barrier
constexpr std::int32_t BlockLine = 8; // a command-block line meeting the group (BlockLineMeeting.h)
constexpr std::int32_t Partition = 100;
} // namespace PacketType

struct PacketHeader {
    std::int32_t length = 0;
    std::int32_t type = 0;
    std::int32_t id = 0;
};

// Every client still in the group, in ascending order of processes 1 to count - 1; only the active
// master uses it.
constexpr std::int32_t AllClients = static_cast<std::int32_t>(0xEFFFFFFF);
constexpr std::uint32_t CommNoTimeout = ProcessLink::NoTimeout;
// A header announcing more than this is no packet of the channel: the connection is closed.
constexpr std::int32_t MaxPacketLength = 1 << 20;

std::int32_t ProcessId();
std::int32_t ProcessCount();
bool ParallelActive();
bool IsMaster();
bool IsSlave();
// Command lines go to the clients only while the echo is not suspended.
bool CommandEchoOn();
// Refused while active; a negative number raises ProcessCommExcept.
void SetProcessId(std::int32_t number);
// Refused while active; 2 to 50.
void SetProcessCount(std::int32_t count);
// Refused while active; names the master's host, which makes the group one that may span machines.
void SetMasterHost(const String &host);
// False suspends the forwarding of command lines to the clients, true resumes it; calls nest.
void SetCommandEcho(bool on);
// ProcessCommExcept outside 0 to count - 1.
String ProcessHostName(std::int32_t process);
Notifier &ParallelNotifier();

void CommSend(std::int32_t destination, const void *payload, std::int32_t length, std::int32_t type,
              std::int32_t id);
void CommFlush(std::int32_t destination);
// The next header from the source, its payload in the buffer; a header of zeros on time-out or
// when the connection is closed. With `serve`, remote calls that arrive first are run.
PacketHeader CommReceive(std::int32_t source, void *buffer, std::uint32_t capacity, bool serve,
                         std::uint32_t timeout);
// The next header from the source, waiting at most the time-out; an error text raises.
PacketHeader CommReceiveHeader(std::int32_t source, std::uint32_t timeout);
void CommDrain(std::uint32_t count, std::int32_t source);
// One header from the link, checked for a sound length; a header of zeros on time-out or close.
PacketHeader ReadPacketHeader(ProcessLink &link, std::uint32_t timeout);
[[noreturn]] void CommReceiveErrorText(const PacketHeader &header, std::int32_t source);

void CommSendString(std::int32_t destination, const String &text);
// Serves no remote calls while it waits.
String CommReceiveString(std::int32_t source);
void CommReceiveStringInto(std::int32_t source, String &text);

// Typed receives of one data packet of the value's size, serving remote calls while they wait.
void CommReceiveValue(std::int32_t source, void *value, std::uint32_t size);
void CommReceiveBool(std::int32_t source, std::uint8_t *value);
void CommReceiveInt(std::int32_t source, std::int32_t *value);
std::int32_t CommReceiveInt(std::int32_t source);
void CommReceiveDouble(std::int32_t source, double *value);
double CommReceiveDouble(std::int32_t source);
void CommReceiveBytes12(std::int32_t source, void *value);
void CommTransfer16(std::int32_t source, void *value);
void CommReceiveBytes24(std::int32_t source, void *value);
void CommReceiveBytes80(std::int32_t source, void *value);

// After an error line: the text goes to the other processes, which then meet at the exchange of
// end packets.
void CommSendError(const char *text);
void CommAbortSync(const char *text);

// The command barrier: one acknowledgement to, or from, each addressed process. Nothing is
// flushed; an acknowledgement leaves with the sender's next receive on that connection. A peer
// whose connection ended raises ConnectCommExcept; the master drops such a client from the group.
void CommSendAck(std::int32_t destination);
void CommWaitAck(std::int32_t source);

// Every send, flush and receive treats a connection that failed, or has ended, as the loss of the
// process: ConnectCommExcept for it, and on the active master the client leaves the group at once
// (AllClients passes it over from then on, and an address of it alone raises the same loss).
// Raises that loss when the connection to the process has ended.
void CommCheckLink(std::int32_t process);

// On the active master: the lowest client whose connection has ended, dropped from the group (its
// entry loses the connection and AllClients passes it over from then on); 0 when there is none.
std::int32_t DropLostClient();
// True on the active master for a client dropped from the group.
bool ClientDropped(std::int32_t process);
// Calls action with each client still in the group, in ascending order: one that the master dropped
// takes no part in the group's exchanges.
template <class Action> void ForEachClient(const Action &action) {
    for (std::int32_t client = 1; client < ProcessCount(); ++client)
        if (!ClientDropped(client))
            action(client);
}

// Values as one little-endian data packet each.
struct ProcessComm {
    static void SendInt(std::int32_t destination, const std::int32_t *value);
    static void SendDouble(std::int32_t destination, double value);
};
