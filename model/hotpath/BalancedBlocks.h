#pragma once

#include "model/hotpath/ContactShare.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The threaded pass's gather blocks, cut so that each takes about the same time: a block's balls
// take their terms and move as one task, and the step waits for the slowest. The store's slots fall in
// Cells even cells (one multiply finds a slot's cell, a small table its block); each cell keeps an
// estimate of its time, smoothed over the steps, from what its block took; every cut puts the blocks'
// edges where the estimated time is split evenly. The cells are fractions of the store, so a cut stays
// valid when balls are made or deleted: a block's slots are what the cut said at the last pass.
class BalancedBlocks {
public:
    static constexpr uint32_t Cells = 1024;

    // count blocks over the slots [0, size): cut from the times taken since the last cut, when there are
    // any and the count is the same; even otherwise.
    void Cut(std::size_t size, uint32_t count);
    // The time block b took, since the last cut (each block's own task writes its own).
    void Took(uint32_t b, double seconds) { took_[b] = seconds; }

    uint32_t Count() const { return count_; }
    uint32_t Of(int32_t slot) const { return blockOf_[cells_.Of(slot)]; }
    // The first slot of block b or a later one; size when there is none.
    uint32_t First(uint32_t b, uint32_t size) const { return cells_.First(starts_[b], size); }

private:
    void CutEven();
    bool TakeTimes();
    void CutByTime();
    void FillTable();

    GatherBlocks cells_;
    uint32_t count_ = 0;
    std::vector<uint32_t> starts_{0};      // each block's first cell, then Cells
    std::array<uint16_t, Cells> blockOf_{}; // each cell's block
    std::vector<double> took_;             // each block's time since the last cut; negative: none
    std::array<double, Cells> time_{};      // each cell's estimated time
    bool timed_ = false;                    // time_ holds an estimate
};
