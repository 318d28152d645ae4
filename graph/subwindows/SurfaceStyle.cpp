/*
 * Changes one property of a surface's drawing style at a time. Each setter stores the value in the
 * style first, and passes it on at once only if the device is using that very style; otherwise
 * just the stored value changes.
 */
#include "graph/subwindows/SurfaceStyle.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/surface/GraphicsWindow.h"

namespace SurfaceStyle {
namespace {
// The device while the surface's style is selected on it.
GraphicsDevice *Selected(GraphicsWindow &surface) {
    // The flag and the device pointer alone are not enough: surfaces can share a device, and
    // another style may be current on it. Comparing addresses keeps a setter from altering the
    // device while it draws with someone else's style.
    DrawingStyle &style = surface.Style();
    return style.selected && style.device && style.device->CurrentStyle() == &style ? style.device : nullptr;
}
} // namespace

void SetColor(GraphicsWindow &surface, std::uint32_t deviceColor) {
    surface.Style().color = deviceColor;
    if (GraphicsDevice *device = Selected(surface))
        device->SetColor(deviceColor);
}

void SetBackground(GraphicsWindow &surface, std::uint32_t deviceColor) {
    surface.Style().background = deviceColor;
    if (GraphicsDevice *device = Selected(surface))
        device->SetBackground(deviceColor);
}

void SetLineWidth(GraphicsWindow &surface, std::int32_t width) {
    surface.Style().lineWidth = width;
    if (GraphicsDevice *device = Selected(surface))
        device->SetLineWidth(width);
}

void SetDashPattern(GraphicsWindow &surface, const LineStyle &pattern) {
    surface.Style().lineStyle = pattern;
    if (GraphicsDevice *device = Selected(surface))
        device->SetDashPattern(pattern);
}

void SetTextAlign(GraphicsWindow &surface, std::int32_t vertical, std::int32_t horizontal) {
    surface.Style().verticalAlign = vertical;
    surface.Style().horizontalAlign = horizontal;
    if (GraphicsDevice *device = Selected(surface))
        device->SetTextAlign(vertical, horizontal);
}

void SetMode(GraphicsWindow &surface, std::int32_t mode) {
    surface.Style().mode = mode;
    if (GraphicsDevice *device = Selected(surface))
        device->SetMode(mode);
}
} // namespace SurfaceStyle
