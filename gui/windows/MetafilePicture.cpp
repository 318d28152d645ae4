/*
 * Loads an enhanced metafile into memory and shows it in a window. Read gives an object only when
 * the bytes parse, so Play can rely on a usable metafile; it composes the picture off screen and
 * copies it over in one step.
 */
#include "gui/windows/MetafilePicture.h"

#include "gui/windows/Window.h"
#include "gui/windows/WindowProcs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageDC.h"

#include <fstream>
#include <iterator>

namespace {

constexpr gdi::ColorRef White = 0xFFFFFF;

} // namespace

std::optional<MetafilePicture> MetafilePicture::Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::optional<gdi::EnhancedMetafile> metafile = gdi::EnhancedMetafile::FromBytes(
        std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    if (!metafile)
        return std::nullopt;
    return MetafilePicture(std::move(*metafile));
}

void MetafilePicture::Play(Window &window, const DeviceRect &into) const {
    ui::Desktop *desktop = Layer();
    const std::int32_t width = into.right - into.left;
    const std::int32_t height = into.bottom - into.top;
    // An empty or inverted rectangle ends here, before a bitmap of that size is made.
    if (!desktop || !window.Hwnd() || width <= 0 || height <= 0)
        return;
    gdi::Bitmap image(width, height);
    {
        // The block ends the drawing context before the bitmap is copied to the window.
        gdi::ImageDC dc(image, desktop->Fonts());
        // A metafile need not paint every pixel, so the ground is filled first.
        dc.FillRect({0, 0, width, height}, {false, White});
        metafile_.Play(dc, {0, 0, width, height});
    }
    gdi::DeviceContext *target = desktop->GetDC(window.Hwnd());
    if (!target)
        return;
    target->BitBlt({into.left, into.top}, width, height, image, {0, 0});
    desktop->ReleaseDC(window.Hwnd(), target);
}
