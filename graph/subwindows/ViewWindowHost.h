#pragma once

#include "kernel/core/String.h"

#include <cstdint>

// What the sub-windows of a view ask of the view that owns them.
class ViewWindowHost {
public:
    virtual ~ViewWindowHost() = default;
    // The view's colour switch, false too when its window's device cannot show colour.
    virtual bool IsColor() = 0;
    virtual void MarkChanged() = 0;
    // The foreground as a device colour, chosen at each redraw.
    virtual std::uint32_t DeviceForeground() = 0;
    virtual String KeyText() = 0;
};
