#pragma once

#include <cstdint>

namespace gdi {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Right and bottom are exclusive for fills.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

} // namespace gdi
