/*
 * Draws into a window through whatever image the window currently lies on. Callers use window
 * coordinates; Target looks up the surface and its visible region, and Each repeats a drawing once
 * per visible rectangle, shifted by the surface's origin and clipped to it. The selected pen,
 * font, colours and modes are kept in state_, apart from the image context, so they outlast a
 * change of surface. What was drawn gathers in touched_ until TakeTouched collects it.
 */
#include "platform/ui/WindowDC.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

WindowDC::WindowDC(SurfaceSource &source, WindowId window, gdi::FontSystem &fonts,
                   std::optional<gdi::Rect> paintClip, bool outer)
    : source_(source), window_(window), fonts_(fonts), paintClip_(paintClip), outer_(outer) {
    state_.font = fonts_.SystemFont(false);
}

WindowDC::~WindowDC() = default;

// Forgets the surface but not the settings, so the next drawing looks it up again and carries on
// with the same pen, font and clip.
void WindowDC::DropTarget() {
    dc_.reset();
    surface_ = {};
    fresh_ = false;
}

// The rectangle is in the image's coordinates, not the window's, and reading it starts a new one.
gdi::Rect WindowDC::TakeTouched() { return std::exchange(touched_, gdi::Rect{}); }

gdi::ImageDC *WindowDC::Target() {
    // The last lookup holds while the source's generation is unchanged, even if it found no
    // surface. The flag covers the first call, when no generation has been stored yet.
    if (fresh_ && generation_ == source_.Generation())
        return dc_.get();
    generation_ = source_.Generation();
    fresh_ = true;
    surface_ = source_.SurfaceOf(window_, outer_);
    // The paint clip is in window coordinates and the visible region in the image's: with the
    // origin at (40, 30), {0, 0, 10, 10} becomes {40, 30, 50, 40}.
    if (paintClip_)
        surface_.visible.Intersect(Offset(*paintClip_, surface_.origin));
    // A context is tied to its image. If only the origin or the visible region changed, the old
    // one still fits.
    if (dc_ && (!surface_.image || &dc_->Target() != surface_.image))
        dc_.reset();
    if (!dc_ && surface_.image) {
        dc_ = std::make_unique<gdi::ImageDC>(*surface_.image, fonts_);
        // A new context starts without the caller's settings, so all of them are replayed. A
        // setting added to state_ must be added here too, or it is lost when the image changes.
        // The clip is missing because Each sets it for each rectangle.
        dc_->SelectPen(state_.pen);
        dc_->SelectBrush(state_.brush);
        dc_->SelectFont(state_.font);
        dc_->SetTextColor(state_.textColor);
        dc_->SetBkColor(state_.bkColor);
        dc_->SetBkMode(state_.bkMode);
        dc_->SetRop2(state_.rop);
        dc_->SetTextAlign(state_.vertical, state_.horizontal);
    }
    return dc_.get();
}

// The drawing may run several times or not at all, so it must give the same result on each run and
// leave lasting changes to the caller. The box has to cover all that is drawn, since visible
// rectangles outside it are skipped.
template <typename Draw> void WindowDC::Each(const gdi::Rect &box, Draw &&draw) {
    gdi::ImageDC *dc = Target();
    if (!dc)
        return;
    const gdi::Rect area = Offset(box, surface_.origin);
    for (gdi::Rect rect : surface_.visible.Rects()) {
        if (clip_)
            rect = Intersection(rect, Offset(*clip_, surface_.origin));
        if (IsEmpty(Intersection(rect, area)))
            continue;
        touched_ = Union(touched_, Intersection(rect, area));
        dc->SelectClipRect(&rect);
        draw(*dc, surface_.origin);
    }
}

