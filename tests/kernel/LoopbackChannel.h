/*
 * Lets one test process act as a member of a process group without any other process. The
 * constructor sets up the shared ProcessChannel instance and gives each peer a link that queues
 * sent bytes, which a test can receive again or view as packets. The destructor resets that shared
 * instance, so two of these must not be alive at once.
 */
#pragma once

#include "kernel/process/ProcessChannel.h"
#include "kernel/process/ProcessLink.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

// A connection of the process channel whose bytes come back to the sender; it counts its flushes.
class LoopbackLink : public ProcessLink {
public:
    void Send(const void *bytes, std::uint32_t count) override {
        const auto *p = static_cast<const std::uint8_t *>(bytes);
        pending.insert(pending.end(), p, p + count);
        sent += count;
    }
    void Flush() override { ++flushes; }
    // All or nothing: with fewer bytes queued than asked for, it returns 0 at once, takes nothing
    // out and ignores the timeout argument.
    std::uint32_t Receive(void *bytes, std::uint32_t count, std::uint32_t) override {
        if (pending.size() < count)
            return 0;
        std::copy_n(pending.begin(), count, static_cast<std::uint8_t *>(bytes));
        pending.erase(pending.begin(), pending.begin() + count);
        return count;
    }
    bool Active() const override { return true; }
    void Close() override {}

    std::deque<std::uint8_t> pending;
    // Counts all bytes ever sent, so unlike the queue it does not shrink on a receive.
    std::uint64_t sent = 0;
    int flushes = 0;
};

// The process channel of an active group member (the master by default) whose peers are
// loopbacks: what goes to process p is what is received from p.
class LoopbackChannel {
public:
    struct Packet {
        std::int32_t type;
        std::vector<std::uint8_t> data;
    };

    explicit LoopbackChannel(std::int32_t count = 5, std::int32_t number = 0) {
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.SetNumber(number);
        channel.SetCount(count);
        channel.OpenEntries(count);
        for (std::int32_t p = 0; p < count; ++p) {
            // A member has no link to itself, so asking Packets for its own number makes links.at
            // throw.
            if (p == number)
                continue;
            auto link = std::make_unique<LoopbackLink>();
            // The pointer is noted before the link is moved into the channel; the map only
            // observes and does not own it.
            links[p] = link.get();
            channel.SetLink(p, std::move(link));
        }
        channel.SetActive(true);
    }
    ~LoopbackChannel() {
        ProcessChannel &channel = ProcessChannel::Instance();
        channel.CloseEntries();
        channel.SetActive(false);
        channel.SetNumber(-1);
        channel.SetCount(0);
    }

    // The packets waiting from the process, left in place.
    std::vector<Packet> Packets(std::int32_t process) {
        const std::deque<std::uint8_t> &bytes = links.at(process)->pending;
        // Puts four bytes together with the lowest first, the same way on any host.
        const auto word = [&bytes](std::size_t at) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= std::uint32_t(bytes[at + std::size_t(i)]) << (8 * i);
            return std::int32_t(v);
        };
        std::vector<Packet> packets;
        // A packet starts with a 12-byte header: the data length at offset 0 and the type at
        // offset 4; the last four bytes are skipped. Fewer than 12 bytes left end the walk.
        for (std::size_t at = 0; at + 12 <= bytes.size();) {
            const std::size_t length = std::size_t(word(at));
            const auto start = bytes.begin() + std::ptrdiff_t(at + 12);
            packets.push_back(
                {word(at + 4), std::vector<std::uint8_t>(start, start + std::ptrdiff_t(length))});
            // With 8 data bytes in the first packet, the next header starts at 20.
            at += 12 + length;
        }
        return packets;
    }
    std::size_t Pending(std::int32_t process) { return Packets(process).size(); }

    std::map<std::int32_t, LoopbackLink *> links;
};
