#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

// One block of a buffer's chain.
struct Block {
    static constexpr int32_t Size = 1024;
    uint8_t data[Size];
    Block *next;
};

// The free list shared by every buffer of the process. Its blocks are freed only when the
// library unloads; steady traffic therefore allocates nothing.
class BlockPool {
public:
    static BlockPool &Instance();
    ~BlockPool();

    // A block with a null link; raises std::bad_alloc when none is pooled and none can be made.
    Block *Take();
    // Gives back a chain of blocks linked from first.
    void Give(Block *first);
    std::size_t Pooled() const;

private:
    BlockPool() = default;

    mutable std::mutex lock;
    Block *free = nullptr;
    std::size_t pooled = 0;
};
