/*
 * Allocates model objects from a chain of large chunks and can empty all of them at once. Allocate
 * asks the chunk index for the first chunk that can serve the size, and adds a chunk when there is
 * none. Free finds the owning chunk by address and puts the block on that chunk's free list for
 * its exact size. All of this shares one HeapState, set up on first use. In Plain mode each block
 * comes from the C library instead and is tracked in a set.
 */
#include "kernel/system/ModelMemory.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

namespace {

constexpr std::uint32_t InitialisedMarker = 0x12349876;

// Where a block of one size can come from: the chunks before roomFrom have too little room left
// for it (room only shrinks until the next reset), and none before freeFrom holds a free block of
// the size.
struct SizeLookup {
    std::size_t roomFrom = 0;
    std::size_t freeFrom = SIZE_MAX;
};

// Lets an allocation or a free go straight to its chunk instead of walking every chunk: a large
// model spans hundreds of chunks.
class ChunkIndex {
public:
    void Add(ModelHeap *chunk) {
        byBase_[chunk->base] = chunks_.size();
        chunks_.push_back(chunk);
    }
    // The chunks and their addresses stay, since a reset empties chunks without freeing them; only
    // what was learned per size is forgotten, because the room has come back.
    void Reset() {
        small_.fill(SizeLookup{});
        large_.clear();
    }
    // The first chunk in order with a free block of the size or room for it; past the end if none.
    std::size_t ChunkFor(std::uint64_t blockSize) {
        SizeLookup &lookup = Lookup(blockSize);
        // Stops at the chunk count when nothing has room. A chunk added later gets exactly that
        // position, so the lookup needs no update.
        while (lookup.roomFrom < chunks_.size() && chunks_[lookup.roomFrom]->Room() < blockSize)
            ++lookup.roomFrom;
        // If chunks 0 and 1 are full and 2 has room, roomFrom is 2. A free in chunk 0 sets
        // freeFrom to 0 and the next request reuses that block; the one after finds 0 and 1
        // without free blocks and gets 2.
        while (lookup.freeFrom < lookup.roomFrom && !chunks_[lookup.freeFrom]->HasFreeBlock(blockSize))
            ++lookup.freeFrom;
        return lookup.freeFrom < lookup.roomFrom ? lookup.freeFrom : lookup.roomFrom;
    }
    // The chunk holding the block; past the end if none.
    std::size_t ChunkHolding(const void *block) {
        // Consecutive frees from one chunk skip the map search.
        if (lastHolder_ < chunks_.size() && chunks_[lastHolder_]->Holds(block))
            return lastHolder_;
        const auto after = byBase_.upper_bound(static_cast<const char *>(block));
        // The entry before the upper bound has the highest base not above the block. Holds then
        // checks the chunk's end, as the address may lie in a gap between chunks.
        if (after == byBase_.begin() || !chunks_[std::prev(after)->second]->Holds(block))
            return chunks_.size();
        lastHolder_ = std::prev(after)->second;
        return lastHolder_;
    }
    void Released(std::size_t chunk, std::uint64_t blockSize) {
        SizeLookup &lookup = Lookup(blockSize);
        // Only ever lowered here; ChunkFor moves it up again when it finds no free block.
        if (chunk < lookup.freeFrom)
            lookup.freeFrom = chunk;
    }
    ModelHeap *operator[](std::size_t chunk) const { return chunks_[chunk]; }
    std::size_t Count() const { return chunks_.size(); }

private:
    static constexpr std::uint64_t SmallSizes = 4096;

    SizeLookup &Lookup(std::uint64_t blockSize) {
        const std::uint64_t slot = blockSize / ModelHeap::HeaderSize;
        // A slot stands for a single size only while block sizes are multiples of HeaderSize.
        // Larger sizes get a map entry on first use.
        return slot < SmallSizes ? small_[slot] : large_[blockSize];
    }

