/*
 * Builds dash patterns from length lists, hands out fixed ones by number and compares two by their
 * lengths in use.
 */
#include "graph/style/LineStyle.h"

#include <algorithm>

// Lengths past the tenth are dropped.
LineStyle LineStyle::Make(std::initializer_list<std::uint32_t> lengths) {
    LineStyle style;
    for (std::uint32_t length : lengths)
        if (style.count < MaxLengths)
            style.lengths[style.count++] = length;
    return style;
}

const LineStyle &LineStyle::Predefined(int index) {
    static const LineStyle styles[PredefinedCount] = {
        Make({}),     Make({10, 10}), Make({2, 5}), Make({24, 15}), Make({2, 6, 20, 6, 2, 6}),
        Make({5, 5}), Make({1, 1})};
    // An index out of range is clamped: -1 gives the solid line, 9 gives pattern 6.
    return styles[std::clamp(index, 0, PredefinedCount - 1)];
}

bool LineStyle::operator==(const LineStyle &other) const {
    return count == other.count &&
           std::equal(lengths, lengths + std::min<std::uint32_t>(count, MaxLengths), other.lengths);
}
