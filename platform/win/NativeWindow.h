#pragma once

#include "platform/gdi/Rect.h"

namespace win {

// A window of the native window layer, as the devices see it.
class NativeWindow {
public:
    virtual ~NativeWindow() = default;
    // In screen coordinates.
    virtual gdi::Rect OuterRect() const = 0;
};

} // namespace win
