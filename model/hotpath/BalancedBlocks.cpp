#include "model/hotpath/BalancedBlocks.h"

#include <algorithm>

namespace {

// How much of a cell's estimate each new time replaces: one slow step (a thread that lost its core)
// moves the edges a little, a lasting change within a few steps.
constexpr double NewTimeWeight = 0.25;

} // namespace

void BalancedBlocks::Cut(std::size_t size, uint32_t count) {
    cells_ = GatherBlocks(size, Cells);
    if (count != count_) {
        count_ = count;
        took_.assign(count, -1.0);
        timed_ = false;
        CutEven();
    } else if (TakeTimes()) {
        CutByTime();
    }
    FillTable();
}

void BalancedBlocks::CutEven() {
    starts_.resize(count_ + 1);
    for (uint32_t b = 0; b <= count_; ++b)
        starts_[b] = static_cast<uint32_t>(uint64_t{b} * Cells / count_);
}

// Spreads each block's time over its cells into their estimates; false when some block was not timed.
bool BalancedBlocks::TakeTimes() {
    if (std::any_of(took_.begin(), took_.end(), [](double t) { return t < 0.0; }))
        return false;
    for (uint32_t b = 0; b < count_; ++b) {
        const uint32_t first = starts_[b];
        const uint32_t end = starts_[b + 1];
        for (uint32_t c = first; c < end; ++c) {
            const double time = took_[b] / (end - first);
            time_[c] = timed_ ? time_[c] + NewTimeWeight * (time - time_[c]) : time;
        }
        took_[b] = -1.0;
    }
    timed_ = true;
    return true;
}

// Each edge at the cell boundary nearest the even split of the estimated time.
void BalancedBlocks::CutByTime() {
    double total = 0.0;
    for (const double t : time_)
        total += t;
    if (!(total > 0.0)) {
        CutEven();
        return;
    }
    double before = 0.0; // the time of the cells before c
    uint32_t c = 0;
    for (uint32_t b = 1; b < count_; ++b) {
        const double edge = total * b / count_;
        while (c < Cells && before + 0.5 * time_[c] < edge)
            before += time_[c++];
        starts_[b] = c;
    }
}

void BalancedBlocks::FillTable() {
    for (uint32_t b = 0; b < count_; ++b)
        std::fill(blockOf_.begin() + starts_[b], blockOf_.begin() + starts_[b + 1], static_cast<uint16_t>(b));
}
