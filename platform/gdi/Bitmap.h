#pragma once

#include <cstdint>

namespace gdi {

// An off-screen bitmap compatible with the display, known by its pixel size. Device contexts that
// draw into it count themselves as its users, and a bitmap in use is not deleted.
class Bitmap {
public:
    Bitmap(std::int32_t width, std::int32_t height) : width_(width), height_(height) {}
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    void AddUser() { ++users_; }
    void RemoveUser() { --users_; }
    bool InUse() const { return users_ > 0; }

private:
    std::int32_t width_;
    std::int32_t height_;
    int users_ = 0;
};

// False, and the bitmap kept, while a device context still draws into it.
inline bool DeleteBitmap(Bitmap *bitmap) {
    if (bitmap && bitmap->InUse())
        return false;
    delete bitmap;
    return true;
}

} // namespace gdi
