#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

#include <cstdint>
#include <memory>

namespace media {

// A picture held by the imaging library: its pixels and the bits per pixel it is saved with. A
// context drawing into the pixels keeps them until it is deleted.
struct ImageBitmap {
    std::shared_ptr<gdi::Bitmap> pixels;
    std::int32_t depth = 0;
};

// The library's extended file options; the page number sits at byte offset 16.
struct FileOptions {
    std::int32_t reserved[4] = {};
    std::int32_t pageNumber = 0;
};

struct ImageFileInfo {
    std::int32_t format = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t bits = 0;
    std::int32_t pageCount = 0;
};

// The imaging library the bitmap device saves its pictures through: a call that succeeds answers
// Success, a failing one an error code (negative) or, for the context, none.
class Imaging {
public:
    static constexpr int Success = 1;
    static constexpr int ErrorNoMemory = -1;
    static constexpr int ErrorInvalidSize = -2;
    static constexpr int ErrorFileOpen = -10;
    static constexpr int ErrorFileWrite = -11;
    static constexpr int ErrorFileFormat = -12;
    static constexpr int ErrorEncoder = -13;
    static constexpr int ErrorFormat = -14;

    // Format codes of SaveBitmap.
    static constexpr int FormatPcx = 1;
    static constexpr int FormatJpeg = 23;
    static constexpr int FormatBmp = 84;

    // The largest side a bitmap may have.
    static constexpr std::int32_t MaxSide = 32767;

    virtual ~Imaging() = default;

    virtual int CreateBitmap(ImageBitmap &bitmap, int memoryKind, std::int32_t width, std::int32_t height,
                             int depth, int order, const void *palette, int perspective) = 0;
    virtual gdi::DeviceContext *CreateLeadDC(ImageBitmap &bitmap) = 0;
    // 0 when the context is none.
    virtual int DeleteLeadDC(gdi::DeviceContext *dc) = 0;
    virtual int FreeBitmap(ImageBitmap &bitmap) = 0;
    virtual int GetExtFileOption(FileOptions &options) = 0;
    virtual int SetExtFileOption(const FileOptions &options) = 0;
    // Bits 0: the bitmap's depth. PCX with a page number of 1 or more writes that page of a DCX file:
    // page 1 starts the file, a later page is appended to it.
    virtual int SaveBitmap(const char *fileName, ImageBitmap &bitmap, int format, int bits, int quality) = 0;
    // Knows DCX files only: their page count.
    virtual int FileInfo(const char *fileName, ImageFileInfo &info, int flags) = 0;

    // The library linked into the program.
    static Imaging &Library();
};

} // namespace media
