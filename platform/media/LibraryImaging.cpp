/*
 * Carries out the imaging calls on bitmaps in memory. CreateBitmap makes the shared pixels,
 * CreateLeadDC gives a context that draws into them, and SaveBitmap encodes them into a byte
 * vector before touching the file. The options set by SetExtFileOption are kept between calls and
 * decide whether a PCX goes out alone or as a page of a DCX file.
 */
#include "platform/media/LibraryImaging.h"

#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"
#include "platform/media/DcxFile.h"
#include "platform/media/ImageEncoder.h"

#include <cairo.h>

#include <cstdio>
#include <memory>

namespace media {
namespace {

// A base class rather than a member of LeadDC, because bases are built in order and destroyed in
// reverse, while members go before their class's bases.
struct PixelsHolder {
    std::shared_ptr<gdi::Bitmap> pixels;
};

// A context on an imaging bitmap; the holder base outlives the context base, which lets go of the
// pixels in its destructor.
class LeadDC : private PixelsHolder, public gdi::ImageDC {
public:
    explicit LeadDC(const std::shared_ptr<gdi::Bitmap> &bitmap)
        : PixelsHolder{bitmap}, gdi::ImageDC(*bitmap, gdi::ProgramFonts()) {}
};

int WriteFile(const char *fileName, const std::vector<std::uint8_t> &bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(fileName, "wb"), std::fclose);
    if (!file)
        return Imaging::ErrorFileOpen;
    // Flushing here brings out a late write error, which the closing by unique_ptr would drop.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
        std::fflush(file.get()) != 0)
        return Imaging::ErrorFileWrite;
    return Imaging::Success;
}

// The library's quality is a compression factor, 2 the best and 255 the smallest file.
int JpegQuality(int quality) { return 100 - (quality - 2) * 99 / 253; }

} // namespace

int LibraryImaging::CreateBitmap(ImageBitmap &bitmap, int, std::int32_t width, std::int32_t height, int depth,
                                 int, const void *, int) {
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide || depth < 1 || depth > 24)
        return ErrorInvalidSize;
    auto pixels = std::make_shared<gdi::Bitmap>(width, height);
    // Cairo reports a failed allocation through the surface's status, not a null pointer. The
    // caller's bitmap is changed only after this check.
    if (cairo_surface_status(pixels->Surface()) != CAIRO_STATUS_SUCCESS)
        return ErrorNoMemory;
    bitmap.pixels = std::move(pixels);
    bitmap.depth = depth;
    return Success;
}

gdi::DeviceContext *LibraryImaging::CreateLeadDC(ImageBitmap &bitmap) {
    if (!bitmap.pixels)
        return nullptr;
    // The context takes its own share of the pixels, so FreeBitmap may be called while it still
    // exists.
    return new LeadDC(bitmap.pixels);
}

int LibraryImaging::DeleteLeadDC(gdi::DeviceContext *dc) {
    if (!dc)
        return 0;
    delete dc;
    return Success;
}

int LibraryImaging::FreeBitmap(ImageBitmap &bitmap) {
    bitmap.pixels.reset();
    bitmap.depth = 0;
    return Success;
}

int LibraryImaging::GetExtFileOption(FileOptions &options) {
    options = options_;
    return Success;
}

// The page number stays in force for later PCX saves until it is set again; 0 returns to plain
// files.
int LibraryImaging::SetExtFileOption(const FileOptions &options) {
    options_ = options;
    return Success;
}

int LibraryImaging::SaveBitmap(const char *fileName, ImageBitmap &bitmap, int format, int bits, int quality) {
    if (!bitmap.pixels)
        return ErrorInvalidSize;
    const int depth = bits ? bits : bitmap.depth;
    std::vector<std::uint8_t> bytes;
    // A format matching none of the branches keeps this error. For JPEG, quality 2 becomes 100 and
    // 255 becomes 100 - 253 * 99 / 253 = 1.
    int answer = ErrorFormat;
    if (format == FormatBmp)
        answer = EncodeBmp(*bitmap.pixels, depth, bytes);
    else if (format == FormatPcx)
        answer = EncodePcx(*bitmap.pixels, depth, bytes);
    else if (format == FormatJpeg)
        answer = EncodeJpeg(*bitmap.pixels, depth, JpegQuality(quality), bytes);
    // Leaving before the file is opened keeps an existing file intact when encoding fails.
    if (answer != Success)
        return answer;
    if (format == FormatPcx && options_.pageNumber > 0)
        return DcxFile::WritePage(fileName, options_.pageNumber, bytes);
    return WriteFile(fileName, bytes);
}

int LibraryImaging::FileInfo(const char *fileName, ImageFileInfo &info, int) {
    std::int32_t pages = 0;
    const int answer = DcxFile::PageCount(fileName, pages);
    // Only the page count is filled in; the other fields keep what the caller had there.
    if (answer == Success)
        info.pageCount = pages;
    return answer;
}

} // namespace media
