#pragma once

#include <cstdint>

// Device coordinates: x grows to the right, y downward from the top-left corner of the drawing
// area, in the device's own unit.
struct DevicePoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct DeviceSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Fills cover left to right - 1 and top to bottom - 1.
struct DeviceRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool IsEmpty() const { return left >= right || top >= bottom; }
    // Edges included.
    bool Contains(DevicePoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// Two empty rectangles are equal whatever their values.
inline bool RectsEqual(const DeviceRect &a, const DeviceRect &b) {
    if (a.IsEmpty() && b.IsEmpty())
        return true;
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A device quantity from a real: truncated toward zero, stopped at the 32-bit limits, and 0 for
// a value that is no number.
inline std::int32_t TruncateToDevice(double value) {
    if (value != value)
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return std::int32_t(value);
}
