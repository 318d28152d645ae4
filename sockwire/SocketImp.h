#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "sockwire/Buffer.h"

// The connection record that the copies of a Socket share.
class SocketImp {
public:
    struct Channel {
        Buffer buffer;
        uint32_t tag = 0;
    };
    // Frames longer than this are refused on input and split on output.
    static constexpr uint32_t MaxFrame = 1u << 24;
    // An in-buffer holding this much unread ends the connection.
    static constexpr uint32_t MaxUnread = 1u << 30;
    static constexpr uint32_t OutLevel = 1020;

    explicit SocketImp(uint32_t channels);
    ~SocketImp();
    SocketImp(const SocketImp &) = delete;
    SocketImp &operator=(const SocketImp &) = delete;

    // Raises "Invalid buffer ID" for a channel outside the record.
    void CheckChannel(uint32_t channel) const;
    void FlushChannel(uint32_t channel);
    void OpenInBuffers();
    void CloseInBuffers();

    // On the receive thread: moves what has arrived into the in-buffers. False when the peer has
    // closed; a fault of the connection raises SocketExcept.
    bool ReadIncoming();
    // On the receive thread: the connection ends, with a fault text or (null) by the peer's close.
    void End(const char *fault);
    // Raises, once, the fault that ended the connection.
    void RaiseFault();

    int handle = -1;
    std::recursive_mutex lock;
    std::unique_ptr<Channel[]> out;
    std::unique_ptr<Channel[]> in;
    uint32_t references = 1;
    uint32_t id = 0;
    uint32_t channels;
    char *name = nullptr;
    std::atomic<bool> closed{false};

private:
    void SendAll(const void *data, uint32_t length);
    void SendFrame(uint32_t channel, uint32_t length);
    bool ReadRaw();
    bool ReadFrame();
    // Reads exactly length bytes, waiting at most 5000 ms for each piece; false at the peer's close.
    bool ReadWhole(void *destination, uint32_t length);
    // What has arrived, at most length bytes, waiting at most 5000 ms for it; 0 at the peer's close.
    uint32_t ReadSome(void *destination, uint32_t length);
    void Deliver(uint32_t channel, const void *data, uint32_t length);

    char fault[256] = {};
    std::atomic<bool> faulted{false};
};
