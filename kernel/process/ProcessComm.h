#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/process/ProcessChannel.h"

// Process communication over the process channel, as the kernel calls it. The parallel subsystem
// replaces these with the real channel; until then no process is ever connected, so the
// answers are those of an inactive channel. Packets travel through an installed ProcessChannel.

// True while socket process communication is connected.
inline bool ParallelActive() { return false; }

// Sends one packet to a process (or all clients).
inline void CommSend(std::int32_t process, const void *bytes, std::int32_t count, std::int32_t type,
                     std::int32_t) {
    if (ProcessChannel *channel = ProcessChannel::Current())
        channel->Send(process, type, bytes, count);
}

// The bytes of the next packet from the process, which must be a data packet of `count` bytes
// (any length for 0); nothing without a channel.
inline std::vector<std::uint8_t> CommReceiveData(std::int32_t process, std::size_t count) {
    std::vector<std::uint8_t> data;
    ProcessChannel *channel = ProcessChannel::Current();
    if (!channel)
        return std::vector<std::uint8_t>(count, 0);
    const std::int32_t type = channel->Receive(process, data);
    if (type != ProcessChannel::DataPacket || (count != 0 && data.size() != count))
        throw IDCommExcept(type);
    return data;
}

inline std::uint64_t LittleEndianValue(const std::vector<std::uint8_t> &bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        value |= std::uint64_t(bytes[i]) << (8 * i);
    return value;
}

// Hands the buffered packets to that process (or all clients).
inline void CommFlush(std::int32_t) {}

// Receives a packet of type 1 holding one 32-bit value.
inline void CommReceiveInt(std::int32_t process, std::int32_t *value) {
    *value = std::int32_t(std::uint32_t(LittleEndianValue(CommReceiveData(process, 4))));
}

inline std::int32_t CommReceiveInt(std::int32_t process) {
    std::int32_t value;
    CommReceiveInt(process, &value);
    return value;
}

// Receives a packet of type 1 holding one byte; any non-zero byte is true.
inline bool CommReceiveBool(std::int32_t process) { return CommReceiveData(process, 1)[0] != 0; }

// Receive a packet of type 1 holding a block of 12 or 80 bytes into the block.
inline void CommReceiveBytes12(std::int32_t process, void *block) {
    std::memcpy(block, CommReceiveData(process, 12).data(), 12);
}
inline void CommReceiveBytes80(std::int32_t process, void *block) {
    std::memcpy(block, CommReceiveData(process, 80).data(), 80);
}

inline void CommReceiveDouble(std::int32_t process, double *value) {
    const std::uint64_t bits = LittleEndianValue(CommReceiveData(process, 8));
    std::memcpy(value, &bits, 8);
}

inline double CommReceiveDouble(std::int32_t process) {
    double value;
    CommReceiveDouble(process, &value);
    return value;
}

inline void CommSendString(std::int32_t process, const String &text) {
    CommSend(process, text.Text(), text.Length(), ProcessChannel::DataPacket, 0);
}

inline void CommReceiveStringInto(std::int32_t process, String &text) {
    const std::vector<std::uint8_t> bytes = CommReceiveData(process, 0);
    text = String(reinterpret_cast<const char *>(bytes.data()), unsigned(bytes.size()));
}

struct ProcessComm {
    // One 4-byte data packet, little-endian.
    static void SendInt(std::int32_t process, const std::int32_t *value) {
        const std::uint32_t v = std::uint32_t(*value);
        const std::uint8_t bytes[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                                       std::uint8_t(v >> 24)};
        CommSend(process, bytes, 4, ProcessChannel::DataPacket, 0);
    }
    static void SendDouble(std::int32_t process, double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, 8);
        std::uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = std::uint8_t(bits >> (8 * i));
        CommSend(process, bytes, 8, ProcessChannel::DataPacket, 0);
    }
};

// After an error: the text goes to the other processes, which are then brought to the same point.
inline void CommSendError(const char *) {}
inline void CommAbortSync(const char *) {}

// This process's number (0 the master) and the number of processes; 0 until they are set.
inline std::int32_t ProcessId() { return 0; }
inline std::int32_t ProcessCount() { return 0; }

// This process is the master (number 0) of connected processes.
inline bool IsMaster() { return false; }
// This process is a client (number above 0) of connected processes.
inline bool IsSlave() { return false; }
// Command echo to the clients is suspended (while the master runs a command the clients must not
// repeat).
inline bool CommandEchoSuspended() { return false; }
// Suspends (false) or resumes (true) the forwarding of command lines to the clients; calls nest.
inline void SetCommandEcho(bool) {}

// Every client is addressed by this process number.
constexpr std::int32_t AllClients = static_cast<std::int32_t>(0xEFFFFFFF);
// The acknowledgement packet (type 7) that keeps the master and its clients in step: one is sent
// to, or awaited from, each addressed process; a client addresses the master as 0.
inline void CommSendAck(std::int32_t) {}
inline void CommWaitAck(std::int32_t) {}

// A procedure that client processes run on request, numbered by its place in the registry. The
// serve loop reads the id and runs the call with the source process; the master has a client run a
// kernel request (an integer call), and a process serves another's calls until that one ends them.
class RemoteCall {
public:
    virtual ~RemoteCall() = default;
    virtual void Run(std::int32_t process) = 0;

    std::int32_t Id() const { return id_; }
    void SetId(std::int32_t id) { id_ = id; }
    // Asks the process (or every client) to run this call.
    void Send(std::int32_t process) const { ProcessComm::SendInt(process, &id_); }

    static void ServeLoop(std::int32_t) {}
    static void SendEnd() {}

private:
    std::int32_t id_ = 0;
};

class RemoteCallRegistry {
public:
    static RemoteCallRegistry &Instance() {
        static RemoteCallRegistry registry;
        return registry;
    }
    void Add(RemoteCall &call) {
        calls_.push_back(&call);
        call.SetId(std::int32_t(calls_.size()));
    }
    // Ids 1 to n in registration order, the same on every process of the group.
    void Renumber() {
        for (std::size_t i = 0; i < calls_.size(); ++i)
            calls_[i]->SetId(std::int32_t(i + 1));
    }
    // Null outside 1..n.
    RemoteCall *At(std::int32_t id) const {
        return id >= 1 && std::size_t(id) <= calls_.size() ? calls_[std::size_t(id - 1)] : nullptr;
    }

private:
    std::vector<RemoteCall *> calls_;
};
struct RemoteIntCall {
    static void Send(std::int32_t, std::int32_t) {}
};
