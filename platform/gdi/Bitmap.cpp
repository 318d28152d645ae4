/*
 * Holds an off-screen picture in a surface it creates and destroys itself, and reaches pixels
 * through the surface's stride.
 */
#include "platform/gdi/Bitmap.h"

#include <cairo.h>

#include <algorithm>

namespace gdi {

// A width or height below 1 becomes 1.
Bitmap::Bitmap(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_)) {}

Bitmap::~Bitmap() { cairo_surface_destroy(surface_); }

// The row number is not checked, so callers keep it from 0 to the height less one; Pixel does so
// before it calls.
std::uint32_t *Bitmap::Row(std::int32_t y) const {
    return reinterpret_cast<std::uint32_t *>(cairo_image_surface_get_data(surface_) +
                                             std::size_t(y) *
                                                 std::size_t(cairo_image_surface_get_stride(surface_)));
}

std::uint32_t Bitmap::Pixel(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return Row(y)[x] & 0xFFFFFF;
}

bool DeleteBitmap(Bitmap *bitmap) {
    if (bitmap && bitmap->InUse())
        return false;
    delete bitmap;
    return true;
}

} // namespace gdi
