/*
 * Keeps the window, clip and off-screen bitmap of a drawing surface and, while the area is
 * selected, passes each change on to its device. The fields are set before the device is told;
 * without a selection the change stays in the fields.
 */
#include "graph/area/DrawingArea.h"

#include "graph/devices/GraphicsDevice.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/Bitmap.h"
#include "platform/win/NativeWindow.h"

namespace {
const ErrorMessage DeleteBitmapText("Error deleting bitmap!");

void DeleteOrRaise(gdi::Bitmap *bitmap) {
    if (!gdi::DeleteBitmap(bitmap))
        throw TVRExcept(DeleteBitmapText.Text());
}
} // namespace

DrawingArea::~DrawingArea() {
    if (IsSelected())
        device->SelectArea(nullptr);
    // A destructor cannot raise; deselecting released the device's hold on the bitmap.
    if (gdi::DeleteBitmap(bitmap))
        bitmap = nullptr;
}

void DrawingArea::SetWindow(win::NativeWindow *newWindow) {
    window = newWindow;
    if (IsSelected())
        device->SetWindow(window);
}

void DrawingArea::SetClip(const DeviceRect *rect) {
    if (rect)
        clip = *rect;
    else
        clip.reset();
    if (IsSelected())
        device->SetClipRect(rect);
}

bool DrawingArea::SetBuffered(bool on) {
    if (std::uint8_t(on) == buffered)
        return true;
    if (on && window) {
        const gdi::Rect outer = window->OuterRect();
        // Both edges count as inside, so 0 to 99 gives 100.
        const std::int32_t width = outer.right - outer.left + 1;
        const std::int32_t height = outer.bottom - outer.top + 1;
        // Switching off keeps the bitmap for reuse, so it is replaced here only if the window's
        // size has changed since. Without a window no bitmap is made, yet the flag is still set.
        if (bitmap && (bitmapWidth != width || bitmapHeight != height)) {
            DeleteOrRaise(bitmap);
            bitmap = nullptr;
        }
        if (!bitmap) {
            bitmap = new gdi::Bitmap(width, height);
            bitmapWidth = width;
            bitmapHeight = height;
        }
    }
    buffered = on;
    return IsSelected() ? device->SetBuffered(on) : false;
}
