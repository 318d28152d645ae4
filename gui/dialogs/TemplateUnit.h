#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/style/Font.h"

#include <cstdint>

class GraphicsWindow;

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
    // The font selected on the surface, with the average character width the templates are laid out
    // for: that of the alphabet's 52 letters as the font draws them, rounded. The width a font states
    // for itself averages its whole character set and may be narrower than its text, which then
    // would not fit the fields and labels drawn for it.
    static FontMetrics MeasureFont(GraphicsWindow &surface, const FontSpec &font);

    std::int32_t X(std::int32_t units) const { return (units - originX) * scaleX / 10; }
    std::int32_t Y(std::int32_t units) const { return (units - originY) * scaleY / 10; }
    DeviceRect Pixels(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) const {
        return {X(left), Y(top), X(right), Y(bottom)};
    }
};
