#include "model/hotpath/BallStoreOrder.h"

#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/hotpath/ContactShare.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <cmath>

namespace {

// The cell of the grid holding a centre; a centre outside the grid counts in the nearest cell.
uint64_t CellOf(const CellGrid &grid, const Vector3D &c) {
    const auto axis = [&](double value, double low, int32_t n) {
        return static_cast<uint64_t>(std::clamp(CellCoordinate(value, low, grid.cellSize, n), 0, n - 1));
    };
    const uint64_t i = axis(c.x, grid.low.x, grid.nx);
    const uint64_t j = axis(c.y, grid.low.y, grid.ny);
    const uint64_t k = axis(c.z, grid.low.z, grid.nz);
    return i + static_cast<uint64_t>(grid.nx) * (j + static_cast<uint64_t>(grid.ny) * k);
}

// How far the centres of the live slots spread along each axis.
Vector3D Spread(BallStore &store) {
    Vector3D low(HUGE_VAL, HUGE_VAL, HUGE_VAL);
    Vector3D high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (BallSlot slot = 0; slot < store.Size(); ++slot) {
        if (store.Owner(slot) == nullptr)
            continue;
        const Vector3D &c = store.At(slot).position;
        low = Vector3D(std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z));
        high = Vector3D(std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z));
    }
    return high - low;
}

// A centre's coordinate along the axis; a centre that is not a number counts past every other, so that
// the sort keeps a strict order.
double Along(const Vector3D &c, int axis) {
    const double value = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
    return std::isnan(value) ? HUGE_VAL : value;
}

} // namespace

BallStoreOrder &BallStoreOrder::Instance() {
    static BallStoreOrder order;
    return order;
}

void BallStoreOrder::Step(uint32_t blocks) {
    if (interval_ == 0) {
        if (slabsOn_)
            SlabStep(blocks);
        return;
    }
    const CellGrid &grid = CellSpace::Instance().Grid();
    if (++steps_ < interval_ && grid == grid_)
        return;
    steps_ = 0;
    grid_ = grid;
    if (grid.nx > 0 && grid.ny > 0 && grid.nz > 0)
        Sort(grid);
}

void BallStoreOrder::Sort(const CellGrid &grid) {
    BallStore &store = BallStore::Instance();
    keys_.clear();
    for (BallSlot slot = 0; slot < store.Size(); ++slot)
        if (store.Owner(slot) != nullptr)
            keys_.push_back(CellOf(grid, store.At(slot).position) << 32 | slot);
    Apply();
}

void BallStoreOrder::SlabStep(uint32_t blocks) {
    const BallStore &store = BallStore::Instance();
    const uint32_t live = store.Size() - store.Holes();
    ++slabSteps_;
    const uint64_t change = live > slabLive_ ? live - slabLive_ : slabLive_ - live;
    const bool stale = slabSteps_ >= SlabInterval || 8 * change > slabLive_;
    // Blocks that share the same slabs (4 and 8) take the same order: a change between them re-sorts nothing.
    const uint32_t slabs = SlabsFor(blocks);
    if (slabs == slabs_ && (slabs == 1 || !stale))
        return;
    SortInSlabs(blocks);
    slabs_ = slabs;
    slabLive_ = live;
    slabSteps_ = 0;
}

// The order the live slots were made in, by slot (the ball list runs newest first; UINT32_MAX for a
// sphere the list does not hold), and the slots in that order (UINT32_MAX for a place without a ball).
void BallStoreOrder::NoteMadeOrder() {
    const BallStore &store = BallStore::Instance();
    const std::vector<ListNode *> &list = BallList::Instance().Sequence();
    made_.assign(store.Size(), UINT32_MAX);
    for (BallSlot slot = 0; slot < store.Size(); ++slot) {
        const Body *ball = store.Owner(slot);
        if (ball == nullptr)
            continue;
        const int32_t place = ball->SequenceSlot();
        if (place >= 0 && static_cast<std::size_t>(place) < list.size() &&
            list[static_cast<std::size_t>(place)] == ball)
            made_[slot] = static_cast<uint32_t>(list.size() - 1 - static_cast<std::size_t>(place));
    }
    bySlot_.assign(list.size(), UINT32_MAX);
    for (BallSlot slot = 0; slot < made_.size(); ++slot)
        if (made_[slot] != UINT32_MAX)
            bySlot_[made_[slot]] = slot;
}

