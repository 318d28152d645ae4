/*
 * Lets tests draw through GdiDevice on a context they supply, by answering its other questions
 * with fixed values: no buffering, no colour tables, a colour raster that is neither a window nor
 * interactive.
 */
#pragma once

#include "graph/devices/GdiDevice.h"

// A GDI device over a context with a settable drawing-area width (and height, by default three
// quarters of it).
class TestGdiDevice : public GdiDevice {
public:
    // A height of 0 asks for the derived one: 1024 * 3 / 4 gives 768. SetDC receives the address
    // of dc, so the context has to stay alive while the device draws.
    explicit TestGdiDevice(gdi::DeviceContext &dc, std::int32_t width = 1024, std::int32_t height = 0)
        : width_(width), height_(height ? height : width * 3 / 4) {
        SetDC(&dc);
    }
    bool SetBuffered(bool) override { return false; }
    bool CopyToScreen(const DeviceRect *) override { return false; }
    String Name() override { return String("Test"); }
    String Keyword() override { return String(""); }
    void SetViewport(const DeviceRect *) override {}
    void SelectColorTable(std::int32_t) override {}
    std::int32_t NewColorTable() override { return 0; }
    void FreeColorTable(std::int32_t) override {}
    DeviceSize DrawingAreaSize() override { return {width_, height_}; }
    bool IsRaster() override { return true; }
    bool IsColor() override { return true; }
    bool IsWindow() override { return false; }
    bool IsInteractive() override { return false; }
    void ClearBackground() override {}
    void SetWindow(win::NativeWindow *) override {}

private:
    std::int32_t width_;
    std::int32_t height_;
};