    std::vector<ModelHeap *> chunks_;
    std::map<const char *, std::size_t> byBase_;
    std::array<SizeLookup, SmallSizes> small_;
    std::unordered_map<std::uint64_t, SizeLookup> large_;
    std::size_t lastHolder_ = 0;
};

// The state of the whole heap. first and last chain the chunks in the order they were added, which
// is also their order in the index, so positions and chain agree.
struct HeapState {
    std::uint32_t marker;
    std::uint8_t releasing;
    std::uint8_t locked;
    std::uint8_t discarded;
    std::uint64_t resets;
    std::uint64_t blockSize;
    ModelHeap *first;
    ModelHeap *last;
    ChunkIndex *index;
    std::unordered_set<void *> *plainBlocks;
    std::uint64_t plainBytes;
};

// Constant-initialised, so it is valid before any constructor has run.
constinit HeapState state{};

const ErrorMessage LockedText("Out of memory - model memory locked");

HeapState &State() {
    // The marker is zero until the first call, so whichever function runs first sets up the heap.
    // The fields not assigned here keep their initial zero.
    if (state.marker != InitialisedMarker) {
        state.marker = InitialisedMarker;
        state.releasing = 0;
        state.locked = 0;
        state.blockSize = ModelMemory::DefaultBlockSize;
        state.first = state.last = nullptr;
        delete state.index;
        state.index = new ChunkIndex;
        delete state.plainBlocks;
        state.plainBlocks = new std::unordered_set<void *>;
        state.plainBytes = 0;
    }
    return state;
}

// A block's header: its size, and while it is free the next free block of its size.
struct BlockHeader {
    std::uint64_t size;
    BlockHeader *nextFree;
};

BlockHeader *HeaderOf(void *block) {
    // Must undo BodyOf exactly: the distance here and HeaderSize have to stay equal.
    return reinterpret_cast<BlockHeader *>(static_cast<char *>(block) - 16);
}

void *BodyOf(BlockHeader *header) { return reinterpret_cast<char *>(header) + ModelHeap::HeaderSize; }

void *PlainAllocate(HeapState &s, std::uint64_t n) {
    const std::uint64_t blockSize = ModelHeap::BlockSizeFor(n);
    auto *header = static_cast<BlockHeader *>(std::aligned_alloc(16, blockSize));
    if (!header)
        throw MemExcept();
    header->size = blockSize;
    void *block = BodyOf(header);
    s.plainBlocks->insert(block);
    s.plainBytes += blockSize;
    return block;
}

void PlainFree(HeapState &s, void *block) {
    // Erasing first means that an unknown block, or one freed twice, raises before its header is
    // read.
    if (s.plainBlocks->erase(block) == 0)
        throw MemExcept();
    s.plainBytes -= HeaderOf(block)->size;
    std::free(HeaderOf(block));
}

void PlainReset(HeapState &s) {
    for (void *block : *s.plainBlocks)
        std::free(HeaderOf(block));
    s.plainBlocks->clear();
    s.plainBytes = 0;
}

} // namespace

// The free blocks of one size in one chunk, last freed first. The record stays when its list runs
// empty, so the next release of that size finds it again.
struct ModelHeap::SizeClass {
    BlockHeader *freeHead;
    std::uint64_t blockSize;
    SizeClass *next;
};

ModelHeap::SizeClass *ModelHeap::FindClass(std::uint64_t blockSize) {
    // Different sizes can share a slot, so the size is compared before the slot is believed.
    SizeClass *&slot = recent[blockSize / HeaderSize % RecentSlots];
    if (slot && slot->blockSize == blockSize)
        return slot;
    SizeClass *previous = nullptr;
    for (SizeClass *c = classes; c; previous = c, c = c->next) {
        if (c->blockSize != blockSize)
            continue;
        // A class found further down moves to the front of the list, which shortens the next
        // search for it.
        if (previous) {
            previous->next = c->next;
            c->next = classes;
            classes = c;
        }
        slot = c;
        return c;
    }
    return nullptr;
}

void *ModelHeap::Allocate(std::uint64_t n) {
    const std::uint64_t blockSize = BlockSizeFor(n);
    // Only a free block of the exact size is reused; blocks are neither split nor merged.
    if (SizeClass *c = FindClass(blockSize); c && c->freeHead) {
        BlockHeader *header = c->freeHead;
        c->freeHead = header->nextFree;
        header->size = blockSize;
        inUse += blockSize;
        return BodyOf(header);
    }
    // Written as a subtraction because used never exceeds size, whereas used + blockSize could
    // overflow.
    if (size - used < blockSize)
        return nullptr;
    BlockHeader *header = reinterpret_cast<BlockHeader *>(base + used);
    used += blockSize;
    // used marks how far the chunk has been cut up and falls only in Clear; inUse also drops with
    // each release. After one 48-byte block is taken and freed, used is 48 and inUse is 0.
    inUse += blockSize;
    header->size = blockSize;
    return BodyOf(header);
}

bool ModelHeap::HasFreeBlock(std::uint64_t blockSize) {
    const SizeClass *c = FindClass(blockSize);
    return c && c->freeHead;
}

std::uint64_t ModelHeap::Release(void *block) {
    BlockHeader *header = HeaderOf(block);
    SizeClass *c = FindClass(header->size);
    if (!c) {
        // The first release of a size creates its class outside the chunk. If that fails, the
        // exception leaves the free lists and inUse unchanged.
        c = static_cast<SizeClass *>(std::malloc(sizeof(SizeClass)));
        if (!c)
            throw MemExcept();
        *c = SizeClass{nullptr, header->size, classes};
        classes = c;
    }
    header->nextFree = c->freeHead;
    c->freeHead = header;
    inUse -= header->size;
    return header->size;
}

