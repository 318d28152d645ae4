#pragma once

#include <cstdint>

#include "sockwire/Event.h"
#include "sockwire/SockwireApi.h"

struct BufferImp;

// A thread-safe byte queue in 1024-byte blocks from the process's block pool. One thread may add
// while another removes; a remover can wait for bytes or for a chosen amount (the wait level).
// Lengths are 32-bit; time-outs are milliseconds, Event::Infinite for none.
class Buffer {
public:
    SOCKWIRE_API Buffer();
    SOCKWIRE_API ~Buffer();
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;

    // Appends the bytes, also to a closed buffer. Raises std::bad_alloc, adding nothing, when a
    // block cannot be had.
    SOCKWIRE_API void Add(const void *data, uint32_t length);
    // Copies up to length bytes when at least minimum are queued (0, or above the length, means
    // the length); otherwise 0 and nothing changes.
    SOCKWIRE_API uint32_t RemoveNow(void *destination, uint32_t length, uint32_t minimum);
    SOCKWIRE_API uint32_t Size() const;

    // As RemoveNow, waiting for bytes; 0 when the buffer is closed or a whole time-out passes
    // without new bytes.
    uint32_t Remove(void *destination, uint32_t length, uint32_t minimum, uint32_t timeout);
    void Close();
    void Open();
    // The level event is set exactly while the count is at least the wait level.
    void WaitLevel(uint32_t level);
    uint32_t WaitLevel() const;
    Event &WaitHandle() const;

private:
    BufferImp *imp;
};
