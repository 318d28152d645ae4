/*
 * Supplies two bitmaps by name and copies them into windows. Both pictures are painted in memory
 * at the first lookup and kept in static storage, so a resource holds a plain pointer and frees
 * nothing. Draw has an effect only after a Load that found its name.
 */
#include "gui/drawn/BitmapResource.h"

#include "gui/windows/Window.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/Bitmap.h"

#include <cctype>
#include <memory>
#include <string>

namespace {

constexpr std::int32_t Side = 16;

// "testbitmap": a black frame with a cross; "testbitmap2": the same filled in blue.
std::unique_ptr<gdi::Bitmap> Picture(bool filled) {
    auto bitmap = std::make_unique<gdi::Bitmap>(Side, Side);
    for (std::int32_t y = 0; y < Side; ++y) {
        std::uint32_t *row = bitmap->Row(y);
        for (std::int32_t x = 0; x < Side; ++x) {
            const bool edge = x == 0 || y == 0 || x == Side - 1 || y == Side - 1;
            // The two diagonals: in row 3 the pixels at x = 3 and x = 12 are black.
            const bool cross = x == y || x == Side - 1 - y;
            row[x] = edge || cross ? 0x000000 : filled ? 0x0000FF : 0xFFFFFF;
        }
    }
    return bitmap;
}

const gdi::Bitmap *Find(const String &name) {
    static const std::unique_ptr<gdi::Bitmap> plain = Picture(false);
    static const std::unique_ptr<gdi::Bitmap> filled = Picture(true);
    std::string lower = name.Text();
    // The cast matters for characters beyond ASCII, since tolower is undefined for negative values
    // other than EOF.
    for (char &c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower == "testbitmap" ? plain.get() : lower == "testbitmap2" ? filled.get() : nullptr;
}

} // namespace

bool BitmapResource::Load(const String &name, bool required) {
    bitmap_ = Find(name);
    // When this raises, the earlier bitmap is already forgotten and the resource is empty.
    if (!bitmap_ && required)
        throw TVRExcept(String("Bitmap ") + name + " not found");
    return bitmap_ != nullptr;
}

DeviceSize BitmapResource::Size() const {
    return bitmap_ ? DeviceSize{bitmap_->Width(), bitmap_->Height()} : DeviceSize{};
}

void BitmapResource::Draw(Window &window, DevicePoint point) const {
    ui::Desktop *desktop = Layer();
    // Having no bitmap or no native window is a normal state and draws nothing, whereas a device
    // context that cannot be had for an existing window is an error.
    if (!bitmap_ || !desktop || !window.Hwnd())
        return;
    gdi::DeviceContext *dc = desktop->GetDC(window.Hwnd());
    if (!dc)
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Bitmap");
    dc->BitBlt({point.x, point.y}, bitmap_->Width(), bitmap_->Height(), *bitmap_, {0, 0});
    desktop->ReleaseDC(window.Hwnd(), dc);
}
