#include "kernel/system/ModelSlabPool.h"

#include "kernel/system/ModelMemory.h"

ModelSlabPool::ModelSlabPool(std::size_t blockSize, std::size_t blocksPerSlab)
    : blockSize_((blockSize + 15) / 16 * 16), blocksPerSlab_(blocksPerSlab > 0 ? blocksPerSlab : 1),
      resetCount_(ModelMemory::ResetCount()) {}

void *ModelSlabPool::Allocate() {
    if constexpr (ModelMemory::Plain)
        return ModelAlloc(blockSize_);
    Renew();
    if (spare_ == nullptr)
        AddSlab();
    Spare *block = spare_;
    spare_ = block->next;
    return block;
}

void ModelSlabPool::Free(void *block) {
    if constexpr (ModelMemory::Plain)
        return ModelFree(block);
    if (block == nullptr || ModelMemory::FreesIgnored())
        return;
    Renew();
    auto *spare = static_cast<Spare *>(block);
    spare->next = spare_;
    spare_ = spare;
}

void *ModelSlabPool::AllocateObject(std::size_t size) {
    return size <= blockSize_ ? Allocate() : ModelAlloc(size);
}

void ModelSlabPool::FreeObject(void *block, std::size_t size) {
    if (size <= blockSize_)
        Free(block);
    else
        ModelFree(block);
}

void ModelSlabPool::Renew() {
    const std::uint64_t resets = ModelMemory::ResetCount();
    if (resets == resetCount_)
        return;
    resetCount_ = resets;
    spare_ = nullptr;
}

// A slab's blocks are handed out first to last.
void ModelSlabPool::AddSlab() {
    char *slab = static_cast<char *>(ModelAlloc(blockSize_ * blocksPerSlab_));
    for (std::size_t i = blocksPerSlab_; i-- > 0;) {
        auto *spare = reinterpret_cast<Spare *>(slab + i * blockSize_);
        spare->next = spare_;
        spare_ = spare;
    }
}
