/*
 * Hands out and takes back the slots behind a contact: one state record of its own and one
 * property set, often shared. State slots are only appended, so a release leaves a hole until
 * compaction or an empty store renumbers them and raises the placement count. Property slots keep
 * their number while in use and are counted, then reused through a free list.
 */
#include "model/hotpath/ContactStore.h"

#include "model/contacts/Contact.h"

#include <cstring>

std::vector<PairRecord> ContactStore::pairs;

uint32_t StateRecords::Take(Contact *owner) {
    if (size_ == blocks_.Capacity())
        blocks_.AddBlock();
    const uint32_t slot = size_++;
    owners_.push_back(owner);
    // The slot may have held a record before a compaction or restart, so it is reset.
    At(slot) = StateRecord();
    return slot;
}

void StateRecords::Release(uint32_t slot) {
    owners_[slot] = nullptr;
    ContactStore::Forget(slot);
    if (++holes_ == size_) {
        size_ = 0;
        holes_ = 0;
        owners_.clear();
        ++placement_;
    }
}

void StateRecords::CompactIfSparse() {
    // With 200 records, 200 / 8 is 25, so the 26th hole allows compaction; with 100, the floor of
    // 16 decides and it takes 17.
    if (walks_ == 0 && holes_ > 16 && holes_ > size_ / 8)
        Compact();
}

void StateRecords::Compact() {
    uint32_t kept = 0;
    for (uint32_t slot = 0; slot < size_; ++slot) {
        Contact *owner = owners_[slot];
        if (owner == nullptr)
            continue;
        if (slot != kept) {
            // kept never passes slot, so the copy overwrites only a hole or a record already
            // moved.
            At(kept) = At(slot);
            owners_[kept] = owner;
            owner->stateSlot = kept;
        }
        ++kept;
    }
    size_ = kept;
    holes_ = 0;
    owners_.resize(kept);
    ++placement_;
}

bool PropertySet::SameBits(const PropertySet &other) const {
    return std::memcmp(this, &other, sizeof other) == 0;
}

std::size_t PropertySets::KeyHash::operator()(const Key &key) const {
    uint64_t words[sizeof(PropertySet) / sizeof(uint64_t)];
    std::memcpy(words, &key.values, sizeof words);
    uint64_t hash = 0;
    for (const uint64_t word : words)
        hash = (hash ^ word) * 0x9e3779b97f4a7c15ULL;
    // Multiplication carries differences only upwards, so the shift folds high bits back into the
    // low ones.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

uint32_t PropertySets::Take(const PropertySet &values) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(counts_.size());
        if (slot == blocks_.Capacity())
            blocks_.AddBlock();
        counts_.push_back(0);
        shared_.push_back(0);
    }
    At(slot) = values;
    counts_[slot] = 1;
    shared_[slot] = 0;
    return slot;
}

uint32_t PropertySets::Share(const PropertySet &values) {
    // Both entries start at 0 and may outlive their set, hence the checks for an empty table and
    // for a slot since freed or made an own set.
    for (const uint32_t slot : recent_)
        if (slot < counts_.size() && shared_[slot] && At(slot).SameBits(values)) {
            Count(slot);
            return slot;
        }
    if (const auto found = slots_.find(Key{values}); found != slots_.end()) {
        Count(found->second);
        return Recent(found->second);
    }
    const uint32_t slot = Take(values);
    shared_[slot] = 1;
    slots_.emplace(Key{values}, slot);
    return Recent(slot);
}

uint32_t PropertySets::Recent(uint32_t slot) {
    recent_[1] = recent_[0];
    recent_[0] = slot;
    return slot;
}

uint32_t PropertySets::Own(const PropertySet &values) { return Take(values); }

void PropertySets::Release(uint32_t slot) {
    if (--counts_[slot] != 0)
        return;
    if (!shared_[slot]) {
        free_.push_back(slot);
        return;
    }
    // With 64 sets in use the 65th idle one triggers the sweep; with 70 in use, the 71st.
    if (++idle_ > 64 && idle_ > Count())
        Sweep();
}

void PropertySets::Sweep() {
    for (uint32_t slot = 0; slot < counts_.size(); ++slot) {
        if (counts_[slot] != 0 || !shared_[slot])
            continue;
        // The key is rebuilt from the stored values, so the entry must go before the slot can be
        // taken and overwritten.
        slots_.erase(Key{At(slot)});
        shared_[slot] = 0;
        free_.push_back(slot);
    }
    idle_ = 0;
}
