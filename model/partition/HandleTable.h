#pragma once

#include <cstdint>
#include <vector>

// The 32-bit names by which a process tells the others of a group about its objects (its imaged
// balls, its clumps): a slot of this table and the slot's generation. A peer hands a name back
// unchanged, so a name received is only ever looked up here: one that names no live entry, or an
// entry since released and reused, finds nothing.
class HandleTable {
public:
    // A new name for the object, never 0.
    int32_t Add(void *object);
    // The entry is gone; its name finds nothing from now on.
    void Release(int32_t handle);
    // The object the name was given to, or null.
    void *Find(int32_t handle) const;
    void Clear();

private:
    static constexpr int SlotBits = 24;
    static constexpr uint32_t SlotMask = (1u << SlotBits) - 1;

    struct Slot {
        void *object = nullptr;
        uint8_t generation = 0;
    };
    // The slot a name gives, or -1 when it names none.
    int64_t SlotOf(int32_t handle) const;

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};
