#include "kernel/process/ProcessComm.h"

#include "kernel/core/Message.h"
#include "kernel/process/BlockLineMeeting.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const ErrorMessage NotConnectedText("Socket not active");

constexpr std::uint32_t HeaderBytes = 12;
constexpr std::uint32_t DrainPiece = 1024;
constexpr std::uint32_t BlockLineCapacity = 1024;
// An error text keeps this many characters; the rest is drained.
constexpr std::uint32_t ErrorTextKept = 1023;
// The longest text a String holds.
constexpr std::int32_t MaxStringLength = 65527;
constexpr char ProcessPrefix[] = "(Process ";

ProcessChannel &Channel() { return ProcessChannel::Instance(); }

void CheckProcess(std::int32_t process) {
    if (process < 0 || process >= Channel().Count())
        throw ProcessCommExcept(process);
}

// The processes an address names, [first, last): every client for AllClients, which only the
// active master may use; a client dropped from the group is then passed over.
struct Targets {
    std::int32_t first;
    std::int32_t last;
    bool clients;

    bool Skips(std::int32_t process) const { return clients && !Channel().Link(process); }
};

Targets TargetsOf(std::int32_t destination) {
    if (destination == AllClients) {
        if (!IsMaster())
            throw ProcessCommExcept(destination);
        return {1, Channel().Count(), true};
    }
    CheckProcess(destination);
    return {destination, destination + 1, false};
}

// A client the master dropped from the group stays lost to it.
ProcessLink &LinkTo(std::int32_t process) {
    ProcessLink *link = Channel().Link(process);
    if (!link && ClientDropped(process))
        throw ConnectCommExcept(process);
    if (!link)
        throw TVRExcept(NotConnectedText.Text());
    return *link;
}

// A connection that has ended: the active master drops the client from the group, so that the loss
// is reported once, here, and not again when the next line is echoed.
[[noreturn]] void RaiseLost(std::int32_t process) {
    if (IsMaster() && process > 0)
        Channel().SetLink(process, nullptr);
    throw ConnectCommExcept(process);
}

// Runs the operation on the connection; false when it failed and the connection has ended with it
// (a failure that leaves the connection active is raised).
template <class Operation> bool OverLink(ProcessLink &link, Operation operation) {
    try {
        operation(link);
        return true;
    } catch (const TVRExcept &) {
        if (link.Active())
            throw;
        return false;
    }
}

// The same on the connection to the process; its end is the loss of the process.
template <class Operation> void OverLinkTo(std::int32_t process, Operation operation) {
    if (!OverLink(LinkTo(process), operation))
        RaiseLost(process);
}

void PutI32(std::uint8_t *bytes, std::int32_t value) {
    const std::uint32_t v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(v >> (8 * i));
}

std::int32_t GetI32(const std::uint8_t *bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(bytes[i]) << (8 * i);
    return std::int32_t(v);
}

// A packet of another type than the one due; a header of zeros from a connection that has ended
// means the peer is gone.
[[noreturn]] void RaiseUnexpected(std::int32_t type, std::int32_t source) {
    if (type == 0)
        CommCheckLink(source);
    throw IDCommExcept(type);
}

// The packet's header and payload as they go on the wire.
struct OutgoingPacket {
    std::uint8_t header[HeaderBytes];
    const void *payload;
    std::int32_t length;

    OutgoingPacket(const void *data, std::int32_t size, std::int32_t type, std::int32_t id)
        : payload(data), length(size) {
        PutI32(header, size);
        PutI32(header + 4, type);
        PutI32(header + 8, id);
    }
    void SendOver(ProcessLink &link) const {
        link.Send(header, HeaderBytes);
        if (length > 0)
            link.Send(payload, std::uint32_t(length));
    }
};

// Reads the payload's bytes; false when the connection closed on the way.
bool ReceivePayload(std::int32_t source, void *buffer, std::int32_t length) {
    return length == 0 || LinkTo(source).Receive(buffer, std::uint32_t(length), CommNoTimeout) != 0;
}

// Sends the packet (with the text, if any) to the process when its connection is active. An error's
// report must not fail in turn: a connection that fails on the way is left ended, and the lost
// client is reported at the next echoed line.
void SendIfActive(std::int32_t process, std::int32_t type, const char *text) {
    if (!Channel().LinkActive(process))
        return;
    const OutgoingPacket packet(text, text ? std::int32_t(std::strlen(text)) : 0, type, 0);
    OverLink(*Channel().Link(process), [&](ProcessLink &link) { packet.SendOver(link); });
}

// The same to every other process, ascending.
void SendToActivePeers(std::int32_t type, const char *text) {
    for (std::int32_t p = 0; p < Channel().Count(); ++p)
        if (p != ProcessId())
            SendIfActive(p, type, text);
}

