#include "model/hotpath/BallStoreOrder.h"

#include "model/balls/Ball.h"
#include "model/space/CellSpace.h"

#include <algorithm>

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

} // namespace

BallStoreOrder &BallStoreOrder::Instance() {
    static BallStoreOrder order;
    return order;
}

void BallStoreOrder::Step() {
    if (interval_ == 0)
        return;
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
    std::sort(keys_.begin(), keys_.end());
    bool moved = store.Holes() != 0;
    order_.resize(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        order_[i] = static_cast<BallSlot>(keys_[i]);
        moved = moved || order_[i] != i;
    }
    if (moved)
        store.Reorder(order_);
}
