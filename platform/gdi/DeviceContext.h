#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontSystem.h"
#include "platform/gdi/Rect.h"

#include <cstdint>
#include <string>

namespace gdi {

// 0x00BBGGRR.
using ColorRef = std::uint32_t;

struct PenSpec {
    bool null = false;
    std::int32_t width = 0; // 0: one pixel, end pixel excluded
    ColorRef color = 0;
    bool operator==(const PenSpec &) const = default;
};

struct BrushSpec {
    bool null = false;
    ColorRef color = 0;
    bool operator==(const BrushSpec &) const = default;
};

inline constexpr PenSpec NullPen{true, 0, 0};
inline constexpr BrushSpec NullBrush{true, 0};

enum class Rop2 { Copy, XorPen, MergePen };
enum class BkMode { Opaque, Transparent };
enum class TextVertical { Top, Baseline, Bottom };
enum class TextHorizontal { Left, Centre, Right };

struct Caps {
    std::int32_t logPixelsX = 96;
    std::int32_t logPixelsY = 96;
    std::int32_t physicalWidth = 0;
    std::int32_t physicalHeight = 0;
    std::int32_t numColors = -1; // -1: unlimited
};

// A surface to draw on with the current pen, brush and font. Selecting answers what was selected.
// Fonts come from the context's font system. Text arrives as CP1252 bytes.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    virtual PenSpec SelectPen(const PenSpec &pen) = 0;
    virtual BrushSpec SelectBrush(const BrushSpec &brush) = 0;
    virtual const Font *SelectFont(const Font *font) = 0;
    virtual FontSystem &Fonts() = 0;
    virtual void SetTextColor(ColorRef color) = 0;
    virtual void SetBkColor(ColorRef color) = 0;
    virtual void SetBkMode(BkMode mode) = 0;
    virtual void SetRop2(Rop2 mode) = 0;
    virtual void SetTextAlign(TextVertical vertical, TextHorizontal horizontal) = 0;
    virtual void MoveTo(Point point) = 0;
    // The end pixel is not drawn.
    virtual void LineTo(Point point) = 0;
    virtual void SetPixel(Point point, ColorRef color) = 0;
    // Right and bottom exclusive.
    virtual void Ellipse(const Rect &box) = 0;
    // Counter-clockwise from the radial through start to the radial through end.
    virtual void Arc(const Rect &box, Point start, Point end) = 0;
    // Even-odd fill.
    virtual void Polygon(const Point *points, int count) = 0;
    virtual void FillRect(const Rect &rect, const BrushSpec &brush) = 0;
    // Copies a width x height block of the bitmap at from to the context at to, clipped to both.
    virtual void BitBlt(Point to, std::int32_t width, std::int32_t height, const Bitmap &source,
                        Point from) = 0;
    // False: refused.
    virtual bool TextOut(Point point, const std::string &text) = 0;
    virtual std::int32_t TextWidth(const std::string &text) = 0;
    virtual TextMetric Metrics() = 0;
    virtual std::string FaceName() = 0;
    // None: no clipping.
    virtual void SelectClipRect(const Rect *rect) = 0;
    virtual Caps GetCaps() = 0;
    virtual std::int32_t LastError() = 0;
};

} // namespace gdi
