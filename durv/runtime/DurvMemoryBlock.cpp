/*
 * Holds arrays of DURV values on the model heap and gives memory pointers a form that survives
 * saving. A pointer is written as a block index and a position, and is built again from these two
 * once the blocks are back. A block takes a new generation number when it is constructed and a
 * pointer carries that number, which tells a stale pointer from one into a later block at the same
 * address.
 */
#include "durv/runtime/DurvMemoryBlock.h"

#include <new>

#include "durv/runtime/DurvHooks.h"
#include "durv/runtime/DurvState.h"
#include "durv/runtime/DurvValue.h"
#include "kernel/file/File.h"
#include "kernel/system/ModelMemory.h"

namespace {

// Null for a pointer whose block was released: a stale copy saves as a null pointer.
DurvMemoryBlock *BlockOf(const DurvValue &pointer) { return TheDurvState().LiveBlock(pointer); }

} // namespace

void InstallMemoryBlockHooks() {
    DurvHooks &hooks = TheDurvHooks();
    hooks.memoryPointerIndex = [](const DurvValue &pointer, int32_t &block, int32_t &position) {
        const DurvMemoryBlock *owner = BlockOf(pointer);
        const auto *element = static_cast<const DurvValue *>(pointer.payload.pointer);
        // A pointer without a live block is written as block 0, position 0.
        block = owner ? owner->Index() : 0;
        position = owner && owner->Holds(element) ? int32_t(element - owner->Values()) : 0;
    };
    hooks.memoryPointerAt = [](int32_t block, int32_t position, DurvValue &pointer) {
        auto *owner = static_cast<DurvMemoryBlock *>(TheDurvState().memoryBlocks.At(block));
        // The end is excluded: in a block of 4 values, positions 0 to 3 pass and 4 is refused.
        if (!owner || position < 0 || position >= owner->Count())
            return false;
        pointer.kind = DurvValue::KindMemory;
        pointer.type = DurvValue::TypePointer;
        pointer.payload.pointer = owner->Values() + position;
        pointer.link = owner;
        pointer.generation = owner->Generation();
        pointer.extra = 0;
        return true;
    };
}

void *DurvMemoryBlock::operator new(std::size_t size) { return ModelAlloc(size); }

void DurvMemoryBlock::operator delete(void *block) { ModelFree(block); }

// Counts on over resets, so that no pointer kept from before a reset matches a later block.
DurvMemoryBlock::DurvMemoryBlock(int32_t n) {
    static uint32_t last = 0;
    generation = ++last;
    Allocate(n);
}

DurvMemoryBlock::~DurvMemoryBlock() { Release(); }

void DurvMemoryBlock::Allocate(int32_t n) {
    values = n > 0 ? new DurvValue[n] : nullptr;
    count = n > 0 ? n : 0;
}

void DurvMemoryBlock::Release() {
    delete[] values;
    values = nullptr;
    count = 0;
}

void DurvMemoryBlock::Save(File &stream) {
    stream.WriteI32(count);
    for (int32_t i = 0; i < count; ++i)
        values[i].Save(stream);
}

void DurvMemoryBlock::Restore(File &stream) {
    Release();
    const int32_t n = stream.ReadI32();
    // The 8 is the least number of bytes a saved value takes: two 32-bit words. The count is still
    // 0 here, so a failure leaves an empty block.
    stream.CheckCount(n, 8);
    Allocate(n);
    for (int32_t i = 0; i < count; ++i)
        values[i].Restore(stream);
}

void DurvMemoryBlock::Relink() {
    for (int32_t i = 0; i < count; ++i)
        values[i].Remap();
}
