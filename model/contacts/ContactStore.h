#pragma once

#include <cstdint>
#include <vector>

// Where in the ball list's sequence each end of a contact is; NoBall for an end that is no ball (a
// wall) or a ball the list does not hold.
struct PairEnds {
    static constexpr int32_t NoBall = -1;

    int32_t ball1;
    int32_t ball2;

    bool BallsKnown() const { return ball1 != NoBall && ball2 != NoBall; }
};

// What the force pass reads of every contact every step: a 12-byte record by the contact's place in
// the contact list's sequence, in list order, so that the pass walks one array. A contact keeps its
// place until the sequence is compacted or rebuilt, which changes the list's Placement; the pass then
// makes every record afresh, as it does when the ball list changes. Records of contacts appended since
// the last pass are added at the end.
struct PairRecord {
    PairEnds ends;
    // `ContactStore::Settled` when the contact joins two balls of the ball list, has a law and no bond,
    // parallel bond or user model, and its forces are all +0. Such a pair, found apart again from its
    // balls' points, has nothing to write, and the pass passes over it without reading the contact (nor
    // its place in the sequence): most contacts of a resting bed are such pairs. 16-bit: a store to it
    // cannot alias the contacts' doubles (a byte's could), so a law whose accessors take the mark away
    // still keeps its values in registers.
    uint16_t mark;
};

// The records of the contact list, owned by the force pass, which sizes them. Only the pass sets a
// mark, right after it settled the pair apart; every write through the contact's accessors, every
// change of its bond or models and its deletion take it away, so the pass reads the contact again at
// its next visit (and finds a deleted one's place empty).
struct ContactStore {
    static constexpr uint16_t Settled = 1;

    static inline std::vector<PairRecord> pairs;

    static void Forget(int32_t slot) {
        if (static_cast<uint32_t>(slot) < pairs.size())
            pairs[static_cast<uint32_t>(slot)].mark = 0;
    }
};
