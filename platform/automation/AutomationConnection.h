#pragma once

#include "platform/automation/AutomationWire.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// One client connection of the automation endpoint. Its reader thread hands requests to the
// endpoint's handler and replies to the calls this side made on it.
class AutomationConnection {
public:
    struct Reply {
        std::int32_t result = WireResult::Fail;
        std::int32_t value = 0;
        std::string text;
        std::uint32_t second = 0;
    };

    AutomationConnection(int socket, std::uint32_t id) : socket(socket), id(id) {}

    std::uint32_t Id() const { return id; }
    bool Open() const { return open; }

    bool Send(WireOp op, const WireWriter &payload);
    void Answer(std::int32_t result, std::uint32_t value = 0);
    // Sends a call and waits for the client's reply; false when the connection closed first.
    bool Call(WireOp op, const WireWriter &payload, Reply &reply);

    // Reader side.
    void Deliver(const Reply &reply);
    void MarkClosed();
    int Socket() const { return socket; }

private:
    const int socket;
    const std::uint32_t id;
    std::atomic<bool> open{true};
    std::mutex sendMutex;
    std::mutex callMutex; // one call in flight
    std::mutex replyMutex;
    std::condition_variable replied;
    bool hasReply = false;
    Reply reply;
};
