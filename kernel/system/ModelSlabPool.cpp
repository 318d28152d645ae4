/*
 * Hands out equal blocks cut from slabs of the model heap. Free blocks form a list threaded
 * through their own first bytes, and each block's generation number lies beside its slab. Allocate
 * and Free first call Renew, because a heap reset takes the slabs away without telling the pool.
 * The slab list is sorted by address, so a binary search leads from a block to its generation.
 */
#include "kernel/system/ModelSlabPool.h"

#include "kernel/system/ModelMemory.h"

#include <algorithm>

// A size of 40 gives blocks of 48 bytes, and a slab count of 0 becomes 1.
ModelSlabPool::ModelSlabPool(std::size_t blockSize, std::size_t blocksPerSlab)
    : blockSize_((blockSize + 15) / 16 * 16), blocksPerSlab_(blocksPerSlab > 0 ? blocksPerSlab : 1),
      resetCount_(ModelMemory::ResetCount()) {}

void *ModelSlabPool::Allocate() {
    Renew();
    if constexpr (ModelMemory::Plain) {
        void *block = ModelAlloc(blockSize_);
        plainGenerations_[block] = NextGeneration();
        return block;
    }
    if (spare_ == nullptr)
        AddSlab();
    Spare *block = spare_;
    spare_ = block->next;
    *GenerationSlot(block) = NextGeneration();
    return block;
}

void ModelSlabPool::Free(void *block) {
    Renew();
    if constexpr (ModelMemory::Plain) {
        plainGenerations_.erase(block);
        return ModelFree(block);
    }
    if (block == nullptr || ModelMemory::FreesIgnored())
        return;
    if (uint32_t *generation = GenerationSlot(block))
        *generation = 0;
    // The link overwrites the start of the block, so the object in it must already be destroyed.
    auto *spare = static_cast<Spare *>(block);
    spare->next = spare_;
    spare_ = spare;
}

void *ModelSlabPool::AllocateObject(std::size_t size) {
    return size <= blockSize_ ? Allocate() : ModelAlloc(size);
}

// The size alone decides where the block goes back, so it must be the one given to AllocateObject.
void ModelSlabPool::FreeObject(void *block, std::size_t size) {
    if (size <= blockSize_)
        Free(block);
    else
        ModelFree(block);
}

uint32_t ModelSlabPool::Generation(const void *block) const {
    // Being const, this cannot call Renew; it answers 0 before the outdated slab list is searched.
    if (resetCount_ != ModelMemory::ResetCount())
        return 0;
    if constexpr (ModelMemory::Plain) {
        const auto entry = plainGenerations_.find(block);
        return entry != plainGenerations_.end() ? entry->second : 0;
    }
    const uint32_t *generation = GenerationSlot(block);
    return generation != nullptr ? *generation : 0;
}

void ModelSlabPool::Renew() {
    const std::uint64_t resets = ModelMemory::ResetCount();
    if (resets == resetCount_)
        return;
    resetCount_ = resets;
    // The slabs are forgotten, not freed, as their memory went with the reset.
    spare_ = nullptr;
    slabs_.clear();
    plainGenerations_.clear();
}

// A slab's blocks are handed out first to last.
void ModelSlabPool::AddSlab() {
    char *slab = static_cast<char *>(ModelAlloc(blockSize_ * blocksPerSlab_));
    const auto place =
        std::upper_bound(slabs_.begin(), slabs_.end(), slab,
                         [](const char *base, const Slab &other) { return base < other.base; });
    slabs_.insert(place, Slab{slab, std::make_unique<uint32_t[]>(blocksPerSlab_)});
    // Each push goes to the front of the list, so running backwards leaves the lowest address on
    // top.
    for (std::size_t i = blocksPerSlab_; i-- > 0;) {
        auto *spare = reinterpret_cast<Spare *>(slab + i * blockSize_);
        spare->next = spare_;
        spare_ = spare;
    }
}

uint32_t *ModelSlabPool::GenerationSlot(const void *block) const {
    const char *address = static_cast<const char *>(block);
    const auto after = std::upper_bound(slabs_.begin(), slabs_.end(), address,
                                        [](const char *base, const Slab &slab) { return base < slab.base; });
    if (after == slabs_.begin())
        return nullptr;
    // The last slab starting at or below the address is the only one that can hold it.
    const Slab &slab = *std::prev(after);
    const std::size_t offset = static_cast<std::size_t>(address - slab.base);
    // With 48-byte blocks, offset 96 is block 2, while offset 100 lies inside a block and gives
    // null.
    if (offset >= blockSize_ * blocksPerSlab_ || offset % blockSize_ != 0)
        return nullptr;
    return &slab.generations[offset / blockSize_];
}

// Counts on over resets, so that no pointer kept from before a reset matches a later block.
uint32_t ModelSlabPool::NextGeneration() {
    // 0 marks a free block, so a counter that wraps is stepped on to 1.
    if (++lastGeneration_ == 0)
        ++lastGeneration_;
    return lastGeneration_;
}
