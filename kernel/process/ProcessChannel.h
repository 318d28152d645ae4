#pragma once

#include <cstdint>
#include <vector>

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"

// The packet channel between the processes of a group: each packet has a type (1 for data) and its
// bytes. The socket transport installs itself while a group is connected; tests install a fake.
class ProcessChannel {
public:
    static constexpr std::int32_t DataPacket = 1;

    virtual ~ProcessChannel() = default;
    virtual void Send(std::int32_t process, std::int32_t type, const void *bytes, std::int32_t count) = 0;
    // The next packet from the process: its type, with its bytes in `data`.
    virtual std::int32_t Receive(std::int32_t process, std::vector<std::uint8_t> &data) = 0;

    // The channel in use, null while no group is connected.
    static ProcessChannel *&Current() {
        static ProcessChannel *current = nullptr;
        return current;
    }
    // Installs a channel (null: none) and answers the one it replaces.
    static ProcessChannel *Use(ProcessChannel *channel) {
        ProcessChannel *previous = Current();
        Current() = channel;
        return previous;
    }
};

inline const ErrorMessage UnexpectedHeaderText("Unexpect header ID received (%1)");

// A packet of another type came where data was due.
class IDCommExcept : public TVRExcept {
public:
    explicit IDCommExcept(std::int32_t type)
        : TVRExcept(FormatMessageArgs(UnexpectedHeaderText.Text(), IntToString(type).Text())) {}
};
