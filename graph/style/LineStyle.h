#pragma once

#include <cstdint>
#include <initializer_list>

// A dash pattern: up to ten lengths alternating drawn and skipped, starting drawn, repeated. A count
// of 0 is a solid line.
struct LineStyle {
    static constexpr int MaxLengths = 10;

    std::uint32_t lengths[MaxLengths] = {};
    std::uint32_t count = 0;

    static LineStyle Make(std::initializer_list<std::uint32_t> lengths);
    // Predefined patterns 0 (solid) to 6.
    static const LineStyle &Predefined(int index);
    static constexpr int PredefinedCount = 7;

    // Equal counts and equal lengths in use.
    bool operator==(const LineStyle &other) const;
};
