/*
 * Queues bytes in a linked chain of pooled blocks: adding writes at the tail, removing reads at
 * the head, and a block read through goes back to the pool when a later read moves past it. One
 * lock covers the chain, the offsets and the count. Two events report the state: one wakes a
 * blocked remover after an add or a close, the other follows the count against the wait level. The
 * blocking remove is a loop around the non-blocking one.
 */
#include "sockwire/Buffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "sockwire/BlockPool.h"

struct BufferImp {
    Block *head = nullptr;
    Block *tail = nullptr;
    // Both offsets run from 0 to 1024; 1024 means the block is used up, and the move to the next
    // block waits until another byte is read or written.
    int32_t readOffset = 0;
    int32_t writeOffset = 0;
    uint32_t count = 0;
    bool closed = false;
    uint32_t waitLevel = 1;
    Event data;
    Event level;
    // Recursive because Remove calls RemoveNow while already holding it.
    mutable std::recursive_mutex lock;

    void SignalLevel() {
        if (count >= waitLevel)
            level.Set();
        else
            level.Reset();
    }
};

namespace {

// The blocks the bytes need beyond the room left in the chain, all taken before any byte is
// copied so that a failed allocation changes nothing.
Block *TakeBlocks(uint32_t needed) {
    Block *first = nullptr;
    try {
        for (uint32_t i = 0; i < needed; ++i) {
            Block *block = BlockPool::Instance().Take();
            block->next = first;
            first = block;
        }
    } catch (const std::bad_alloc &) {
        BlockPool::Instance().Give(first);
        throw;
    }
    return first;
}

} // namespace

Buffer::Buffer() : imp(nullptr) {
    // Touching the pool first completes its construction before the buffer's, so a static buffer
    // is destroyed before the pool it gives its blocks to.
    BlockPool::Instance();
    imp = new BufferImp;
}

Buffer::~Buffer() {
    BlockPool::Instance().Give(imp->head);
    delete imp;
}

void Buffer::Add(const void *data, uint32_t length) {
    if (length == 0 || !data)
        return;
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    const uint32_t room = imp->head ? Block::Size - imp->writeOffset : 0;
    const uint32_t beyond = length > room ? length - room : 0;
    // Rounds up to whole blocks: with 1000 bytes written in the tail, adding 2000 leaves 1976
    // beyond the 24 of room, so (1976 + 1023) / 1024 = 2 blocks.
    Block *spare = TakeBlocks((beyond + Block::Size - 1) / Block::Size);
    if (!imp->head) {
        imp->head = imp->tail = spare;
        spare = spare->next;
        imp->head->next = nullptr;
        imp->readOffset = imp->writeOffset = 0;
    }
    const auto *from = static_cast<const uint8_t *>(data);
    while (length > 0) {
        if (imp->writeOffset >= Block::Size) {
            Block *block = spare;
            spare = spare->next;
            block->next = nullptr;
            imp->tail->next = block;
            imp->tail = block;
            imp->writeOffset = 0;
        }
        const uint32_t piece = std::min<uint32_t>(length, Block::Size - imp->writeOffset);
        std::memcpy(imp->tail->data + imp->writeOffset, from, piece);
        imp->writeOffset += piece;
        imp->count += piece;
        from += piece;
        length -= piece;
    }
    imp->data.Set();
    if (imp->count >= imp->waitLevel)
        imp->level.Set();
}

uint32_t Buffer::RemoveNow(void *destination, uint32_t length, uint32_t minimum) {
    if (!destination || length == 0)
        return 0;
    if (minimum == 0 || minimum > length)
        minimum = length;
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    if (imp->count < minimum)
        return 0;
    const uint32_t n = std::min(imp->count, length);
    auto *to = static_cast<uint8_t *>(destination);
    for (uint32_t left = n; left > 0;) {
        // A drained block stays at the head until more bytes are wanted; the count check above
        // ensures that a next block then exists.
        if (imp->readOffset >= Block::Size) {
            Block *emptied = imp->head;
            imp->head = emptied->next;
            emptied->next = nullptr;
            BlockPool::Instance().Give(emptied);
            imp->readOffset = 0;
        }
        const uint32_t piece = std::min<uint32_t>(left, Block::Size - imp->readOffset);
        std::memcpy(to, imp->head->data + imp->readOffset, piece);
        imp->readOffset += piece;
        imp->count -= piece;
        to += piece;
        left -= piece;
    }
    if (imp->count < imp->waitLevel)
        imp->level.Reset();
    return n;
}

uint32_t Buffer::Size() const {
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    return imp->count;
}

uint32_t Buffer::Remove(void *destination, uint32_t length, uint32_t minimum, uint32_t timeout) {
    if (!destination || length == 0)
        return 0;
    std::unique_lock<std::recursive_mutex> hold(imp->lock);
    for (;;) {
        if (const uint32_t n = RemoveNow(destination, length, minimum))
            return n;
        // Checked only after trying to remove, so bytes queued before the close can still be
        // taken.
        if (imp->closed)
            return 0;
        // Reset while the lock is held: an Add or Close after the unlock sets the event again, so
        // its wake-up is not lost. Each pass waits the full time-out anew.
        imp->data.Reset();
        hold.unlock();
        const bool woken = imp->data.Wait(timeout);
        hold.lock();
        if (!woken)
            return 0;
    }
}

void Buffer::Close() {
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    imp->closed = true;
    imp->data.Set();
}

void Buffer::Open() {
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    imp->closed = false;
}

void Buffer::WaitLevel(uint32_t level) {
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    imp->waitLevel = level;
    imp->SignalLevel();
}

uint32_t Buffer::WaitLevel() const {
    std::lock_guard<std::recursive_mutex> hold(imp->lock);
    return imp->waitLevel;
}

Event &Buffer::WaitHandle() const { return imp->level; }