// Skips the peer's packets until its end packet (or the end of its connection).
void DrainUntilAbortEnd(std::int32_t peer) {
    for (;;) {
        PacketHeader header;
        try {
            header = ReadPacketHeader(LinkTo(peer), CommNoTimeout);
        } catch (const BufferCommExcept &) {
            return;
        }
        if (header.type == 0)
            return;
        CommDrain(std::uint32_t(header.length), peer);
        if (header.type == PacketType::AbortEnd)
            return;
    }
}

} // namespace

std::int32_t ProcessId() { return Channel().Number(); }

std::int32_t ProcessCount() { return Channel().Count(); }

bool ParallelActive() { return Channel().Active(); }

bool IsMaster() { return ParallelActive() && ProcessId() == 0; }

bool IsSlave() { return ParallelActive() && ProcessId() > 0; }

bool CommandEchoOn() { return Channel().EchoSuspension() == 0; }

void SetProcessId(std::int32_t number) {
    if (ParallelActive())
        ThrowAlreadyActive();
    if (number < 0)
        throw ProcessCommExcept(number);
    Channel().SetNumber(number);
}

void SetProcessCount(std::int32_t count) {
    if (ParallelActive())
        ThrowAlreadyActive();
    if (count < ProcessChannel::MinProcesses || count > ProcessChannel::MaxProcesses)
        ThrowIllegalCount();
    Channel().SetCount(count);
}

void SetMasterHost(const String &host) {
    if (ParallelActive())
        ThrowAlreadyActive();
    Channel().SetMasterHost(host, true);
}

void SetCommandEcho(bool on) { Channel().SuspendEcho(!on); }

String ProcessHostName(std::int32_t process) {
    CheckProcess(process);
    return process < Channel().EntryCount() ? Channel().HostName(process) : String();
}

Notifier &ParallelNotifier() { return Channel().ParallelNotifier(); }

void CommSend(std::int32_t destination, const void *payload, std::int32_t length, std::int32_t type,
              std::int32_t id) {
    const Targets targets = TargetsOf(destination);
    const OutgoingPacket packet(payload, length, type, id);
    for (std::int32_t p = targets.first; p < targets.last; ++p)
        if (!targets.Skips(p))
            OverLinkTo(p, [&](ProcessLink &link) { packet.SendOver(link); });
}

void CommFlush(std::int32_t destination) {
    const Targets targets = TargetsOf(destination);
    for (std::int32_t p = targets.first; p < targets.last; ++p)
        if (!targets.Skips(p))
            OverLinkTo(p, [](ProcessLink &link) { link.Flush(); });
}

void CommCheckLink(std::int32_t process) {
    CheckProcess(process);
    if (!Channel().LinkActive(process))
        RaiseLost(process);
}

PacketHeader ReadPacketHeader(ProcessLink &link, std::uint32_t timeout) {
    std::uint8_t bytes[HeaderBytes];
    if (link.Receive(bytes, HeaderBytes, timeout) == 0)
        return PacketHeader{};
    const PacketHeader header{GetI32(bytes), GetI32(bytes + 4), GetI32(bytes + 8)};
    // No packet of the channel is this long: the stream cannot be trusted any further.
    if (header.length < 0 || header.length > MaxPacketLength) {
        link.Close();
        throw BufferCommExcept();
    }
    return header;
}

PacketHeader CommReceiveHeader(std::int32_t source, std::uint32_t timeout) {
    CheckProcess(source);
    const PacketHeader header = ReadPacketHeader(LinkTo(source), timeout);
    if (header.type == PacketType::Error)
        CommReceiveErrorText(header, source);
    return header;
}

PacketHeader CommReceive(std::int32_t source, void *buffer, std::uint32_t capacity, bool serve,
                         std::uint32_t timeout) {
    for (;;) {
        const PacketHeader header = CommReceiveHeader(source, timeout);
        if (std::uint32_t(header.length) > capacity) {
            CommDrain(std::uint32_t(header.length), source);
            throw BufferCommExcept();
        }
        if (!ReceivePayload(source, buffer, header.length))
            return PacketHeader{};
        if (!serve || header.type != PacketType::Call)
            return header;
        RemoteCall::Dispatch(source, header.id);
    }
}

void CommDrain(std::uint32_t count, std::int32_t source) {
    std::uint8_t piece[DrainPiece];
    ProcessLink &link = LinkTo(source);
    while (count > 0) {
        const std::uint32_t n = std::min(count, DrainPiece);
        if (link.Receive(piece, n, CommNoTimeout) == 0)
            return;
        count -= n;
    }
}

void CommReceiveErrorText(const PacketHeader &header, std::int32_t source) {
    char text[ErrorTextKept + 1] = {};
    const std::uint32_t kept = std::min(std::uint32_t(header.length), ErrorTextKept);
    if (!ReceivePayload(source, text, std::int32_t(kept)))
        text[0] = 0;
    CommDrain(std::uint32_t(header.length) - kept, source);
    std::string message;
    if (std::strncmp(text, ProcessPrefix, sizeof ProcessPrefix - 1) != 0)
        message = ProcessPrefix + std::to_string(source) + ") ";
    message += text;
    throw CommExcept(message.c_str());
}

