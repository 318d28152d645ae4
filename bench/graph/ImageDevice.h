/*
 * Lets the drawing code run on a device context in memory, without a window: the constructor hands
 * the context to the GDI base class, and the screen, viewport and colour-table calls do nothing.
 */
#pragma once

#include "graph/devices/GdiDevice.h"

// A GDI device over a 1024 x 768 image.
class ImageDevice : public GdiDevice {
public:
    explicit ImageDevice(gdi::DeviceContext &dc) { SetDC(&dc); }
    bool SetBuffered(bool) override { return false; }
    bool CopyToScreen(const DeviceRect *) override { return false; }
    String Name() override { return String("Image"); }
    String Keyword() override { return String(""); }
    void SetViewport(const DeviceRect *) override {}
    void SelectColorTable(std::int32_t) override {}
    std::int32_t NewColorTable() override { return 0; }
    void FreeColorTable(std::int32_t) override {}
    // Fixed, not read from the bitmap: a device over a 16 x 16 bitmap reports this size too.
    DeviceSize DrawingAreaSize() override { return {1024, 768}; }
    bool IsRaster() override { return true; }
    bool IsColor() override { return true; }
    bool IsWindow() override { return false; }
    bool IsInteractive() override { return false; }
    void ClearBackground() override {}
    void SetWindow(win::NativeWindow *) override {}
};