gdi::Rect WindowDC::Reach(const gdi::Rect &box) const {
    // Half the pen's width and 2 pixels more: a pen of width 5 reaches 5 / 2 + 2 = 4.
    const std::int32_t reach = state_.pen.width / 2 + 2;
    return {box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
}

namespace {
gdi::Point Moved(gdi::Point p, gdi::Point by) { return {p.x + by.x, p.y + by.y}; }

gdi::Rect Bounding(gdi::Point a, gdi::Point b) {
    // The added 1 makes the last pixel count, as right and bottom are exclusive. Without it a
    // level line or a single point would have an empty box and not be drawn.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}
} // namespace

gdi::PenSpec WindowDC::SelectPen(const gdi::PenSpec &pen) {
    if (dc_)
        dc_->SelectPen(pen);
    // The former pen comes from the stored state, so a caller can put it back even when there is
    // no surface.
    return std::exchange(state_.pen, pen);
}

gdi::BrushSpec WindowDC::SelectBrush(const gdi::BrushSpec &brush) {
    if (dc_)
        dc_->SelectBrush(brush);
    return std::exchange(state_.brush, brush);
}

const gdi::Font *WindowDC::SelectFont(const gdi::Font *font) {
    if (!font)
        font = fonts_.SystemFont(false);
    if (dc_)
        dc_->SelectFont(font);
    return std::exchange(state_.font, font);
}

void WindowDC::SetTextColor(gdi::ColorRef color) {
    // Stored even without a context, from where Target replays it later; the setters below work
    // the same way.
    state_.textColor = color;
    if (dc_)
        dc_->SetTextColor(color);
}

void WindowDC::SetBkColor(gdi::ColorRef color) {
    state_.bkColor = color;
    if (dc_)
        dc_->SetBkColor(color);
}

void WindowDC::SetBkMode(gdi::BkMode mode) {
    state_.bkMode = mode;
    if (dc_)
        dc_->SetBkMode(mode);
}

void WindowDC::SetRop2(gdi::Rop2 mode) {
    state_.rop = mode;
    if (dc_)
        dc_->SetRop2(mode);
}

void WindowDC::SetTextAlign(gdi::TextVertical vertical, gdi::TextHorizontal horizontal) {
    state_.vertical = vertical;
    state_.horizontal = horizontal;
    if (dc_)
        dc_->SetTextAlign(vertical, horizontal);
}

void WindowDC::LineTo(gdi::Point point) {
    // The start is copied and current_ moves only after Each, so every pass draws the same line.
    // It moves even when nothing is visible.
    const gdi::Point from = current_;
    Each(Reach(Bounding(from, point)), [&](gdi::ImageDC &dc, gdi::Point origin) {
        dc.MoveTo(Moved(from, origin));
        dc.LineTo(Moved(point, origin));
    });
    current_ = point;
}

void WindowDC::SetPixel(gdi::Point point, gdi::ColorRef color) {
    Each(Bounding(point, point),
         [&](gdi::ImageDC &dc, gdi::Point origin) { dc.SetPixel(Moved(point, origin), color); });
}

void WindowDC::Ellipse(const gdi::Rect &box) {
    Each(Reach(box), [&](gdi::ImageDC &dc, gdi::Point origin) { dc.Ellipse(Offset(box, origin)); });
}

void WindowDC::Arc(const gdi::Rect &box, gdi::Point start, gdi::Point end) {
    Each(Reach(box), [&](gdi::ImageDC &dc, gdi::Point origin) {
        dc.Arc(Offset(box, origin), Moved(start, origin), Moved(end, origin));
    });
}

void WindowDC::Polygon(const gdi::Point *points, int count) {
    if (!points || count < 2)
        return;
    gdi::Rect box = Bounding(points[0], points[0]);
    for (int i = 1; i < count; ++i)
        box = Union(box, Bounding(points[i], points[i]));
    std::vector<gdi::Point> moved(points, points + count);
    Each(Reach(box), [&](gdi::ImageDC &dc, gdi::Point origin) {
        // Each pass starts from the caller's points. Shifting the buffer in place would add the
        // origin again for every further rectangle.
        for (int i = 0; i < count; ++i)
            moved[i] = Moved(points[i], origin);
        dc.Polygon(moved.data(), count);
    });
}

void WindowDC::FillRect(const gdi::Rect &rect, const gdi::BrushSpec &brush) {
    // No pen is involved, so the box is the rectangle itself, without Reach.
    Each(rect, [&](gdi::ImageDC &dc, gdi::Point origin) { dc.FillRect(Offset(rect, origin), brush); });
}

void WindowDC::BitBlt(gdi::Point to, std::int32_t width, std::int32_t height, const gdi::Bitmap &source,
                      gdi::Point from) {
    Each({to.x, to.y, to.x + width, to.y + height}, [&](gdi::ImageDC &dc, gdi::Point origin) {
        dc.BitBlt(Moved(to, origin), width, height, source, from);
    });
}

bool WindowDC::TextOut(gdi::Point point, const std::string &text) {
    gdi::ImageDC *target = Target();
    // Having nothing to draw on is not a failure.
    if (!target)
        return true;
    // The cell the image context fills, a pixel wider each side for rounding.
    const std::int32_t width = target->TextWidth(text);
    const gdi::TextMetric metric = target->Metrics();
    // The box follows the alignment: right-aligned text 30 wide at x 100 starts at 70, and the box
    // runs from 69 to 101. The text is still drawn at the given point, as the context applies the
    // same alignment itself.
    std::int32_t left = point.x;
    if (state_.horizontal == gdi::TextHorizontal::Centre)
        left -= width / 2;
    else if (state_.horizontal == gdi::TextHorizontal::Right)
        left -= width;
    std::int32_t top = point.y;
    if (state_.vertical == gdi::TextVertical::Baseline)
        top -= metric.ascent;
    else if (state_.vertical == gdi::TextVertical::Bottom)
        top -= metric.height;
    bool ok = true;
    // TextOut stands before the earlier result, so the remaining rectangles are drawn even after
    // one has failed.
    Each({left - 1, top, left + width + 1, top + metric.height},
         [&](gdi::ImageDC &dc, gdi::Point origin) { ok = dc.TextOut(Moved(point, origin), text) && ok; });
    return ok;
}

// Measuring needs a surface and gives 0 without one, whereas Metrics and FaceName answer from the
// selected font alone.
std::int32_t WindowDC::TextWidth(const std::string &text) {
    gdi::ImageDC *dc = Target();
    return dc ? dc->TextWidth(text) : 0;
}

gdi::TextMetric WindowDC::Metrics() { return state_.font ? state_.font->Metric() : gdi::TextMetric{}; }

std::string WindowDC::FaceName() { return state_.font ? state_.font->FaceName() : std::string(); }

// Takes a copy in window coordinates, which Each applies from the next drawing on; null lifts the
// clip.
void WindowDC::SelectClipRect(const gdi::Rect *rect) {
    if (rect)
        clip_ = *rect;
    else
        clip_.reset();
}

gdi::Caps WindowDC::GetCaps() {
    gdi::ImageDC *dc = Target();
    return dc ? dc->GetCaps() : gdi::Caps{};
}

} // namespace ui
