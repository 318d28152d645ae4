#pragma once

#include <cstdint>
#include <vector>

class List;
class ListNode;

// The ball list's places by store slot and the store slots by place, so that a threaded walk of the
// store finds each ball's place, and a walk in list order each ball's slot, without reading a ball
// object. Made again once the list's places or the store's records move.
class ListedSlots {
public:
    // The place of a slot whose ball the sequence does not hold (a hole of the store or of the list).
    static constexpr uint32_t NoPlace = UINT32_MAX;

    // Up to date for the ball list and its sequence, every node of which is a sphere or null.
    void Update(const List &list, const std::vector<ListNode *> &sequence);
    // By slot: the place of its ball in the sequence, or NoPlace; as many as the store's slots.
    const uint32_t *Places() const { return places_.data(); }
    uint32_t SlotCount() const { return static_cast<uint32_t>(places_.size()); }
    // By place: the slot of its ball; 0 for a hole of the sequence.
    const uint32_t *Slots() const { return slots_.data(); }

private:
    std::vector<uint32_t> places_;
    std::vector<uint32_t> slots_;
    uint64_t revision_ = 0;
    uint64_t placement_ = 0;
};
