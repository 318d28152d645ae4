/*
 * Gives each distinct pair of ratios a small index, trying the zero pair, then the last pair used,
 * then the hash map, before it adds a new one.
 */
#include "model/contacts/DampingRatioTable.h"

#include <bit>

DampingRatioTable &DampingRatioTable::Instance() {
    static DampingRatioTable table;
    return table;
}

DampingRatioTable::DampingRatioTable() { Clear(); }

uint16_t DampingRatioTable::IndexOf(double normal, double shear) {
    const Bits bits{std::bit_cast<uint64_t>(normal), std::bit_cast<uint64_t>(shear)};
    if (bits == Bits{0, 0})
        return 0;
    const Pair &last = pairs_[last_];
    if (Bits{std::bit_cast<uint64_t>(last.normal), std::bit_cast<uint64_t>(last.shear)} == bits)
        return last_;
    if (const auto found = indices_.find(bits); found != indices_.end())
        return last_ = found->second;
    // The size is the next index, so the last one given is 65534 and Full never names a pair.
    if (pairs_.size() >= Full)
        return Full;
    const auto index = static_cast<uint16_t>(pairs_.size());
    Add(Pair{normal, shear});
    indices_.emplace(bits, index);
    return last_ = index;
}

void DampingRatioTable::Add(const Pair &pair) {
    pairs_.push_back(pair);
    // Growing the vector can move its storage, which would leave the static readers on freed
    // memory.
    data_ = pairs_.data();
}

void DampingRatioTable::Clear() {
    pairs_.clear();
    Add(Pair{0.0, 0.0});
    indices_.clear();
    indices_.emplace(Bits{0, 0}, 0);
    last_ = 0;
}
