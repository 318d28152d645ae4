#pragma once

#include "kernel/maths/Vector3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class Contact;

// The contact store: what the cycle reads and writes of every contact each step, kept apart from the
// Contact objects (which never move, so DURV pointers and the bodies' chains stay valid) in arrays a
// pass walks in list order. A pair record (PairRecord, by place in the contact list's sequence) is read
// for every contact every step; a state record (StateRecord, by store slot) only when the pair touches
// or carries force. The Contact's accessors reach both, so its users need not know where a field is.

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

// What a contact's law keeps between steps and reads or writes only when the pair touches or carries
// force: the forces, the friction work, the normal and the contact point. A contact reaches its record
// through its accessors (Contact::NormalForce() ...). Its 88 bytes take 96, so that a record always
// lies on two cache lines.
struct alignas(32) StateRecord {
    double normalForce = 0.0;
    double frictionWork = 0.0;
    Vector3D shearForce;
    Vector3D normal;
    Vector3D point;
};

// The state records of every contact, one a contact from its construction to its destruction, by
// store slot in the order the contacts were made: the contact list's order, as contacts are only
// appended. Records sit in blocks of BlockSize that never move when contacts are made or deleted, so
// a record taken through an accessor stays where it is while the force pass runs, even if a law makes
// a contact. A deleted contact leaves a hole; Compact closes the holes in slot order, moving records
// and telling their contacts, and is called only where no reference to a record is held (the start of
// the force pass). A store left empty starts again at slot 0.
class StateRecords {
public:
    static constexpr uint32_t BlockBits = 12;
    static constexpr uint32_t BlockSize = 1u << BlockBits;

    static StateRecords &Instance();

    // A record of constructed values for the owner, at the end of the store; its slot.
    StateRecord *Take(Contact *owner, uint32_t &slot);
    void Release(uint32_t slot);
    // Closes the holes when they are more than an eighth of the records.
    void CompactIfSparse();

    uint32_t Size() const { return size_; }
    uint32_t Holes() const { return holes_; }

private:
    StateRecord &At(uint32_t slot) { return blocks_[slot >> BlockBits][slot & (BlockSize - 1)]; }
    void Compact();

    std::vector<std::unique_ptr<StateRecord[]>> blocks_;
    std::vector<Contact *> owners_; // by slot; null for a hole
    uint32_t size_ = 0;
    uint32_t holes_ = 0;
};
