#pragma once

#include "graph/devices/GdiDevice.h"
#include "kernel/file/File.h"
#include "platform/media/AviWriter.h"
#include "platform/media/Imaging.h"

#include <cstdint>
#include <memory>

// Draws a picture into a pixel bitmap and saves it as a BMP, PCX or JPEG file, appends it as a
// page to a DCX file, or adds it as the next frame of one of up to ten open AVI videos. Files go
// through the imaging library; videos through AviWriter.
class BitmapDevice : public GdiDevice {
public:
    enum Type : std::int32_t { Bmp = 0, Pcx = 1, Jpeg = 2, Dcx = 3, Avi = 4 };
    static constexpr int VideoSlots = 10;
    // A DCX file takes no page beyond this one.
    static constexpr std::int32_t MaxDcxPage = 1024;

    BitmapDevice(const File &hardcopyOutput, media::Imaging &imaging);
    ~BitmapDevice() override;

    void Open(Console &console, bool interactive) override;
    void Close() override;
    int ParseKeywords(Command &command, Console &console, int *position) override;
    bool SetBuffered(bool on) override;
    bool CopyToScreen(const DeviceRect *rect) override;
    String Name() override;
    String Keyword() override;
    const Message *const *SubKeywords() override;
    void SelectSubKeyword(int index) override;
    void List(Console &console) override;
    String FileFilter() override;
    void SetBackground(std::uint32_t deviceColor) override;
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
    void AviOpen() override;
    void AviClose() override;

    std::int32_t BitmapType() const { return type_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t Depth() const { return depth_; }
    std::int32_t Quality() const { return quality_; }
    // Each side at least 1.
    void SetSize(std::int32_t width, std::int32_t height);
    void SetBitmapType(Type type) { type_ = type; }
    // Limited to 2..255, 2 the highest.
    void SetQuality(std::int32_t quality);
    // The picture being drawn, while open: the imaging bitmap, or the video frame.
    const gdi::Bitmap *Pixels() const;

private:
    String DefaultFileName();
    String StemFileName();
    void PrepareDC(gdi::DeviceContext *dc);
    void OpenVideoPicture();
    void OpenFilePicture(Console &console, bool interactive);
    void MakeBitmapDC();
    void SaveDcxPage();
    void SaveVideoFrame();
    void ReleaseBitmapDC();
    void SaveFile();
    // The 1-based slot of the open video a picture with this output name goes to, or 0.
    int VideoFor(const String &name);
    // The 1-based slot of the video with this name, or 0.
    int VideoSlot(const String &name) const;

    const File &hardcopyOutput_;
    media::Imaging &imaging_;
    std::int32_t width_ = 1024;
    std::int32_t height_ = 768;
    std::uint8_t depth_ = 24;
    std::int32_t type_ = Jpeg;
    std::uint8_t quality_ = 50;
    media::ImageBitmap bitmap_;
    File file_;
    media::AviWriter *videos_[VideoSlots] = {};
    std::unique_ptr<gdi::Bitmap> videoBitmap_;
    String videoNames_[VideoSlots];
    std::int32_t nextVideo_ = 0;
    std::int32_t currentVideo_ = 0;
    // The 1-based slot of the video opened last while it is open, else 0.
    std::int32_t latestVideo_ = 0;
    std::uint32_t background_ = 0xFFFFFF;
};
