#pragma once

#include "graph/devices/GdiDevice.h"

#include <memory>

namespace gdi {
class ImageDC;
}

// The screen device: draws into the native windows of the GUI, or into the current area's
// off-screen bitmap while that area is buffered. Without a window layer it has no context and draws
// nothing.
class WindowDevice : public GdiDevice {
public:
    explicit WindowDevice(win::NativeWindow *window = nullptr);
    ~WindowDevice() override;

    void Close() override;
    int ParseKeywords(Command &command, Console &console, int *position) override;
    bool SetBuffered(bool on) override;
    bool CopyToScreen(const DeviceRect *rect) override;
    String Name() override;
    String Keyword() override;
    void List(Console &console) override;
    String FileFilter() override;
    void SetBackground(std::uint32_t deviceColor) override;
    FontMetrics SelectFont(const FontSpec &request) override;
    bool SetMode(std::int32_t mode) override;
    void SetViewport(const DeviceRect *rect) override;
    void SelectColorTable(std::int32_t id) override;
    std::int32_t NewColorTable() override;
    void FreeColorTable(std::int32_t id) override;
    DeviceSize DrawingAreaSize() override;
    bool IsRaster() override;
    bool IsColor() override;
    bool IsWindow() override;
    bool IsInteractive() override;
    void ClearBackground() override;
    void SetWindow(win::NativeWindow *window) override;

    win::NativeWindow *Window() const { return window_; }
    bool IsMemory() const { return memory_; }

private:
    // Gives the context back and takes one for the window (the desktop for none), over the current
    // area's bitmap when that area is buffered, with every drawing setting restored.
    void Rebuild(win::NativeWindow *window);
    void DropContext();
    void RestoreSettings();

    win::NativeWindow *window_;
    std::uint32_t background_ = 0xFFFFFF;
    bool memory_ = false;
    std::int32_t penStyle_ = 0;
    std::int32_t mode_ = 0;
    FontSpec fontRequest_{10, 10, FontSpec::AnyFamily, 0};
    std::unique_ptr<gdi::ImageDC> memoryDC_;
};
