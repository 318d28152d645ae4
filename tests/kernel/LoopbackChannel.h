#pragma once

#include "kernel/core/TVRExcept.h"
#include "kernel/process/ProcessChannel.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

// A process channel whose packets come back to the sender: what goes to process p is what is
// received from p.
class LoopbackChannel : public ProcessChannel {
public:
    struct Packet {
        std::int32_t type;
        std::vector<std::uint8_t> data;
    };

    LoopbackChannel() { previous = ProcessChannel::Use(this); }
    ~LoopbackChannel() override { ProcessChannel::Use(previous); }

    void Send(int process, std::int32_t type, const void *bytes, std::int32_t count) override {
        const auto *p = static_cast<const std::uint8_t *>(bytes);
        queues[process].push_back({type, std::vector<std::uint8_t>(p, p + count)});
    }
    std::int32_t Receive(int process, std::vector<std::uint8_t> &data) override {
        auto &queue = queues[process];
        if (queue.empty())
            throw TVRExcept("loopback: nothing to receive");
        Packet packet = std::move(queue.front());
        queue.pop_front();
        data = std::move(packet.data);
        return packet.type;
    }
    std::size_t Pending(int process) { return queues[process].size(); }

    std::map<int, std::deque<Packet>> queues;

private:
    ProcessChannel *previous;
};
