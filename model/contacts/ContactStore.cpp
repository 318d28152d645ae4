/*
 * Hands out state records by slot and remembers each slot's contact, so that a released slot stays
 * a hole until Compact slides later records down and repoints their owners.
 */
#include "model/contacts/ContactStore.h"

#include "model/contacts/Contact.h"

StateRecords &StateRecords::Instance() {
    // Never destroyed: contacts of the static lists are destroyed at exit, after any static made later.
    static StateRecords &store = *new StateRecords;
    return store;
}

StateRecord *StateRecords::Take(Contact *owner, uint32_t &slot) {
    if ((size_ >> BlockBits) == blocks_.size())
        blocks_.push_back(std::make_unique<StateRecord[]>(BlockSize));
    slot = size_++;
    owners_.push_back(owner);
    StateRecord &record = At(slot);
    // A slot reused after compaction still holds its former contact's values.
    record = StateRecord();
    return &record;
}

void StateRecords::Release(uint32_t slot) {
    owners_[slot] = nullptr;
    if (++holes_ == size_) {
        size_ = 0;
        holes_ = 0;
        owners_.clear();
    }
}

void StateRecords::CompactIfSparse() {
    // With 200 records it takes 26 holes to compact; with 40, the floor of 16 decides and it takes
    // 17.
    if (holes_ > 16 && holes_ > size_ / 8)
        Compact();
}

void StateRecords::Compact() {
    uint32_t kept = 0;
    for (uint32_t slot = 0; slot < size_; ++slot) {
        Contact *owner = owners_[slot];
        if (owner == nullptr)
            continue;
        // As kept never passes slot, no unread record is overwritten.
        if (slot != kept) {
            At(kept) = At(slot);
            owners_[kept] = owner;
            owner->state = &At(kept);
            owner->stateSlot = kept;
        }
        ++kept;
    }
    size_ = kept;
    holes_ = 0;
    owners_.resize(kept);
}
