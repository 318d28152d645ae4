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
    DrawingArea() = default;
    // Deselects the area and deletes its bitmap.
    ~DrawingArea();
    DrawingArea(const DrawingArea &) = delete;
    DrawingArea &operator=(const DrawingArea &) = delete;

    // Each passes the change to the device when the area is selected there.
    void SetWindow(win::NativeWindow *newWindow);
    void SetClip(const DeviceRect *rect);
    // On makes a bitmap the size of the window; the result is the device's when the area is selected,
    // else false. The same flag again answers true and changes nothing.
    bool SetBuffered(bool on);
    bool IsSelected() const { return selected && device; }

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
