/*
 * Serves small blocks from one free list per size class and passes zero-sized, large and
 * plain-build requests to MemAlloc. Allocate pops the head of a list, cutting a new slab when the
 * list is empty. Free pushes the block back, so it must be given the same size to reach the same
 * list.
 */
#include "kernel/core/RecordPool.h"

#include "kernel/core/MemPool.h"

namespace {

constexpr std::size_t Granule = 8;
constexpr std::size_t RecordsPerSlab = 256;

struct Spare {
    Spare *next;
};

// The spares of each size, by size in granules; constant-initialised, so that static objects may
// make records before any constructor of this file runs.
constinit Spare *spares[RecordPool::LargestPooled / Granule + 1] = {};

// Rounds up: 20 bytes give class 3, hence blocks of 24 bytes and a slab of 6144.
std::size_t ClassOf(std::size_t bytes) { return (bytes + Granule - 1) / Granule; }

void AddSlab(std::size_t sizeClass) {
    const std::size_t blockSize = sizeClass * Granule;
    char *slab = static_cast<char *>(MemAlloc(blockSize * RecordsPerSlab));
    // Runs from the last block to the first, so the list hands them out by rising address.
    for (std::size_t i = RecordsPerSlab; i-- > 0;) {
        auto *spare = reinterpret_cast<Spare *>(slab + i * blockSize);
        spare->next = spares[sizeClass];
        spares[sizeClass] = spare;
    }
}

bool Pooled(std::size_t bytes) {
    return !RecordPool::Plain && bytes != 0 && bytes <= RecordPool::LargestPooled;
}

} // namespace

void *RecordPool::Allocate(std::size_t bytes) {
    if (!Pooled(bytes))
        return MemAlloc(bytes);
    const std::size_t sizeClass = ClassOf(bytes);
    if (spares[sizeClass] == nullptr)
        AddSlab(sizeClass);
    Spare *record = spares[sizeClass];
    spares[sizeClass] = record->next;
    return record;
}

void RecordPool::Free(void *record, std::size_t bytes) {
    if (!Pooled(bytes))
        return MemFree(record);
    if (record == nullptr)
        return;
    auto *spare = static_cast<Spare *>(record);
    const std::size_t sizeClass = ClassOf(bytes);
    spare->next = spares[sizeClass];
    spares[sizeClass] = spare;
}
