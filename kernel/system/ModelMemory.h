#pragma once

#include <cstdint>

// One chunk of the model heap: blocks are cut from the front, and freed blocks wait on free lists
// of exactly their size.
class ModelHeap {
public:
    // Every block starts with a header of this size; block sizes are multiples of it, so the
    // caller's memory is 16-byte aligned.
    static constexpr std::uint64_t HeaderSize = 16;

    static std::uint64_t BlockSizeFor(std::uint64_t request) { return (request + 15) / 16 * 16 + HeaderSize; }

    ModelHeap(char *memory, std::uint64_t bytes) : size(bytes), base(memory), end(memory + bytes) {}

    // The block, or null when the chunk has no room.
    void *Allocate(std::uint64_t n);
    // Returns the size of the released block.
    std::uint64_t Release(void *block);
    bool HasFreeBlock(std::uint64_t blockSize);
    std::uint64_t Room() const { return size - used; }
    bool Holds(const void *block) const { return block >= base && block < end; }
    void Clear();

    ModelHeap *next = nullptr;
    std::uint64_t size;
    std::uint64_t used = 0;
    char *base;
    char *end;
    std::uint64_t inUse = 0;

private:
    struct SizeClass;
    static constexpr int RecentSlots = 8;

    SizeClass *FindClass(std::uint64_t blockSize);
    SizeClass *classes = nullptr;
    // The last class found per slot of the block size: a model allocates a few sizes over and over.
    SizeClass *recent[RecentSlots] = {};
};

// The model heap: model objects and DURV memory blocks, dropped as a whole at a new model or a
// restore. Works from the first call on, whether or not static construction has happened.
class ModelMemory {
public:
    static constexpr std::uint64_t DefaultBlockSize = 1024000;
#ifdef GRN_PLAIN_MODEL_HEAP
    // Every block comes from its own plain allocation (same sizes and headers), so that a memory
    // checker sees each one; there are no chunks and no lock. A build option for checking only.
    static constexpr bool Plain = true;
#else
    static constexpr bool Plain = false;
#endif

    static std::uint64_t BlockSize();
    static void SetBlockSize(std::uint64_t n);
    // Appends a chunk of n bytes (the default size for 0); MemExcept when memory runs out.
    static void AddBlock(std::uint64_t n);
    static std::uint64_t TotalBytes();
    static std::uint64_t UsedBytes();
    static bool IsLocked();
    static void SetLocked(bool locked);
    static void BeginRelease();
    // Every chunk emptied, chunks kept; ends the release.
    static void Reset();
    // How many resets there have been: a block handed out before a reset is gone after it.
    static std::uint64_t ResetCount();
    // Between BeginRelease and Reset, and after Discard.
    static bool FreesIgnored();
    static void *Allocate(std::uint64_t n);
    static void Free(void *block);
    // After shut-down every free does nothing; the chunks stay, as objects destroyed at exit may
    // still read their blocks.
    static void Discard();

    static const ModelHeap *FirstChunk();
};

void *ModelAlloc(std::uint64_t size);
void ModelFree(void *block);
