#pragma once

#include "kernel/core/Registry.h"

class GraphicsDevice;

// The hardcopy devices in registration order: printer, clipboard, metafile, bitmap, PostScript. The
// program's assembly function fills the program's list; the screen's window device is not in it.
class DeviceList : public Registry {
public:
    static DeviceList &Instance();
    DeviceList() = default;

    void Add(GraphicsDevice &device) { Registry::Add(&device); }
    GraphicsDevice *At(std::uint32_t index) const {
        return static_cast<GraphicsDevice *>(Registry::At(index));
    }
};
