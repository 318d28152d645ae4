#pragma once

#include <cstddef>
#include <cstdint>

// General allocator: never returns null for a non-zero request, raises MemExcept instead.
void *MemAlloc(std::size_t bytes);
void MemFree(void *memory);

// Pool of small blocks in exact size classes; freed blocks wait on the free list of their class
// and are never returned to the system. Guarded by one lock: automation threads allocate too.
// A block is a 16-byte header (its size while in use, the free-list link while free) followed by
// the caller's memory; blocks are 16-byte aligned so that any object fits.
class MemPool {
public:
    static constexpr std::size_t HeaderSize = 16;

    static void *Alloc(std::size_t bytes);
    static void Free(void *memory);
    // Bytes of the blocks waiting on free lists.
    static std::uint64_t FreeBytes();
    // Bytes of all blocks ever obtained, minus those waiting.
    static std::uint64_t InUseBytes();
    // Block size (header included) that a request of the given size gets.
    static std::size_t BlockSize(std::size_t bytes);
};

// Total of the free and used bytes of the run-time heap; each out-variable is optional.
std::uint64_t HeapUsage(std::uint64_t *freeBytes = nullptr, std::uint64_t *usedBytes = nullptr);
