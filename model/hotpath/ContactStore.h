#pragma once

#include "kernel/maths/Vector3D.h"
#include "model/hotpath/RecordBlocks.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Contact;

// The contact store: what the cycle reads and writes of every contact each step, kept apart from the
// Contact objects (which never move, so DURV pointers and the bodies' chains stay valid) in arrays a
// pass walks in list order, all by the contact's store slot: its place in the order contacts were
// made, which is the contact list's order, as contacts are only appended. The store's table of owners
// is the list's sequence for the passes. A pair record (PairRecord) is read for every contact every
// step; a state record (StateRecord) only when the pair touches or carries force; a property set
// (PropertySet, shared by every contact with the same values) with the state record. The Contact's
// accessors reach all three, so its users need not know where a field is. The pass runs a plain pair of
// balls (the linear law, no bond or user model) from these alone: its pair record gives both balls'
// store slots (BallStore) and where its property set is, and the lanes write the state record of its
// slot. Any other contact is read through its object, at its turn in the list.

// The store slots (BallSlot) of a contact's two balls; NoBall for an end that is no ball (a wall) or a
// ball the ball list does not hold. A slot changes meaning only when a ball is made or deleted or the
// store moves its records, after which the pass finds every contact's ends again.
struct PairEnds {
    static constexpr int32_t NoBall = -1;

    int32_t ball1;
    int32_t ball2;

    bool BallsKnown() const { return ball1 != NoBall && ball2 != NoBall; }
};

// What the force pass reads of every contact every step: a 12-byte record by the contact's store slot,
// in list order, so that the pass walks one array. A contact keeps its slot until the store closes its
// holes or starts again, which changes the store's Placement; the pass then makes every record afresh,
// as it does when the ball list changes. Records of contacts made since the last pass are added at
// the end.
struct PairRecord {
    PairEnds ends;
    // Where the contact's property set is (PropertySets): meaningful only with the Plain mark. Its state
    // record has the record's own slot.
    uint16_t propertySet;
    // The marks (ContactStore::Settled, ContactStore::Plain), which only the pass sets. 16-bit: a store
    // to them cannot alias the contacts' doubles (a byte's could), so a law whose accessors take the
    // marks away still keeps its values in registers.
    uint16_t marks;
};

// The records of the contact list, owned by the force pass, which sizes them. Every write through the
// contact's accessors, every change of its bond, models, law or properties and its destruction take
// both marks away, so the pass reads the contact again at its next visit
// (and finds a deleted one's place empty).
struct ContactStore {
    // The contact joins two balls of the ball list, has a law and no bond, parallel bond or user model,
    // and its forces are all +0. Such a pair, found apart again from its balls' points, has nothing to
    // write, and the pass passes over it without reading the contact (nor its place in the sequence):
    // most contacts of a resting bed are such pairs.
    static constexpr uint16_t Settled = 1;
    // The contact joins two balls of the ball list and follows the linear law of a plain pair (no bond,
    // parallel bond, user model or Hertz law): the pass runs it from its record, its balls' hot records,
    // its state record and its property set, without reading the contact or the balls' objects.
    static constexpr uint16_t Plain = 2;
    // Property sets past this index are not found from a record: their contacts are read.
    static constexpr uint32_t MaxPropertySet = UINT16_MAX;

    // Defined in one unit: an inline one would have every unit that names it emit the vector's destructor,
    // the units compiled for AVX2 too, whose copy the linker may take for all.
    static std::vector<PairRecord> pairs;

    static void Forget(uint32_t slot) {
        if (slot < pairs.size())
            pairs[slot].marks = 0;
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

    // Clears the forces when one is set (to any bits but +0): a pair that stays apart writes nothing.
    void ClearSetForces() {
        const auto bits = [](double value) { return std::bit_cast<uint64_t>(value); };
        if ((bits(normalForce) | bits(frictionWork) | bits(shearForce.x) | bits(shearForce.y) |
             bits(shearForce.z)) != 0)
            ClearForces();
    }
    void ClearForces() {
        normalForce = 0.0;
        frictionWork = 0.0;
        shearForce = Vector3D();
    }
};

// The state records of every contact, one a contact from its construction to its destruction, by
// store slot. Records sit in blocks of BlockSize that never move when contacts are made or deleted, so
// a record taken through an accessor stays where it is while the force pass runs, even if a law makes
// a contact. A destroyed contact leaves a hole (a null owner, and no marks in its pair record); Compact
// closes the holes in slot order, moving records and telling their contacts, and is called only where
// no reference to a record is held (the start of the force pass). A store left empty starts again at
// slot 0. Either changes the Placement.
class StateRecords {
public:
    static constexpr uint32_t BlockBits = 12;
    static constexpr uint32_t BlockSize = 1u << BlockBits;
    using Blocks = RecordBlocks<StateRecord, BlockBits>;

