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

// The axis along which the centres of the live slots spread widest: 0, 1 or 2.
int WidestAxis(BallStore &store) {
    Vector3D low(HUGE_VAL, HUGE_VAL, HUGE_VAL);
    Vector3D high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
    for (BallSlot slot = 0; slot < store.Size(); ++slot) {
        if (store.Owner(slot) == nullptr)
            continue;
        const Vector3D &c = store.At(slot).position;
        low = Vector3D(std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z));
        high = Vector3D(std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z));
    }
    const Vector3D spread = high - low;
    if (spread.x >= spread.y && spread.x >= spread.z)
        return 0;
    return spread.y >= spread.z ? 1 : 2;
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
    if (blocks == slabs_ && (blocks == 1 || !stale))
        return;
    SortInSlabs(blocks);
    slabs_ = blocks;
    slabLive_ = live;
    slabSteps_ = 0;
}

// A ball's slab is the gather block of its rank along the widest axis, so that after the re-sort each
// block's slots are exactly one slab; inside a slab the listed balls take the ball list's order
// backwards, the order they were made in (the list runs newest first), and any other sphere follows them.
void BallStoreOrder::SortInSlabs(uint32_t blocks) {
    BallStore &store = BallStore::Instance();
    const std::vector<ListNode *> &list = BallList::Instance().Sequence();
    const int axis = WidestAxis(store);
    places_.clear();
    for (BallSlot slot = 0; slot < store.Size(); ++slot)
        if (store.Owner(slot) != nullptr)
            places_.emplace_back(Along(store.At(slot).position, axis), slot);
    std::sort(places_.begin(), places_.end());
    const GatherBlocks slabs(places_.size(), blocks);
    ranks_.clear();
    for (std::size_t rank = 0; rank < places_.size(); ++rank) {
        const BallSlot slot = places_[rank].second;
        const Body *ball = store.Owner(slot);
        const int32_t place = ball->SequenceSlot();
        const bool listed = place >= 0 && static_cast<std::size_t>(place) < list.size() &&
                            list[static_cast<std::size_t>(place)] == ball;
        const uint32_t made = listed ? static_cast<uint32_t>(list.size() - 1 - static_cast<std::size_t>(place))
                                     : UINT32_MAX;
        ranks_.push_back(SlabRank{slabs.Of(static_cast<int32_t>(rank)), made, slot});
    }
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
