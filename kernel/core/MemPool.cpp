/*
 * Hands out memory blocks and recycles them by exact size. Alloc rounds a request up to a block
 * size and takes the first waiting block of that class, or a new one from the heap; Free reads the
 * size from the header and puts the block back at the front of its class. The class list and the
 * byte counters are shared, so the pool's methods reach them under one lock.
 */
#include "kernel/core/MemPool.h"

#include "kernel/core/LazyCriticalSection.h"
#include "kernel/core/TVRExcept.h"

#include <cstdlib>
#include <malloc.h>

namespace {

struct BlockHeader {
    std::size_t size;  // block size, header included
    BlockHeader *next; // next free block of the class while the block is free
};
// Alloc returns the address one header past the block and Free steps back by one, so this size
// must agree with what BlockSize adds. At 16 bytes it also keeps the caller's memory aligned.
static_assert(sizeof(BlockHeader) == MemPool::HeaderSize);

struct SizeClass {
    BlockHeader *firstFree;
    std::size_t blockSize;
    SizeClass *next;
};

// Constant-initialised: static objects may allocate before any constructor of this file runs.
struct PoolState {
    SizeClass *classes = nullptr;
    std::uint64_t pooledBytes = 0;
    std::uint64_t allocatedBytes = 0;
};

constinit PoolState pool;
constinit LazyCriticalSection poolLock;

constexpr std::size_t Alignment = 16;

// Finds the class of a block size and moves it to the front of the list.
SizeClass *FindClass(std::size_t blockSize) {
    SizeClass *previous = nullptr;
    for (SizeClass *c = pool.classes; c; previous = c, c = c->next) {
        if (c->blockSize != blockSize)
            continue;
        // Moving the class to the front lets a run of equal sizes find it at the first step. Even
        // a lookup thus changes the list, so the caller must hold poolLock.
        if (previous) {
            previous->next = c->next;
            c->next = pool.classes;
            pool.classes = c;
        }
        return c;
    }
    return nullptr;
}

} // namespace

void *MemAlloc(std::size_t bytes) {
    void *memory = std::malloc(bytes);
    // malloc may return null for zero bytes without having failed.
    if (!memory && bytes != 0)
        throw MemExcept();
    return memory;
}

void MemFree(void *memory) { std::free(memory); }

std::size_t MemPool::BlockSize(std::size_t bytes) {
    // A request of 20 bytes rounds up to 32 and gets a block of 48; one of 32 gets 48 as well.
    return (bytes + Alignment - 1) / Alignment * Alignment + HeaderSize;
}

void *MemPool::Alloc(std::size_t bytes) {
    if (bytes == 0)
        return nullptr;
    const std::size_t blockSize = BlockSize(bytes);
    ScopedLock lock(poolLock);
    SizeClass *sizeClass = FindClass(blockSize);
    BlockHeader *block;
    if (sizeClass && sizeClass->firstFree) {
        block = sizeClass->firstFree;
        sizeClass->firstFree = block->next;
        pool.pooledBytes -= blockSize;
    } else {
        block = static_cast<BlockHeader *>(std::aligned_alloc(Alignment, blockSize));
        if (!block)
            throw MemExcept();
        pool.allocatedBytes += blockSize;
    }
    block->size = blockSize;
    block->next = nullptr;
    return block + 1;
}

void MemPool::Free(void *memory) {
    if (!memory)
        return;
    BlockHeader *block = static_cast<BlockHeader *>(memory) - 1;
    ScopedLock lock(poolLock);
    SizeClass *sizeClass = FindClass(block->size);
    if (sizeClass) {
        block->next = sizeClass->firstFree;
        sizeClass->firstFree = block;
    } else {
        // A class is created when a block of its size is first freed. Its record comes from
        // malloc, since Alloc would lock poolLock a second time in the same thread.
        sizeClass = static_cast<SizeClass *>(std::malloc(sizeof(SizeClass)));
        if (!sizeClass)
            throw MemExcept();
        block->next = nullptr;
        *sizeClass = SizeClass{block, block->size, pool.classes};
        pool.classes = sizeClass;
    }
    pool.pooledBytes += block->size;
}

std::uint64_t MemPool::FreeBytes() {
    ScopedLock lock(poolLock);
    return pool.pooledBytes;
}

std::uint64_t MemPool::InUseBytes() {
    ScopedLock lock(poolLock);
    return pool.allocatedBytes - pool.pooledBytes;
}

std::uint64_t HeapUsage(std::uint64_t *freeBytes, std::uint64_t *usedBytes) {
    const struct mallinfo2 info = mallinfo2();
    const std::uint64_t free = info.fordblks;
    // Large blocks that the C library maps on their own are counted in hblkhd and not in uordblks.
    const std::uint64_t used = info.uordblks + info.hblkhd;
    if (freeBytes)
        *freeBytes = free;
    if (usedBytes)
        *usedBytes = used;
    return free + used;
}
