#pragma once

#include "graph/area/DeviceGeometry.h"
#include "graph/area/Region.h"

#include <cstdint>
#include <optional>

class GraphicsDevice;
namespace win {
class NativeWindow;
}
namespace gdi {
class Bitmap;
}

// The drawing context of one surface, selected into its device before each primitive.
struct DrawingArea {
    std::uint8_t selected = 0;
    std::uint8_t buffered = 0; // drawing goes to an off-screen bitmap (window device only)
    GraphicsDevice *device = nullptr;
    std::optional<DeviceRect> clip;
    Region region;
    win::NativeWindow *window = nullptr;
    gdi::Bitmap *bitmap = nullptr;
    std::int32_t reserved = 0;
    std::int32_t bitmapWidth = 0;
    std::int32_t bitmapHeight = 0;
};
