#include "model/hotpath/BallStore.h"

BallStore &BallStore::Instance() {
    // Never destroyed: balls of the static lists are destroyed at exit, after any static made later.
    static BallStore &store = *new BallStore;
    return store;
}

BallHotRecord *BallStore::Take(Body *owner, BallSlot &slot) {
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        owners_[slot] = owner;
    } else {
        slot = static_cast<BallSlot>(owners_.size());
        if ((slot >> BlockBits) == blocks_.size())
            blocks_.push_back(std::make_unique_for_overwrite<Room[]>(BlockSize));
        owners_.push_back(owner);
    }
    return new (&blocks_[slot >> BlockBits][slot & (BlockSize - 1)]) BallHotRecord();
}

void BallStore::Release(BallSlot slot) {
    owners_[slot] = nullptr;
    free_.push_back(slot);
    if (free_.size() == owners_.size()) {
        free_.clear();
        owners_.clear();
    }
}
