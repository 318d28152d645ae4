/*
 * Keeps objects in reusable slots and gives each a 32-bit name, with the slot index plus one in
 * the low 24 bits and the slot's generation in the high 8. Find and Release both decode a name
 * through SlotOf, so a stale name is ignored by either.
 */
#include "model/partition/HandleTable.h"

#include "kernel/core/TVRExcept.h"

int32_t HandleTable::Add(void *object) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        // Slot numbers are stored plus one, so that no name is 0.
        if (slots_.size() >= SlotMask)
            throw MemExcept();
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].object = object;
    return static_cast<int32_t>((uint32_t(slots_[slot].generation) << SlotBits) | (slot + 1));
}

void HandleTable::Release(int32_t handle) {
    const int64_t slot = SlotOf(handle);
    if (slot < 0)
        return;
    slots_[slot].object = nullptr;
    // Slot 0 first gives name 0x00000001; after this step its next name is 0x01000001, and the old
    // one fails the comparison in SlotOf.
    ++slots_[slot].generation;
    free_.push_back(static_cast<uint32_t>(slot));
}

void *HandleTable::Find(int32_t handle) const {
    const int64_t slot = SlotOf(handle);
    return slot < 0 ? nullptr : slots_[slot].object;
}

void HandleTable::Clear() {
    slots_.clear();
    free_.clear();
}

int64_t HandleTable::SlotOf(int32_t handle) const {
    const uint32_t bits = static_cast<uint32_t>(handle);
    const uint32_t number = bits & SlotMask;
    if (number == 0 || number > slots_.size())
        return -1;
    const Slot &slot = slots_[number - 1];
    if (slot.object == nullptr || slot.generation != static_cast<uint8_t>(bits >> SlotBits))
        return -1;
    return number - 1;
}