void ModelHeap::Clear() {
    // The slots point at the classes freed below, so they have to be emptied too.
    for (SizeClass *&slot : recent)
        slot = nullptr;
    while (classes) {
        SizeClass *next = classes->next;
        std::free(classes);
        classes = next;
    }
    used = 0;
    inUse = 0;
}

std::uint64_t ModelMemory::BlockSize() { return State().blockSize; }

void ModelMemory::SetBlockSize(std::uint64_t n) { State().blockSize = n; }

void ModelMemory::AddBlock(std::uint64_t n) {
    HeapState &s = State();
    if (n == 0)
        n = s.blockSize;
    // The chunk record sits in front of its memory, which stays 16-byte aligned.
    constexpr std::uint64_t record = (sizeof(ModelHeap) + 15) / 16 * 16;
    // aligned_alloc wants a multiple of the alignment: with a record of 96 and n of 100, 196 is
    // rounded up to 208. The chunk itself still counts 100 bytes.
    char *memory = static_cast<char *>(std::aligned_alloc(16, (record + n + 15) / 16 * 16));
    if (!memory)
        throw MemExcept();
    ModelHeap *chunk = new (memory) ModelHeap(memory + record, n);
    s.index->Add(chunk);
    if (s.last)
        s.last->next = chunk;
    else
        s.first = chunk;
    s.last = chunk;
}

std::uint64_t ModelMemory::TotalBytes() {
    if constexpr (Plain)
        return State().plainBytes;
    std::uint64_t total = 0;
    for (const ModelHeap *c = State().first; c; c = c->next)
        total += c->size;
    return total;
}

std::uint64_t ModelMemory::UsedBytes() {
    if constexpr (Plain)
        return State().plainBytes;
    std::uint64_t total = 0;
    for (const ModelHeap *c = State().first; c; c = c->next)
        total += c->inUse;
    return total;
}

bool ModelMemory::IsLocked() { return State().locked != 0; }

void ModelMemory::SetLocked(bool locked) { State().locked = locked; }

// From here until Reset, frees return at once, so objects can be destroyed without returning each
// block.
void ModelMemory::BeginRelease() { State().releasing = 1; }

void ModelMemory::Reset() {
    HeapState &s = State();
    if constexpr (Plain)
        PlainReset(s);
    for (ModelHeap *c = s.first; c; c = c->next)
        c->Clear();
    // Has to accompany the clearing of the chunks; otherwise the lookups would go on passing over
    // chunks that are empty again.
    s.index->Reset();
    // discarded is left alone, so after Discard frees stay ignored even when a reset follows.
    s.releasing = 0;
    ++s.resets;
}

std::uint64_t ModelMemory::ResetCount() { return State().resets; }

bool ModelMemory::FreesIgnored() {
    const HeapState &s = State();
    return s.releasing != 0 || s.discarded != 0;
}

// The first chunk that has a free block of the size or room for it: the one a walk over the chunks
// in order would take.
void *ModelMemory::Allocate(std::uint64_t n) {
    HeapState &s = State();
    if constexpr (Plain)
        return PlainAllocate(s, n);
    ChunkIndex &index = *s.index;
    const std::size_t at = index.ChunkFor(ModelHeap::BlockSizeFor(n));
    if (at < index.Count())
        if (void *block = index[at]->Allocate(n))
            return block;
    // The lock stops growth only: requests that fit the present chunks were already served above.
    if (s.locked)
        throw TVRExcept(LockedText.Text());
    const std::uint64_t needed = ModelHeap::BlockSizeFor(n);
    // A request larger than the usual chunk gets a chunk of just its own size, so the allocation
    // that follows fits.
    AddBlock(needed > s.blockSize ? needed : s.blockSize);
    void *block = s.last->Allocate(n);
    if (!block)
        throw MemExcept();
    return block;
}

void ModelMemory::Free(void *block) {
    HeapState &s = State();
    // Tested before the block is looked at, so an ignored free may name memory that is no longer
    // valid.
    if (s.releasing || s.discarded || !block)
        return;
    if constexpr (Plain)
        return PlainFree(s, block);
    ChunkIndex &index = *s.index;
    const std::size_t at = index.ChunkHolding(block);
    if (at == index.Count())
        throw MemExcept();
    // Release runs first, as its result is an argument: it returns the block's size, which tells
    // the index which lookup to lower.
    index.Released(at, index[at]->Release(block));
}

void ModelMemory::Discard() {
    HeapState &s = State();
    s.releasing = 1;
    s.discarded = 1;
}

const ModelHeap *ModelMemory::FirstChunk() { return State().first; }

void *ModelAlloc(std::uint64_t size) { return ModelMemory::Allocate(size); }

void ModelFree(void *block) { ModelMemory::Free(block); }
