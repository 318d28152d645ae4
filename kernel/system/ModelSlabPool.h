#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Blocks of one size cut from slabs of the model heap, without the heap's 16-byte header each:
// for records a model holds by the hundred thousand. A freed block waits for the pool's next
// allocation; a reset of the model heap takes the slabs with everything else. In the plain heap
// (the build for memory checkers) every block is a heap block of its own.
//
// Every block handed out gets a generation, never 0 and never given twice by the pool, kept beside
// the slab (4 bytes a block) and cleared when the block is freed: a pointer that outlives its object
// (a DURV value) is checked against it without reading the freed block.
class ModelSlabPool {
public:
    // The block size is rounded up to 16 bytes, so that every block is 16-byte aligned.
    ModelSlabPool(std::size_t blockSize, std::size_t blocksPerSlab);
    ModelSlabPool(const ModelSlabPool &) = delete;
    ModelSlabPool &operator=(const ModelSlabPool &) = delete;

    std::size_t BlockSize() const { return blockSize_; }
    void *Allocate();
    void Free(void *block);
    // For a class's operator new and delete: a block of the pool when the object fits it, otherwise
    // (a larger derived class) a block of the model heap.
    void *AllocateObject(std::size_t size);
    void FreeObject(void *block, std::size_t size);
    // The generation of the block in use at that address; 0 for a freed block, a block of a heap
    // reset since and any address that is not the start of one of the pool's blocks.
    uint32_t Generation(const void *block) const;

private:
    struct Spare {
        Spare *next;
    };
    struct Slab {
        const char *base;
        std::unique_ptr<uint32_t[]> generations;
    };

    // Forgets the spares and slabs of a heap that has been reset since.
    void Renew();
    void AddSlab();
    // The generation kept for the block; null when the address is not one of the pool's blocks.
    uint32_t *GenerationSlot(const void *block) const;
    uint32_t NextGeneration();

    std::size_t blockSize_;
    std::size_t blocksPerSlab_;
    Spare *spare_ = nullptr;
    std::uint64_t resetCount_ = 0;
    uint32_t lastGeneration_ = 0;
    // In order of their addresses.
    std::vector<Slab> slabs_;
    // The plain heap's blocks in use.
    std::unordered_map<const void *, uint32_t> plainGenerations_;
};
