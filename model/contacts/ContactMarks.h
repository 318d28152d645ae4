#pragma once

#include <cstdint>
#include <vector>

// What the force pass keeps of each contact from one step to the next, by the contact's place in the
// contact list's sequence (kernel/core/List: a contact keeps its place until the sequence is compacted
// or rebuilt, which changes the list's Placement; the pass then starts its marks afresh, as it does
// when the ball list changes).
//
// `Settled` says that the contact joins two balls of the ball list, has a law and no bond, parallel
// bond or user model, and that its forces are all +0. Such a pair, found apart again from its balls'
// points, has nothing to write, and the pass passes over it without reading the contact: most
// contacts of a resting bed are such pairs. Only the pass sets the mark, right after it settled the
// pair apart; every write through the contact's accessors and every change of its bond or models
// takes it away, so the pass reads the contact again at its next visit.
//
// The marks are 16-bit: a store to one cannot alias the contacts' doubles (a byte's could), so a law
// whose accessors take the marks away still keeps its values in registers.
struct ContactMarks {
    static constexpr uint16_t Settled = 1;

    // By place in the contact list's sequence; the pass sizes it.
    static inline std::vector<uint16_t> marks;

    static void Forget(int32_t slot) {
        if (static_cast<uint32_t>(slot) < marks.size())
            marks[static_cast<uint32_t>(slot)] = 0;
    }
};
