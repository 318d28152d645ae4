#pragma once

#include "model/hotpath/BallStore.h"
#include "model/space/CellGrid.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

// Orders the ball store's records. For a threaded force pass, whose gather blocks are even runs of store
// slots, in slabs across the bed, with the balls in the ball list's order (the order they were made)
// inside a slab: a block then holds a compact piece of the bed, so fewer contacts have their balls in two
// blocks. The walks in list order (the contacts' laws, the law of motion's objects) visit the slabs side
// by side, each a stream of its own: a slab a block up to MaxSlabs, past which the blocks share the
// slabs, cut in the order the balls were made (bench/README.md). Back to the list's order when
// the pass runs on one thread again. Re-sorted when the slabs change, every SlabInterval steps (balls
// move) and when the ball count has moved by an eighth.
//
// Or, for tests and measurements, in the cell grid's order (the cell of each centre, x fastest; within a
// cell the order they had), so that balls near in space lie near in the store: re-sorted at the first
// step on a new grid and every Interval steps on the same one, since balls move between cells and new
// ones take freed slots.
//
// The cycle calls Step between its passes, where no reference into a record is held. Nothing the user
// sees depends on the order.
class BallStoreOrder {
public:
    // On in the program: on a quiet machine the settled beds' threaded steps ran 8-27 % faster on 8
    // threads and up to 11 % on 4 (bench/README.md), with a fifth fewer terms written twice; one thread
    // keeps the made order.
    static constexpr bool DefaultSlabs = true;
    static constexpr uint32_t SlabInterval = 1000;
    static constexpr uint32_t MaxSlabs = 4;
    static constexpr uint64_t MinRun = 32;
    static uint32_t SlabsFor(uint32_t blocks) { return std::min(blocks, MaxSlabs); }

    // Off in the program: the contact pass and the law of motion visit the balls in the ball list's
    // order, which is the order the balls were made (backwards), as the store's slots are; records in
    // that order stream through them, and the settled beds ran slower with the store in the grid's
    // order (bench/README.md). A re-sort costs about a sixth of a step.
    static constexpr uint32_t DefaultInterval = 0;

    static BallStoreOrder &Instance();

    // A step of the cycle before a force pass that gathers the balls' terms in that many blocks (1 on
    // one thread): re-sorts the store when due.
    void Step(uint32_t blocks);
    // Steps between two re-sorts in the grid's order on the same grid; 0 for none, also on a new grid.
    // The next step re-sorts.
    void SetInterval(uint32_t steps) {
        interval_ = steps;
        steps_ = 0;
        grid_ = CellGrid();
    }
    uint32_t Interval() const { return interval_; }
    // Whether the store is kept in slabs for the threaded pass (while the grid's order is off).
    void SetSlabs(bool on) { slabsOn_ = on; }
    bool Slabs() const { return slabsOn_; }

private:
    void Sort(const CellGrid &grid);
    void SlabStep(uint32_t blocks);
    void SortInSlabs(uint32_t blocks);
    void NoteMadeOrder();
    uint64_t SlabsAlong(int axis, uint32_t slabs, std::vector<uint32_t> &slabOf);
    // Puts the records in the order of the keys, each a slot in its low 32 bits; sorts the keys.
    void Apply();
    // Puts the records in the order of order_ when it is not theirs.
    void Place();

    uint32_t interval_ = DefaultInterval;
    uint32_t steps_ = 0; // since the last re-sort
    CellGrid grid_;      // the grid of the last re-sort
    bool slabsOn_ = DefaultSlabs;
    uint32_t slabs_ = 1;     // of the last re-sort in slabs; 1: the list's order
    uint32_t slabLive_ = 0;  // the balls then
    uint32_t slabSteps_ = 0; // since then
    // A re-sort in slabs: each slot's place in the order the balls were made, the slots in that order;
    // the live slots by their centre along an axis; each slot's slab along it and along the best axis so
    // far; the live slots by slab and the order they were made in.
    std::vector<uint32_t> made_;
    std::vector<uint32_t> bySlot_;
    std::vector<std::pair<double, BallSlot>> places_;
    std::vector<uint32_t> slabOfAxis_;
    std::vector<uint32_t> slabOf_;
    struct SlabRank {
        uint32_t slab;
        uint32_t made;
        BallSlot slot;
        auto operator<=>(const SlabRank &) const = default;
    };
    std::vector<SlabRank> ranks_;
    // Each live slot's cell above its slot, sorted; then the slots in their new order.
    std::vector<uint64_t> keys_;
    std::vector<BallSlot> order_;
};
