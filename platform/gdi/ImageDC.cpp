/*
 * Draws into a bitmap's pixels with the selected pen, brush, font, clip and raster mode. Ellipses,
 * arcs, polygons and wide lines are rendered by Masked into a Cairo mask and reach the bitmap
 * through Plot, the one place that applies the raster mode; thin lines go from LineDDA straight to
 * Plot. Fills, block copies and text bypass Plot and ignore the raster mode. Because the pixels
 * are written both directly and through Cairo, text drawing marks the surface dirty before Cairo
 * touches it and flushes it afterwards.
 */
#include "platform/gdi/ImageDC.h"

#include "platform/gdi/Cp1252.h"
#include "platform/gdi/GlyphCache.h"
#include "platform/gdi/LineDDA.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace gdi {
namespace {
constexpr double Pi = 3.14159265358979323846;

// Swaps red and blue: a ColorRef has red in its low byte, a bitmap pixel has blue there. 0x112233
// becomes 0x332211, and the top byte comes out 0.
std::uint32_t ToPixel(ColorRef c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

void SetSource(cairo_t *cr, ColorRef c) {
    cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Disjoint rectangles give an inverted result (left past right or top past bottom), so callers
// test it before using its size.
Rect Intersect(const Rect &a, const Rect &b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool Empty(const Rect &r) { return r.left >= r.right || r.top >= r.bottom; }

// The ellipse through the pixel centres of [l, r-1] x [t, b-1] as the current path.
bool EllipsePath(cairo_t *cr, const Rect &box) {
    // A box from 0 to 11 gives a radius of 5 around 5.5, so the curve runs from 0.5 to 10.5, the
    // centres of pixels 0 and 10.
    const double rx = (double(box.right) - 1 - box.left) / 2;
    const double ry = (double(box.bottom) - 1 - box.top) / 2;
    // A box one pixel wide or high has a zero radius, and scaling by 0 would put the Cairo context
    // into an error state.
    if (rx <= 0 || ry <= 0)
        return false;
    cairo_save(cr);
    cairo_translate(cr, box.left + rx + 0.5, box.top + ry + 0.5);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    // The path keeps its shape when the scale is undone, while a later stroke gets an even pen
    // width instead of one stretched by the radii.
    cairo_restore(cr);
    return true;
}

double PenWidth(const PenSpec &pen) { return std::max(1, pen.width); }
} // namespace

ImageDC::ImageDC(Bitmap &bitmap, FontSystem &fonts)
    : bitmap_(bitmap), fonts_(fonts), font_(fonts.SystemFont(false)) {
    // Paired with RemoveUser in the destructor; the class is not copyable, so the pair stays
    // balanced.
    bitmap_.AddUser();
}

ImageDC::~ImageDC() { bitmap_.RemoveUser(); }

PenSpec ImageDC::SelectPen(const PenSpec &pen) { return std::exchange(pen_, pen); }

BrushSpec ImageDC::SelectBrush(const BrushSpec &brush) { return std::exchange(brush_, brush); }

// A null font selects the proportional system font, so font_ is null only if the font system has
// none to give.
const Font *ImageDC::SelectFont(const Font *font) {
    return std::exchange(font_, font ? font : fonts_.SystemFont(false));
}

void ImageDC::SetTextAlign(TextVertical vertical, TextHorizontal horizontal) {
    vertical_ = vertical;
    horizontal_ = horizontal;
}

// An inverted clip, or one outside the bitmap, yields an empty rectangle, which Plot, Masked and
// FillRect all treat as nothing to draw.
Rect ImageDC::Bounds() const {
    const Rect all{0, 0, bitmap_.Width(), bitmap_.Height()};
    return clip_ ? Intersect(all, *clip_) : all;
}

void ImageDC::Plot(std::int32_t x, std::int32_t y, ColorRef color) {
    const Rect b = Bounds();
    // Row(y)[x] is reached only for coordinates inside the bitmap, so callers may pass points
    // anywhere.
    if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
        return;
    std::uint32_t &p = bitmap_.Row(y)[x];
    const std::uint32_t c = ToPixel(color);
    switch (rop_) {
    case Rop2::Copy:
        p = c;
        break;
    case Rop2::XorPen:
        // Drawing the same colour twice restores the low 24 bits; the mask keeps the unused top
        // byte at 0.
        p = (p ^ c) & 0xFFFFFF;
        break;
    case Rop2::MergePen:
        p = (p | c) & 0xFFFFFF;
        break;
    }
}

template <typename Draw> void ImageDC::Masked(Rect box, ColorRef color, Draw &&draw) {
    box = Intersect(box, Bounds());
    if (Empty(box))
        return;
    // The mask covers only the visible part of the box, so a huge shape costs no more than the
    // bitmap's own area.
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    cairo_surface_t *mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Lets draw work in bitmap coordinates although the mask's origin is the corner of the clipped
    // box.
    cairo_translate(cr, -box.left, -box.top);
    draw(cr);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the mask's bytes are current only after a flush.
    cairo_surface_flush(mask);
    const unsigned char *data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    // Each covered pixel is plotted once per mask, so a path crossing itself does not cancel
    // itself out under XorPen. Rows are stepped by stride, which Cairo may make larger than w.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (data[y * stride + x] >= 128)
                Plot(box.left + x, box.top + y, color);
    cairo_surface_destroy(mask);
}

void ImageDC::StrokeWide(Point from, Point to) {
    // Half the pen width plus a margin for rounding and the half-pixel offset: a width of 3 gives
    // 3 / 2 + 2 = 3 pixels on each side.
    const int reach = pen_.width / 2 + 2;
    const Rect box{std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                   std::max(from.x, to.x) + reach, std::max(from.y, to.y) + reach};
    Masked(box, pen_.color, [&](cairo_t *cr) {
        cairo_set_line_width(cr, pen_.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        // Whole coordinates name pixel corners in Cairo; adding 0.5 runs the stroke through pixel
        // centres.
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, to.x + 0.5, to.y + 0.5);
        cairo_stroke(cr);
    });
}

void ImageDC::LineTo(Point point) {
    if (!pen_.null) {
        // LineDDA leaves out the end point, so in a chain of LineTo calls a joint is plotted once,
        // by the next segment. Under XorPen a second plot would erase it.
        if (pen_.width <= 1)
            LineDDA(current_, point, [&](std::int32_t x, std::int32_t y) { Plot(x, y, pen_.color); });
        else
            StrokeWide(current_, point);
    }
    // The position moves even with a null pen, as the next segment starts from it.
    current_ = point;
}

void ImageDC::SetPixel(Point point, ColorRef color) {
    // Plot combines by rop_, so the mode is set to Copy for this one pixel and put back
    // afterwards.
    const Rop2 mode = std::exchange(rop_, Rop2::Copy);
    Plot(point.x, point.y, color);
    rop_ = mode;
}

void ImageDC::Ellipse(const Rect &box) {
    const int reach = pen_.width / 2 + 1;
    const Rect area{box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
    // The fill goes first so that the outline lies over its edge. Each has its own mask, since the
    // two colours are combined with the bitmap separately.
    if (!brush_.null)
        Masked(area, brush_.color, [&](cairo_t *cr) {
            if (EllipsePath(cr, box))
                cairo_fill(cr);
        });
    if (!pen_.null)
        Masked(area, pen_.color, [&](cairo_t *cr) {
            cairo_set_line_width(cr, PenWidth(pen_));
            if (EllipsePath(cr, box))
                cairo_stroke(cr);
        });
}

void ImageDC::Arc(const Rect &box, Point start, Point end) {
    if (pen_.null)
        return;
    const double rx = (double(box.right) - 1 - box.left) / 2;
    const double ry = (double(box.bottom) - 1 - box.top) / 2;
    if (rx <= 0 || ry <= 0)
        return;
    const double cx = box.left + rx + 0.5;
    const double cy = box.top + ry + 0.5;
    // Dividing by the radii maps the ellipse to a unit circle, so the angles fit the scaled arc
    // below. The points need not lie on the curve; only their direction from the centre counts.
    const double a1 = std::atan2((start.y + 0.5 - cy) / ry, (start.x + 0.5 - cx) / rx);
    const double a2 = std::atan2((end.y + 0.5 - cy) / ry, (end.x + 0.5 - cx) / rx);
    const int reach = pen_.width / 2 + 1;
    Masked({box.left - reach, box.top - reach, box.right + reach, box.bottom + reach}, pen_.color,
           [&](cairo_t *cr) {
               cairo_set_line_width(cr, PenWidth(pen_));
               cairo_save(cr);
               cairo_translate(cr, cx, cy);
               cairo_scale(cr, rx, ry);
               // Angles decrease, which is counterclockwise on screen as y points down. From the
               // right (0) to the top (-Pi/2) this draws a quarter; from the top to the right
               // Cairo takes a full turn off the end angle and draws the other three quarters.
               cairo_arc_negative(cr, 0, 0, 1, a1, a2);
               cairo_restore(cr);
               cairo_stroke(cr);
           });
}

void ImageDC::Polygon(const Point *points, int count) {
    if (!points || count < 2)
        return;
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i)
        box = {std::min(box.left, points[i].x), std::min(box.top, points[i].y),
               std::max(box.right, points[i].x), std::max(box.bottom, points[i].y)};
    // The box so far ends on the outermost corners themselves; the margin takes in those pixels
    // and the half of the pen lying outside.
    const int reach = pen_.width / 2 + 2;
    box = {box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
    auto path = [&](cairo_t *cr) {
        cairo_move_to(cr, points[0].x + 0.5, points[0].y + 0.5);
        for (int i = 1; i < count; ++i)
            cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        cairo_close_path(cr);
    };
    if (!brush_.null)
        Masked(box, brush_.color, [&](cairo_t *cr) {
            // Areas enclosed an even number of times stay unfilled, such as the middle of a
            // five-pointed star drawn in one stroke.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            path(cr);
            cairo_fill(cr);
        });
    if (!pen_.null)
        Masked(box, pen_.color, [&](cairo_t *cr) {
            cairo_set_line_width(cr, PenWidth(pen_));
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            path(cr);
            cairo_stroke(cr);
        });
}

void ImageDC::FillRect(const Rect &rect, const BrushSpec &brush) {
    if (brush.null)
        return;
    // Clipping comes before the row pointers are formed, as the copies below check nothing.
    const Rect r = Intersect(rect, Bounds());
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    // The first row by doubling copies, the others copied from it: block copies run in wide
    // registers where a plain pixel loop does not.
    std::uint32_t *first = bitmap_.Row(r.top) + r.left;
    const std::size_t width = std::size_t(r.right - r.left);
    first[0] = ToPixel(brush.color);
    // For a width of 5 the copies are 1, 2 and then 1 pixels. None is longer than the part already
    // done, so source and destination never overlap, as memcpy requires.
    for (std::size_t done = 1; done < width; done *= 2)
        std::memcpy(first + done, first, std::min(done, width - done) * sizeof(std::uint32_t));
    for (std::int32_t y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(bitmap_.Row(y) + r.left, first, width * sizeof(std::uint32_t));
}

std::int32_t ImageDC::TextWidth(const std::string &text) {
    if (!font_ || !font_->CairoFace())
        return 0;
    // Uses the same cached run and rounding as TextOut, so the measured width equals that of the
    // box drawn.
    return std::int32_t(std::lround(font_->ImageGlyphs().Run(Cp1252ToUtf8(text)).advance));
}

bool ImageDC::TextOut(Point point, const std::string &text) {
    if (!font_ || !font_->CairoFace())
        return false;
    GlyphCache &cache = font_->ImageGlyphs();
    const GlyphRun &run = cache.Run(Cp1252ToUtf8(text));
    if (!run.ok)
        return false;
    // Also paints the background when opaque. It writes pixels directly, so it has to come before
    // the surface is marked dirty.
    const Rect box = TextBox(point, std::int32_t(std::lround(run.advance)));
    // The cached run is placed from the origin and shared by later calls, so a copy is moved.
    std::vector<cairo_glyph_t> placed(run.glyphs);
    const double baseline = box.top + font_->Metric().ascent;
    for (cairo_glyph_t &glyph : placed) {
        glyph.x += box.left;
        glyph.y += baseline;
    }
    cairo_surface_mark_dirty(bitmap_.Surface());
    cairo_t *cr = cairo_create(bitmap_.Surface());
    const Rect b = Bounds();
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_clip(cr);
    cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    // The second clip intersects the first: glyph parts reaching outside the text box are cut off.
    cairo_clip(cr);
    cairo_set_scaled_font(cr, cache.Scaled());
    SetSource(cr, textColor_);
    cairo_show_glyphs(cr, placed.data(), int(placed.size()));
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(bitmap_.Surface());
    return ok;
}

// Needs a selected font; TextOut checks for one first. Centred text of width 7 starts 3 pixels
// left of the point.
Rect ImageDC::TextBox(Point point, std::int32_t width) {
    const TextMetric &m = font_->Metric();
    std::int32_t x = point.x;
    if (horizontal_ == TextHorizontal::Centre)
        x -= width / 2;
    else if (horizontal_ == TextHorizontal::Right)
        x -= width;
    std::int32_t top = point.y;
    if (vertical_ == TextVertical::Baseline)
        top -= m.ascent;
    else if (vertical_ == TextVertical::Bottom)
        top -= m.height;
    const Rect box{x, top, x + width, top + m.height};
    if (bkMode_ == BkMode::Opaque)
        FillRect(box, {false, bkColor_});
    return box;
}

TextMetric ImageDC::Metrics() { return font_ ? font_->Metric() : TextMetric{}; }

std::string ImageDC::FaceName() { return font_ ? font_->FaceName() : std::string(); }

void ImageDC::SelectClipRect(const Rect *rect) {
    if (rect)
        clip_ = *rect;
    else
        clip_.reset();
}

void ImageDC::BitBlt(Point to, std::int32_t width, std::int32_t height, const Bitmap &source, Point from) {
    Rect area{to.x, to.y, to.x + width, to.y + height};
    if (clip_)
        area = {std::max(area.left, clip_->left), std::max(area.top, clip_->top),
                std::min(area.right, clip_->right), std::min(area.bottom, clip_->bottom)};
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    // The source corner moves as far as clipping moved the target corner: with to.x 10, a clip
    // starting at 15 and from.x 0, copying starts at source x 5. The gdi:: is needed because the
    // member hides the free function.
    gdi::BitBlt(bitmap_, area.left, area.top, area.right - area.left, area.bottom - area.top, source,
                from.x + area.left - to.x, from.y + area.top - to.y);
}

Caps ImageDC::GetCaps() { return {96, 96, bitmap_.Width(), bitmap_.Height(), -1}; }

void BitBlt(Bitmap &target, std::int32_t dx, std::int32_t dy, std::int32_t w, std::int32_t h,
            const Bitmap &source, std::int32_t sx, std::int32_t sy) {
    // Skips whatever lies left of either bitmap: dx -3 with sx 0 drops the first 3 columns from
    // both sides, and w shrinks by 3.
    const std::int32_t shiftX = std::max({0, -dx, -sx});
    const std::int32_t shiftY = std::max({0, -dy, -sy});
    w = std::min({w - shiftX, target.Width() - dx - shiftX, source.Width() - sx - shiftX});
    h = std::min({h - shiftY, target.Height() - dy - shiftY, source.Height() - sy - shiftY});
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint32_t *from = source.Row(sy + shiftY + y) + sx + shiftX;
        // w is negative when the block misses a bitmap sideways; the max turns that into an empty
        // copy.
        std::copy(from, from + std::max(w, 0), target.Row(dy + shiftY + y) + dx + shiftX);
    }
}

} // namespace gdi
