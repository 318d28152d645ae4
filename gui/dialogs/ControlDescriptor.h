#pragma once

#include "gui/controls/DescriptorFlags.h"
#include "kernel/core/String.h"

#include <cstdint>

// One control of a page, in template units.
struct ControlDescriptor {
    // 1 to 15; 15 is a spacer that only widens the page.
    std::uint8_t kind = 0;
    std::int32_t id = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    // Left + width and top + height.
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    String text;
    std::uint32_t flags = 0;
};
