#pragma once

#include <cstdint>

// One connection of the process channel: the byte stream to another process of the group. Sent
// bytes are queued; they leave at a flush, when the queue fills, or with the next receive.
class ProcessLink {
public:
    static constexpr std::uint32_t NoTimeout = 0xFFFFFFFF;

    virtual ~ProcessLink() = default;
    virtual void Send(const void *bytes, std::uint32_t count) = 0;
    virtual void Flush() = 0;
    // Exactly `count` bytes, or 0 when the time-out passed or the connection is closed.
    virtual std::uint32_t Receive(void *bytes, std::uint32_t count, std::uint32_t timeout) = 0;
    virtual bool Active() const = 0;
    virtual void Close() = 0;
};
