#pragma once

#include "platform/gdi/Rect.h"

namespace gdi {
class DeviceContext;
}

namespace win {

// A window of the native window layer, as the devices see it.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    // In screen coordinates, right and bottom exclusive.
    virtual gdi::Rect OuterRect() const = 0;
    // In the window's own coordinates: (0, 0) at the client area's top-left corner.
    virtual gdi::Rect ClientRect() const = 0;
    // None for a top-level window and for the desktop.
    virtual NativeWindow *Parent() const = 0;
    // The program's main frame window; walks up the parents end there.
    virtual bool IsFrame() const = 0;
    virtual bool IsVisible() const = 0;
    // A context that draws on the window, (0, 0) at its outer top-left corner, clipped to it; none
    // when the window has none to give. Each one is given back with ReleaseDC.
    virtual gdi::DeviceContext *AcquireDC() = 0;
    // False when the context is not one this window gave out.
    virtual bool ReleaseDC(gdi::DeviceContext *dc) = 0;
};

} // namespace win
