#pragma once

#include "graph/devices/GdiDevice.h"
#include "platform/gdi/MetafileDC.h"

#include <cstdint>
#include <memory>
#include <string>

// Records a picture as an enhanced metafile on a virtual pixel grid and hands it to the clipboard
// when the picture ends.
class ClipboardDevice : public GdiDevice {
public:
    static constexpr std::int32_t MinWidth = 640;
    static constexpr std::int32_t MinHeight = 480;

    ClipboardDevice() = default;
    ~ClipboardDevice() override;

    void Open(Console &console, bool interactive) override;
    void Close() override;
    int ParseKeywords(Command &command, Console &console, int *position) override;
    bool SetBuffered(bool on) override;
    bool CopyToScreen(const DeviceRect *rect) override;
    String Name() override;
    String Keyword() override;
    void List(Console &console) override;
    String FileFilter() override;
    void SetBackground(std::uint32_t deviceColor) override;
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

    std::int32_t VirtualWidth() const { return width_; }
    std::int32_t VirtualHeight() const { return height_; }
    // The target resolution, raised to at least MinWidth x MinHeight.
    void SetVirtualSize(std::int32_t width, std::int32_t height);

protected:
    // Starts recording into the file: isotropic mapping of the virtual grid, a solid pen of width 1
    // and a solid brush in the current colour, fonts enumerated afresh. Raises the Windows error
    // with the line given when the file cannot be made.
    void StartRecording(const std::string &fileName, std::int32_t failureLine);
    // Ends the recording and writes its file; false when there was none or it could not be written.
    bool FinishRecording();

private:
    std::unique_ptr<gdi::MetafileDC> metafile_;
    std::string temporary_;
    std::int32_t width_ = 1024;
    std::int32_t height_ = 768;
    std::uint32_t background_ = 0xFFFFFF;
};
