#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"

#include <optional>

typedef struct _cairo cairo_t;

namespace gdi {

// A device context drawing into a bitmap. Shapes are not antialiased: width-0 lines are stepped
// pixel by pixel, other shapes are rasterised by Cairo into a mask that is then combined with the
// pixels by the raster mode. Text is antialiased and always copied.
class ImageDC : public DeviceContext {
public:
    ImageDC(Bitmap &bitmap, FontSystem &fonts);
    ~ImageDC() override;
    ImageDC(const ImageDC &) = delete;
    ImageDC &operator=(const ImageDC &) = delete;

    PenSpec SelectPen(const PenSpec &pen) override;
    BrushSpec SelectBrush(const BrushSpec &brush) override;
    const Font *SelectFont(const Font *font) override;
    FontSystem &Fonts() override { return fonts_; }
    void SetTextColor(ColorRef color) override { textColor_ = color; }
    void SetBkColor(ColorRef color) override { bkColor_ = color; }
    void SetBkMode(BkMode mode) override { bkMode_ = mode; }
    void SetRop2(Rop2 mode) override { rop_ = mode; }
    void SetTextAlign(TextVertical vertical, TextHorizontal horizontal) override;
    void MoveTo(Point point) override { current_ = point; }
    void LineTo(Point point) override;
    void SetPixel(Point point, ColorRef color) override;
    void Ellipse(const Rect &box) override;
    void Arc(const Rect &box, Point start, Point end) override;
    void Polygon(const Point *points, int count) override;
    void FillRect(const Rect &rect, const BrushSpec &brush) override;
    void BitBlt(Point to, std::int32_t width, std::int32_t height, const Bitmap &source, Point from) override;
    bool TextOut(Point point, const std::string &text) override;
    std::int32_t TextWidth(const std::string &text) override;
    TextMetric Metrics() override;
    std::string FaceName() override;
    void SelectClipRect(const Rect *rect) override;
    Caps GetCaps() override;
    std::int32_t LastError() override { return 0; }

    Bitmap &Target() { return bitmap_; }

private:
    Rect Bounds() const;
    void Plot(std::int32_t x, std::int32_t y, ColorRef color);
    // Runs draw on a mask over the box (clipped) and combines the covered pixels with the colour.
    template <typename Draw> void Masked(Rect box, ColorRef color, Draw &&draw);
    void StrokeWide(Point from, Point to);
    // The box a text of this width fills at the point under the alignment; filled when opaque.
    Rect TextBox(Point point, std::int32_t width);

    Bitmap &bitmap_;
    FontSystem &fonts_;
    PenSpec pen_;
    BrushSpec brush_;
    const Font *font_;
    ColorRef textColor_ = 0;
    ColorRef bkColor_ = 0xFFFFFF;
    BkMode bkMode_ = BkMode::Opaque;
    Rop2 rop_ = Rop2::Copy;
    TextVertical vertical_ = TextVertical::Top;
    TextHorizontal horizontal_ = TextHorizontal::Left;
    Point current_;
    std::optional<Rect> clip_;
};

// Copies a w x h block from the source at (sx, sy) to the target at (dx, dy), clipped to both.
void BitBlt(Bitmap &target, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
            const Bitmap &source, std::int32_t sx, std::int32_t sy);

} // namespace gdi