    static StateRecords &Instance() {
        // Never destroyed: contacts of the static lists are destroyed at exit, after any static made later.
        static StateRecords &store = *new StateRecords;
        return store;
    }

    // The slot of a record of constructed values for the owner, at the end of the store.
    uint32_t Take(Contact *owner);
    void Release(uint32_t slot);
    static StateRecord &At(uint32_t slot) { return Blocks::At(slot); }
    // Closes the holes when they are more than an eighth of the records and no walk by slot is under
    // way.
    void CompactIfSparse();
    // A walk of the owners by slot (StoredContactList::ForEach) holds the slots still while it runs,
    // even when user code it calls runs a cycle.
    void BeginWalk() { ++walks_; }
    void EndWalk() { --walks_; }

    uint32_t Size() const { return size_; }
    uint32_t Holes() const { return holes_; }
    // The contacts by slot, null for a hole: the contact list in its order. A contact made while a pass
    // walks the table joins its end.
    const std::vector<Contact *> &Owners() const { return owners_; }
    // Changes whenever contacts take other slots.
    uint64_t Placement() const { return placement_; }

private:
    void Compact();

    Blocks blocks_;
    std::vector<Contact *> owners_; // by slot; null for a hole
    uint32_t size_ = 0;
    uint32_t holes_ = 0;
    uint32_t walks_ = 0;
    uint64_t placement_ = 0;
};

// What a contact's law reads of its properties: the stiffnesses, the friction coefficient and the
// viscous damping. Contacts made by the same rules from the same materials have the same values, so a
// set is shared by all contacts whose values are equal bit for bit (-0.0 is not 0.0): a bed of one
// material has a set for its ball-ball contacts and one for its wall contacts, and the law of a touching
// pair reads them from lines that stay in the cache. 48 bytes.
struct PropertySet {
    double kn = 0.0;
    double ks = 0.0;
    double friction = 0.0;
    double normalDampingCoeff = 0.0;
    double shearDampingCoeff = 0.0;
    int32_t dampingMode = 0;
    uint8_t normalNoTension = 0;
    uint8_t padding[3] = {}; // always 0: sets are compared as bytes

    bool SameBits(const PropertySet &other) const;
};

// The property sets of every contact, by slot. A shared set is found by its values (Share); a contact
// whose law rewrites its properties every step (the Hertz law) has a set of its own (Own), written in
// place, so that a law running on one of the pass's threads never changes the table. A set is counted
// by its contacts. An own set's slot is given again when its contact leaves; a shared set left unused
// stays to be found again (every contact is made with the model's damping settings and leaves them at
// once for its bodies' properties), until the unused ones outnumber those in use. Sets sit in blocks that
// never move, so a reference to one stays good while other contacts take or leave sets. Only the thread that
// makes and deletes contacts calls Share, Own and Release.
class PropertySets {
public:
    static constexpr uint32_t BlockBits = 10;
    static constexpr uint32_t BlockSize = 1u << BlockBits;
    using Blocks = RecordBlocks<PropertySet, BlockBits>;

    static PropertySets &Instance() {
        // Never destroyed, as the state records.
        static PropertySets &sets = *new PropertySets;
        return sets;
    }

    // The slot of the shared set of those values, counted once more; made when none has them.
    uint32_t Share(const PropertySet &values);
    // A slot of a set of its own, with those values.
    uint32_t Own(const PropertySet &values);
    // Whether the slot's set is one contact's own, which it may write in place.
    bool IsOwn(uint32_t slot) const { return counts_[slot] == 1 && !shared_[slot]; }
    void Release(uint32_t slot);
    static PropertySet &At(uint32_t slot) { return Blocks::At(slot); }

    // The sets in use, shared or own.
    uint32_t Count() const { return static_cast<uint32_t>(counts_.size() - free_.size()) - idle_; }

private:
    struct Key {
        PropertySet values;
        bool operator==(const Key &other) const { return values.SameBits(other.values); }
    };
    struct KeyHash {
        std::size_t operator()(const Key &key) const;
    };

    uint32_t Take(const PropertySet &values);
    uint32_t Recent(uint32_t slot);
    void Count(uint32_t slot) {
        if (counts_[slot]++ == 0)
            --idle_;
    }
    // Frees the shared sets no contact uses.
    void Sweep();

    Blocks blocks_;
    std::vector<uint32_t> counts_; // contacts by slot; 0 for a free slot
    std::vector<uint8_t> shared_;  // by slot: found by its values
    std::vector<uint32_t> free_;
    uint32_t idle_ = 0;                                // shared sets no contact uses
    std::unordered_map<Key, uint32_t, KeyHash> slots_; // the shared sets
    // The last two sets shared: a contact is made with the model's damping settings and then takes the
    // properties of its bodies, most often those of the contact made before.
    uint32_t recent_[2] = {0, 0};
};
