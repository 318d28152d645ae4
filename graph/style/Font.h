#pragma once

#include "kernel/core/String.h"

#include <cstdint>

namespace gdi {
class Font;
}

// A font request. Width is the largest acceptable average character width in device units (the
// devices lower the height until it fits, so 0 gives the smallest height).
struct FontSpec {
    enum Family : std::int32_t { AnyFamily = 0, Roman = 1, Swiss = 2, Modern = 3 };
    enum Flags : std::uint8_t { Bold = 1, Italic = 2, FixedPitch = 4, Serif = 8 };

    FontSpec() = default;
    FontSpec(std::uint32_t width, std::int32_t height, std::int32_t family, std::uint8_t flags)
        : width(width), height(height), family(family), flags(flags) {}

    std::uint32_t width = 0;
    std::int32_t height = 0;
    std::int32_t family = AnyFamily;
    std::uint8_t flags = 0;
    String face = String("Arial"); // empty: the device chooses by family and size
};

// The font a device selected.
struct FontMetrics {
    std::uint8_t flags = 0;
    std::int32_t kind = 3;
    String face = String("None");
    std::int16_t ascent = 0;
    std::int16_t descent = 0;
    std::int16_t leading = 0; // internal plus external leading
    std::int16_t averageCharWidth = 0;
    std::int16_t lineHeight = 0; // character height plus external leading
    std::int32_t height = 0;
    std::int32_t averageWidth = 0;
    gdi::Font *font = nullptr; // the font a GDI device selected; none for PostScript
};

// The step from one text line to the next: the line height, or the character height where a device
// gives none (PostScript's metrics carry only the height).
inline std::int32_t LineStep(const FontMetrics &metrics) {
    return metrics.lineHeight > 0 ? metrics.lineHeight : metrics.height;
}
