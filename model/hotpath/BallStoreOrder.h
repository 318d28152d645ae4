#pragma once

#include "model/hotpath/BallStore.h"
#include "model/space/CellGrid.h"

#include <cstdint>
#include <vector>

// Keeps the ball store's records in the cell grid's order (the cell of each centre, x fastest; within a
// cell the order they had), so that balls near in space, which meet in the contacts, lie near in the
// store. The records are re-sorted at the first step on a new grid and every Interval steps on the
// same one, since balls move between cells and new ones take freed slots. The cycle calls Step between
// its passes, where no reference into a record is held. Nothing the user sees depends on the order.
class BallStoreOrder {
public:
    // Off in the program: the contact pass and the law of motion visit the balls in the ball list's
    // order, which is the order the balls were made (backwards), as the store's slots are; records in
    // that order stream through them, and the settled beds ran slower with the store in the grid's
    // order (bench/README.md). A re-sort costs about a sixth of a step.
    static constexpr uint32_t DefaultInterval = 0;

    static BallStoreOrder &Instance();

    // A step of the cycle: re-sorts the store when due.
    void Step();
    // Steps between two re-sorts on the same grid; 0 for none at all, also on a new grid. The next step
    // re-sorts.
    void SetInterval(uint32_t steps) {
        interval_ = steps;
        steps_ = 0;
        grid_ = CellGrid();
    }
    uint32_t Interval() const { return interval_; }

private:
    void Sort(const CellGrid &grid);

    uint32_t interval_ = DefaultInterval;
    uint32_t steps_ = 0; // since the last re-sort
    CellGrid grid_;      // the grid of the last re-sort
    // Each live slot's cell above its slot, sorted; then the slots in their new order.
    std::vector<uint64_t> keys_;
    std::vector<BallSlot> order_;
};