// Each live slot's slab along the axis, found as a gather block is, from the slot's rank along it;
// how often two balls made one after the other lie in different slabs.
uint64_t BallStoreOrder::SlabsAlong(int axis, uint32_t slabs, std::vector<uint32_t> &slabOf) {
    BallStore &store = BallStore::Instance();
    places_.clear();
    for (BallSlot slot = 0; slot < store.Size(); ++slot)
        if (store.Owner(slot) != nullptr)
            places_.emplace_back(Along(store.At(slot).position, axis), slot);
    std::sort(places_.begin(), places_.end());
    const GatherBlocks cut(places_.size(), slabs);
    slabOf.assign(store.Size(), 0);
    for (std::size_t rank = 0; rank < places_.size(); ++rank)
        slabOf[places_[rank].second] = cut.Of(static_cast<int32_t>(rank));
    uint64_t crossings = 0;
    uint32_t last = UINT32_MAX;
    for (const uint32_t slot : bySlot_) {
        if (slot == UINT32_MAX)
            continue;
        crossings += last != UINT32_MAX && slabOf[slot] != slabOf[last] ? 1 : 0;
        last = slot;
    }
    return crossings;
}

// The slabs lie across the axis along which the balls spread widest of those that leave the order the
// balls were made in in runs of MinRun balls or more in a slab, on average: a walk in that order (the
// contacts' laws, the law of motion's objects) then reads each slab a run at a time. With no such axis,
// across the one that cuts that order least. Each gather block's slots lie in one slab, and with as
// many slabs as blocks each block's slots are exactly one slab. Inside a slab the listed balls keep the
// order they were made in; any other sphere follows them.
void BallStoreOrder::SortInSlabs(uint32_t blocks) {
    BallStore &store = BallStore::Instance();
    const Vector3D spread = Spread(store);
    NoteMadeOrder();
    const uint64_t live = store.Size() - store.Holes();
    uint64_t fewest = UINT64_MAX;
    double width = -HUGE_VAL; // of the chosen axis, when its runs are long
    for (int axis = 0; axis < 3; ++axis) {
        const uint64_t crossings = SlabsAlong(axis, SlabsFor(blocks), slabOfAxis_);
        const bool longRuns = live >= MinRun * (crossings + 1);
        const bool better = longRuns ? Along(spread, axis) > width : width == -HUGE_VAL && crossings < fewest;
        if (!better)
            continue;
        if (longRuns)
            width = Along(spread, axis);
        fewest = crossings;
        slabOf_.swap(slabOfAxis_);
    }
    ranks_.clear();
    for (BallSlot slot = 0; slot < store.Size(); ++slot)
        if (store.Owner(slot) != nullptr)
            ranks_.push_back(SlabRank{slabOf_[slot], made_[slot], slot});
    std::sort(ranks_.begin(), ranks_.end());
    order_.clear();
    for (const SlabRank &rank : ranks_)
        order_.push_back(rank.slot);
    Place();
}

void BallStoreOrder::Apply() {
    std::sort(keys_.begin(), keys_.end());
    order_.resize(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i)
        order_[i] = static_cast<BallSlot>(keys_[i]);
    Place();
}

void BallStoreOrder::Place() {
    BallStore &store = BallStore::Instance();
    bool moved = store.Holes() != 0;
    for (std::size_t i = 0; i < order_.size() && !moved; ++i)
        moved = order_[i] != i;
    if (moved)
        store.Reorder(order_);
}
