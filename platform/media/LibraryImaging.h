#pragma once

#include "platform/media/Imaging.h"

namespace media {

// The imaging library over libavcodec's BMP and PCX encoders, libjpeg-turbo and our DCX page table.
// Contexts draw with the program's fonts.
class LibraryImaging : public Imaging {
public:
    int CreateBitmap(ImageBitmap &bitmap, int memoryKind, std::int32_t width, std::int32_t height, int depth,
                     int order, const void *palette, int perspective) override;
    gdi::DeviceContext *CreateLeadDC(ImageBitmap &bitmap) override;
    int DeleteLeadDC(gdi::DeviceContext *dc) override;
    int FreeBitmap(ImageBitmap &bitmap) override;
    int GetExtFileOption(FileOptions &options) override;
    int SetExtFileOption(const FileOptions &options) override;
    int SaveBitmap(const char *fileName, ImageBitmap &bitmap, int format, int bits, int quality) override;
    int FileInfo(const char *fileName, ImageFileInfo &info, int flags) override;

private:
    FileOptions options_;
};

} // namespace media
