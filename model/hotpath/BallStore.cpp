#include "model/hotpath/BallStore.h"

#include "model/balls/Ball.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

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
        if ((slot >> BlockBits) == committed_)
            CommitBlockOf(slot);
        owners_.push_back(owner);
    }
    return new (&RoomAt(slot)) BallHotRecord();
}

BallStore::BallStore()
    : range_(std::min<std::size_t>(SysAddressRange::MachineBytes() / sizeof(BallHotRecord), UINT32_MAX) *
                 sizeof(BallHotRecord),
             BlockBytes) {}

void BallStore::CommitBlockOf(BallSlot slot) {
    if (!range_.Commit(std::size_t{slot} * sizeof(BallHotRecord), BlockBytes))
        throw std::bad_alloc();
    ++committed_;
}

void BallStore::Release(BallSlot slot) {
    owners_[slot] = nullptr;
    free_.push_back(slot);
    if (free_.size() == owners_.size()) {
        free_.clear();
        owners_.clear();
    }
}

// The records move in place along the cycles of the permutation, one record held at a time, so that
// the store never needs room for a second copy of itself.
void BallStore::Reorder(const std::vector<BallSlot> &order) {
    const uint32_t live = static_cast<uint32_t>(order.size());
    // source[i]: the slot whose record goes to slot i; the holes fill the slots past the live ones.
    std::vector<BallSlot> source(order);
    source.reserve(owners_.size());
    for (BallSlot slot = 0; slot < Size(); ++slot)
        if (owners_[slot] == nullptr)
            source.push_back(slot);
    std::vector<bool> placed(source.size(), false);
    Room held;
    for (BallSlot start = 0; start < source.size(); ++start) {
        if (placed[start] || source[start] == start)
            continue;
        std::memcpy(&held, &RoomAt(start), sizeof held);
        BallSlot to = start;
        while (source[to] != start) {
            std::memcpy(&RoomAt(to), &RoomAt(source[to]), sizeof held);
            placed[to] = true;
            to = source[to];
        }
        std::memcpy(&RoomAt(to), &held, sizeof held);
        placed[to] = true;
    }
    std::vector<Body *> owners(live);
    for (BallSlot slot = 0; slot < live; ++slot) {
        owners[slot] = owners_[order[slot]];
        Ball &ball = *static_cast<Ball *>(owners[slot]);
        ball.slot_ = slot;
        ball.hot_ = &At(slot);
    }
    owners_ = std::move(owners);
    free_.clear();
    const std::size_t kept = (live + BlockSize - 1) >> BlockBits;
    range_.Decommit(kept * BlockBytes, (committed_ - kept) * BlockBytes);
    committed_ = kept;
    ++placement_;
}
