#pragma once

#include <cstddef>
#include <cstdint>

// Blocks of one size cut from slabs of the model heap, without the heap's 16-byte header each:
// for records a model holds by the hundred thousand. A freed block waits for the pool's next
// allocation; a reset of the model heap takes the slabs with everything else. In the plain heap
// (the build for memory checkers) every block is a heap block of its own.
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

private:
    struct Spare {
        Spare *next;
    };

    // Forgets the spares of a heap that has been reset since.
    void Renew();
    void AddSlab();

    std::size_t blockSize_;
    std::size_t blocksPerSlab_;
    Spare *spare_ = nullptr;
    std::uint64_t resetCount_ = 0;
};
