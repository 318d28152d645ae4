#pragma once

#include <cstddef>
#include <cstdint>

#include "durv/runtime/DurvValue.h"
#include "kernel/core/List.h"

class File;

// A block of DURV values on the model heap; memory pointers (kind 21) point at its elements.
class DurvMemoryBlock : public ListNode {
public:
    explicit DurvMemoryBlock(int32_t count = 0);
    ~DurvMemoryBlock() override;

    static void *operator new(std::size_t size);
    static void operator delete(void *block);

    void Restore(File &stream) override;
    void Save(File &stream) override;
    void Relink() override;

    int32_t Count() const { return count; }
    DurvValue *Values() const { return values; }
    bool Holds(const DurvValue *element) const { return element >= values && element < values + count; }
    // Told apart from a later block made in the same place: memory pointers carry it.
    uint32_t Generation() const { return generation; }

private:
    void Allocate(int32_t n);
    void Release();

    DurvValue *values = nullptr;
    int32_t count = 0;
    uint32_t generation = 0;
};

// The hooks that save memory pointers as (block index, position) and find them again.
void InstallMemoryBlockHooks();