void CommSendString(std::int32_t destination, const String &text) {
    CommSend(destination, text.Text(), std::int32_t(text.Length()), PacketType::Data, 0);
}

String CommReceiveString(std::int32_t source) {
    const PacketHeader header = CommReceiveHeader(source, CommNoTimeout);
    if (header.type != PacketType::Data || header.length > MaxStringLength) {
        CommDrain(std::uint32_t(header.length), source);
        if (header.type != PacketType::Data)
            RaiseUnexpected(header.type, source);
        throw BufferCommExcept();
    }
    std::vector<char> characters(std::size_t(header.length) + 1, 0);
    if (!ReceivePayload(source, characters.data(), header.length))
        RaiseUnexpected(0, source);
    return String(characters.data(), unsigned(header.length));
}

void CommReceiveStringInto(std::int32_t source, String &text) { text = CommReceiveString(source); }

void CommReceiveValue(std::int32_t source, void *value, std::uint32_t size) {
    const PacketHeader header = CommReceive(source, value, size, true, CommNoTimeout);
    // A data packet of another size is not the value either.
    if (header.type != PacketType::Data || std::uint32_t(header.length) != size)
        RaiseUnexpected(header.type, source);
}

void CommReceiveBool(std::int32_t source, std::uint8_t *value) { CommReceiveValue(source, value, 1); }

void CommReceiveInt(std::int32_t source, std::int32_t *value) {
    std::uint8_t bytes[4];
    CommReceiveValue(source, bytes, 4);
    *value = GetI32(bytes);
}

std::int32_t CommReceiveInt(std::int32_t source) {
    std::int32_t value;
    CommReceiveInt(source, &value);
    return value;
}

void CommReceiveDouble(std::int32_t source, double *value) {
    std::uint8_t bytes[8];
    CommReceiveValue(source, bytes, 8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(bytes[i]) << (8 * i);
    std::memcpy(value, &bits, 8);
}

double CommReceiveDouble(std::int32_t source) {
    double value;
    CommReceiveDouble(source, &value);
    return value;
}

void CommReceiveBytes12(std::int32_t source, void *value) { CommReceiveValue(source, value, 12); }

void CommTransfer16(std::int32_t source, void *value) { CommReceiveValue(source, value, 16); }

void CommReceiveBytes24(std::int32_t source, void *value) { CommReceiveValue(source, value, 24); }

void CommReceiveBytes80(std::int32_t source, void *value) { CommReceiveValue(source, value, 80); }

// Only over active connections: a peer that has gone must not turn the report into another error.
void CommSendError(const char *text) {
    if (IsMaster())
        SendToActivePeers(PacketType::Error, text);
    else
        SendIfActive(0, PacketType::Error, text);
}

// Every process visits its peers in ascending order, and the first receive on a connection
// flushes what was queued for it, so the exchange cannot wait in a circle.
void CommAbortSync(const char *text) {
    if (IsMaster())
        SendToActivePeers(PacketType::Error, text);
    SendToActivePeers(PacketType::AbortEnd, nullptr);
    for (std::int32_t p = 0; p < ProcessCount(); ++p)
        if (p != ProcessId() && Channel().LinkActive(p))
            DrainUntilAbortEnd(p);
}

void CommSendAck(std::int32_t destination) { CommSend(destination, nullptr, 0, PacketType::Ack, 0); }

// A peer that meets the group on a line of a command block where this process waits for the end of the
// command runs that line alone.
void CommWaitAck(std::int32_t source) {
    const Targets targets = TargetsOf(source);
    for (std::int32_t p = targets.first; p < targets.last; ++p) {
        if (targets.Skips(p))
            continue;
        char line[BlockLineCapacity + 1] = {};
        const PacketHeader header = CommReceive(p, line, BlockLineCapacity, true, CommNoTimeout);
        if (header.type == PacketType::BlockLine)
            RaiseBlockLineElsewhere(line);
        if (header.type != PacketType::Ack)
            RaiseUnexpected(header.type, p);
    }
}

bool ClientDropped(std::int32_t process) {
    return IsMaster() && process > 0 && process < Channel().Count() && !Channel().Link(process);
}

std::int32_t DropLostClient() {
    if (!IsMaster())
        return 0;
    for (std::int32_t p = 1; p < Channel().Count(); ++p)
        if (Channel().Link(p) && !Channel().LinkActive(p)) {
            Channel().SetLink(p, nullptr);
            return p;
        }
    return 0;
}

void ProcessComm::SendInt(std::int32_t destination, const std::int32_t *value) {
    std::uint8_t bytes[4];
    PutI32(bytes, *value);
    CommSend(destination, bytes, 4, PacketType::Data, 0);
}

void ProcessComm::SendDouble(std::int32_t destination, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = std::uint8_t(bits >> (8 * i));
    CommSend(destination, bytes, 8, PacketType::Data, 0);
}
