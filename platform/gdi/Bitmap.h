#pragma once

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace gdi {

// An off-screen 24-bit bitmap (a Cairo image surface). Pixels are written directly; whoever draws
// on the surface with Cairo marks it dirty before and flushes it after. Device contexts that draw into it
// count themselves as its users, and a bitmap in use is not deleted.
class Bitmap {
public:
    Bitmap(std::int32_t width, std::int32_t height);
    ~Bitmap();
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    cairo_surface_t *Surface() const { return surface_; }
    // 0x00RRGGBB as stored; outside the bitmap 0.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;
    std::uint32_t *Row(std::int32_t y) const;
    void AddUser() { ++users_; }
    void RemoveUser() { --users_; }
    bool InUse() const { return users_ > 0; }

private:
    std::int32_t width_;
    std::int32_t height_;
    cairo_surface_t *surface_;
    int users_ = 0;
};

// False, and the bitmap kept, while a device context still draws into it.
bool DeleteBitmap(Bitmap *bitmap);

} // namespace gdi
