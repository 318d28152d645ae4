#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/style/Font.h"

#include <cstdint>

// The page's layout unit: x values are tenths of the dialog font's average character width, y
// values tenths of three quarters of its height, counted from the origin, which maps to pixel 0.
// All integer, truncated.
struct TemplateUnit {
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    // Pixels per ten units.
    std::int32_t scaleX = 0;
    std::int32_t scaleY = 0;

    static TemplateUnit FromFont(const FontMetrics &metrics) {
        return {0, 0, metrics.averageCharWidth, metrics.height * 3 / 4};
    }
    std::int32_t X(std::int32_t units) const { return (units - originX) * scaleX / 10; }
    std::int32_t Y(std::int32_t units) const { return (units - originY) * scaleY / 10; }
    DeviceRect Pixels(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
        return {X(left), Y(top), X(right), Y(bottom)};
    }
};
