/*
 * Implements drawing on a GDI device context: pens, brushes, fonts, clipping, dashed lines, shapes
 * and text. Callers give points in device coordinates; these are shifted by the device's offset
 * and clamped before they reach the context. Colour, line width, alignment, clip and current point
 * are kept in the object as well, so they can be set while there is no context, when drawing does
 * nothing. The first pen, brush and font replaced in the context are remembered and must be put
 * back through ReleaseObjects while the context still exists. Dashes are generated here point by
 * point, from a state that all these devices share.
 */
#include "graph/devices/GdiDevice.h"

#include "graph/style/NamedColors.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/LineDDA.h"
#include "platform/win/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr std::int32_t RefusedTextLine = 463;
constexpr const char *DeviceModule = "graph/Devgdi";
constexpr std::size_t MaxFaceLength = 80;
constexpr unsigned OkBoxStyle = 0;
const GeneralMessage RefusedTextCaption("ExtTextOut Window Message! Write This Down!");
const GeneralMessage RefusedTextBody("DC %1, point (%2, %3), text \"%4\"");
// Coordinates beyond this reach the context clamped, never wrapped.
constexpr std::int64_t GuardBand = std::int64_t(1) << 21;

// One line is dashed at a time, by whichever GDI device draws it, so the phase is program-wide.
struct DashState {
    LineStyle pattern;
    bool solid = true;
    // Position in the pattern: even segments are drawn, odd ones are gaps.
    std::uint32_t index = 0;
    // Points already spent in the current segment. It survives from one line to the next, so a
    // pattern runs on around the corners of a polyline.
    std::uint32_t counter = 0;
    // Multiplies each segment length on wide drawing areas.
    std::uint32_t factor = 1;
    // This flag and the next are set for a single step of a line, which clears them again.
    bool firstPoint = false;
    bool endPoint = false;
};

DashState &Dash() {
    static DashState state;
    return state;
}

// Takes 64 bits so that callers can subtract and add before clamping without overflow; 3000000
// becomes 2097152.
std::int32_t Guard(std::int64_t value) { return std::int32_t(std::clamp(value, -GuardBand, GuardBand)); }

gdi::PenSpec PenFor(std::uint32_t color, std::int32_t width) { return {false, width, color}; }

// Code 1 is vertical centring: it aligns at the bottom, and Text moves the point down by half the
// font height to make up for it.
gdi::TextVertical VerticalOf(std::int32_t code) {
    if (code == 1 || code == 3)
        return gdi::TextVertical::Bottom;
    return code == 2 ? gdi::TextVertical::Baseline : gdi::TextVertical::Top;
}

// The window layer shows the box; without one the console does.
void ShowMessageBox(const char *text, const char *caption) {
    if (win::MessageBox(text, caption, OkBoxStyle) == 0 && Console::Instance())
        Console::Instance()->MessageBox(text, caption, OkBoxStyle);
}

gdi::TextHorizontal HorizontalOf(std::int32_t code) {
    if (code == 1)
        return gdi::TextHorizontal::Centre;
    return code == 2 ? gdi::TextHorizontal::Right : gdi::TextHorizontal::Left;
}
} // namespace

// Creating a device also ends any dashing in progress on the others, since the state is shared.
GdiDevice::GdiDevice(std::int32_t defaultFlag) : GraphicsDevice(defaultFlag) {
    DashState &dash = Dash();
    dash.index = 0;
    dash.counter = 0;
    dash.solid = true;
    dash.factor = 1;
}

GdiDevice::~GdiDevice() { ReleaseObjects(); }

// Objects of this device must not stay selected in a context that outlives them. Clearing the
// saved values makes a second call harmless and lets the next selection record fresh originals.
void GdiDevice::ReleaseObjects() {
    if (dc_) {
        if (oldPen_)
            dc_->SelectPen(*oldPen_);
        if (oldBrush_)
            dc_->SelectBrush(*oldBrush_);
        if (font_)
            dc_->SelectFont(oldFont_);
    }
    oldPen_.reset();
    oldBrush_.reset();
    font_ = nullptr;
    oldFont_ = nullptr;
}

void GdiDevice::Open(Console &, bool) {}

void GdiDevice::Close() {
    ReleaseObjects();
    clip_.reset();
}

int GdiDevice::ParseKeywords(Command &, Console &, int *) { return 0; }

void GdiDevice::List(Console &) {}

gdi::Point GdiDevice::ToDC(DevicePoint point) const {
    return {Guard(std::int64_t(point.x) - offset_.x), Guard(std::int64_t(point.y) - offset_.y)};
}

// Only the first call sees the context's own pen and brush; later calls get back ones selected
// here, which must not replace the saved originals.
void GdiDevice::SelectPenAndBrush() {
    const gdi::PenSpec previousPen = dc_->SelectPen(PenFor(color_, lineWidth_));
    const gdi::BrushSpec previousBrush = dc_->SelectBrush({false, color_});
    if (!oldPen_)
        oldPen_ = previousPen;
    if (!oldBrush_)
        oldBrush_ = previousBrush;
}

// Pen, brush and text colour change together, so lines, fills and text stay in step. Without a
// context the colour is only recorded.
void GdiDevice::SetColor(std::uint32_t deviceColor) {
    if (deviceColor == color_)
        return;
    color_ = deviceColor;
    if (!dc_)
        return;
    SelectPenAndBrush();
    dc_->SetTextColor(color_);
}

void GdiDevice::SetBackground(std::uint32_t deviceColor) {
    if (dc_)
        dc_->SetBkColor(deviceColor);
}

// Red is in the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255. Gray comes from the
// matching named colour if there is one, else from the plain mean of the three parts.
Color GdiDevice::ColorFromDevice(std::uint32_t value) {
    Color c{std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), 0};
    const int named = NamedColors::Match(c);
    c.gray = named >= 0 ? NamedColors::At(named).gray
                        : FractionToByte((c.red / 255.0f + c.green / 255.0f + c.blue / 255.0f) / 3);
    return c;
}

// The inverse byte order of ColorFromDevice; the gray value is not carried over.
std::uint32_t GdiDevice::DeviceColor(const Color &c, std::int32_t) {
    return c.red | (std::uint32_t(c.green) << 8) | (std::uint32_t(c.blue) << 16);
}

void GdiDevice::SetClipRegion(const Region &) {}

// The rectangle is recorded even without a context, and a null one removes the clip. Its corners
// pass through ToDevicePoint before the offset is taken off.
void GdiDevice::SetClipRect(const DeviceRect *rect) {
    if (rect)
        clip_ = *rect;
    else
        clip_.reset();
    if (!dc_)
        return;
    if (!rect) {
        dc_->SelectClipRect(nullptr);
        return;
    }
    const gdi::Point topLeft = ToDC(ToDevicePoint({rect->left, rect->top}));
    const gdi::Point bottomRight = ToDC(ToDevicePoint({rect->right, rect->bottom}));
    const gdi::Rect region{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    dc_->SelectClipRect(&region);
}

void GdiDevice::SetLineWidth(std::int32_t width) {
    // The comparison is between device widths, so the same nominal width is applied again when the
    // drawing area has changed enough to alter the result.
    const std::int32_t deviceWidth = LineWidthToDevice(width);
    if (deviceWidth == lineWidth_)
        return;
    lineWidth_ = deviceWidth;
    if (dc_)
        SelectPenAndBrush();
}

// A repeated pattern keeps its phase, so setting the style before every line does not restart the
// dashes. Going through the solid style does restart them, because that replaces the remembered
// pattern.
void GdiDevice::SetDashPattern(const LineStyle &style) {
    DashState &dash = Dash();
    if (style == LineStyle::Predefined(0)) {
        dash.pattern = style;
        dash.index = 0;
        dash.counter = 0;
        dash.solid = true;
        return;
    }
    dash.solid = false;
    if (style == dash.pattern)
        return;
    dash.pattern = style;
    dash.index = 0;
    dash.counter = 0;
    // An area 2400 wide gives 3, so a segment of 4 covers 12 points; below 1536 the factor is 1. A
    // negative width is raised to 0 before the unsigned cast, which would make it huge.
    dash.factor = std::max<std::uint32_t>(1, std::uint32_t(std::max(0, DrawingAreaSize().width / 768)));
}

FontMetrics GdiDevice::SelectFont(const FontSpec &request) {
    if (!dc_)
        return FontMetrics{};
    // The original font goes back first, so that the selection below returns that font again and
    // not the one being replaced.
    if (font_)
        dc_->SelectFont(oldFont_);
    font_ = fontCache_.CreateFont(dc_->Fonts(), request);
    oldFont_ = dc_->SelectFont(font_);
    const gdi::TextMetric metric = dc_->Metrics();
    // A font that turns out too wide is requested again one unit lower. With width 7, a font of
    // height 16 averaging 8 leads to a request for 15, and so on; height 1 is accepted whatever
    // its width, which ends the recursion.
    if (std::uint32_t(metric.averageCharWidth) > request.width && request.height > 1) {
        FontSpec lower = request;
        --lower.height;
        return SelectFont(lower);
    }
    return Metrics();
}

// Describes the font selected in the context, which must exist; SelectFont has checked that.
FontMetrics GdiDevice::Metrics() {
    const gdi::TextMetric metric = dc_->Metrics();
    FontMetrics m;
    std::string face = dc_->FaceName();
    if (face.size() > MaxFaceLength)
        face.resize(MaxFaceLength);
    m.face = String(face.c_str());
    // Bit 1 is set for weights above 500, bit 2 for italic, and 8 in every case.
    m.flags = std::uint8_t((metric.italic ? 2 : 0) | (metric.weight > 500 ? 1 : 0) | 8);
    m.ascent = std::int16_t(metric.ascent);
    m.descent = std::int16_t(metric.descent);
    m.leading = std::int16_t(metric.internalLeading + metric.externalLeading);
    m.averageCharWidth = std::int16_t(metric.averageCharWidth);
    // Only the external leading is added, since the height already contains the internal one:
    // height 16 with leadings 3 and 1 gives 17 here and 4 as the total leading.
    m.lineHeight = std::int16_t(metric.height + metric.externalLeading);
    m.height = metric.height;
    m.averageWidth = metric.averageCharWidth;
    m.kind = 2;
    m.font = const_cast<gdi::Font *>(font_);
    return m;
}

void GdiDevice::SetTextAlign(std::int32_t vertical, std::int32_t horizontal) {
    vertical_ = vertical;
    horizontal_ = horizontal;
    if (dc_)
        dc_->SetTextAlign(VerticalOf(vertical), HorizontalOf(horizontal));
}

bool GdiDevice::SetMode(std::int32_t mode) {
    if (dc_) {
        // Mode 1 draws by exclusive or, so drawing the same thing twice restores what was there.
        // Mode 2 merges and leaves the text background untouched; other values overwrite.
        dc_->SetRop2(mode == 1 ? gdi::Rop2::XorPen : mode == 2 ? gdi::Rop2::MergePen : gdi::Rop2::Copy);
        dc_->SetBkMode(mode == 2 ? gdi::BkMode::Transparent : gdi::BkMode::Opaque);
    }
    return true;
}

DeviceSize GdiDevice::Resolution() {
    if (!dc_)
        return {1, 1};
    const gdi::Caps caps = dc_->GetCaps();
    // At least 1 in each direction, the same answer as without a context.
    return {std::max(1, caps.logPixelsX), std::max(1, caps.logPixelsY)};
}

double GdiDevice::AspectRatio() { return 1.0; }

std::int32_t GdiDevice::TextExtent(const String &text) { return dc_ ? dc_->TextWidth(text.Text()) : 0; }

// Above 2160 the width grows with the area, in whole-number steps: for 4800, width 1 gives 1 * 6 +
// 2 = 8 and width 0 gives 2. On smaller areas 0 stays 0, and 1 becomes 2.
std::int32_t GdiDevice::LineWidthToDevice(std::int32_t width) {
    const std::int32_t areaWidth = DrawingAreaSize().width;
    if (areaWidth > 2160)
        return width * (areaWidth / 720) + areaWidth / 2160;
    return width > 0 ? width + 1 : 0;
}

void GdiDevice::MoveTo(DevicePoint point) {
    const gdi::Point at = ToDC(point);
    DashState &dash = Dash();
    // Moving to where the line already ended keeps the dash phase, so connected lines share one
    // running pattern; a real jump starts it afresh.
    if (!dash.solid && (at.x != point_.x || at.y != point_.y)) {
        dash.index = 0;
        dash.counter = 0;
    }
    point_ = {at.x, at.y};
    if (dc_)
        dc_->MoveTo(at);
}

void GdiDevice::LineTo(DevicePoint point) {
    const gdi::Point to = ToDC(point);
    if (dc_) {
        if (Dash().solid)
            dc_->LineTo(to);
        else
            DashedLineTo(to);
    }
    // Updated last, because the dashed line takes its start from the old point.
    point_ = {to.x, to.y};
}

void GdiDevice::DashedLineTo(gdi::Point to) {
    DashState &dash = Dash();
    // Forces a start position even if the line begins in the middle of a dash carried over from
    // the previous one.
    dash.firstPoint = true;
    gdi::LineDDA({point_.x, point_.y}, to, [this](std::int32_t x, std::int32_t y) { DashStep(x, y); });
    // The end gets a step of its own, so that a dash still open there is drawn up to it.
    dash.endPoint = true;
    DashStep(to.x, to.y);
}

// Handles one point of a dashed line. With lengths 4 and 2 and factor 1, the first point sets the
// position, the fourth draws the dash, the next two pass as a gap, and the pattern begins again.
void GdiDevice::DashStep(std::int32_t x, std::int32_t y) {
    DashState &dash = Dash();
    // Taken before the index advances below, since the closing test concerns the segment this
    // point belongs to.
    const std::uint32_t segment = dash.index;
    const bool drawn = segment % 2 == 0;
    if ((dash.firstPoint || dash.counter == 0) && drawn)
        dc_->MoveTo({x, y});
    dash.firstPoint = false;
    bool ends = false;
    if (++dash.counter >= dash.pattern.lengths[segment] * dash.factor) {
        dash.counter = 0;
        dash.index = dash.index + 1 >= dash.pattern.count ? 0 : dash.index + 1;
        ends = true;
    }
    if ((ends || dash.endPoint) && drawn) {
        dc_->LineTo({x, y});
        // GDI lines stop short of their last pixel. At width 0 it is set separately; a dash one
        // point long would otherwise not show at all.
        if (lineWidth_ == 0)
            dc_->SetPixel({x, y}, color_);
    }
    dash.endPoint = false;
}

// Draws directly on the context, so the outline is solid even while a dash pattern is set. The
// current point ends at the top left corner.
void GdiDevice::Rectangle(const DeviceRect &r) {
    if (!dc_)
        return;
    dc_->MoveTo(ToDC({r.left, r.top}));
    for (DevicePoint p : {DevicePoint{r.right, r.top}, DevicePoint{r.right, r.bottom},
                          DevicePoint{r.left, r.bottom}, DevicePoint{r.left, r.top}})
        dc_->LineTo(ToDC(p));
    const gdi::Point start = ToDC({r.left, r.top});
    point_ = {start.x, start.y};
}

// Goes through MoveTo and LineTo, so dashes continue across the corners. A single open point draws
// nothing and only moves there.
void GdiDevice::Polyline(const DevicePoint *points, std::int32_t count, bool closed) {
    if (!points || count <= 0)
        return;
    MoveTo(points[0]);
    for (std::int32_t i = 1; i < count; ++i)
        LineTo(points[i]);
    if (closed)
        LineTo(points[0]);
}

gdi::Rect GdiDevice::CircleBox(DevicePoint c, std::int32_t radius) const {
    // One more than the radius on each side: centre 100 and radius 10 give 89 to 111.
    const std::int64_t r = std::int64_t(radius) + 1;
    const std::int64_t x = std::int64_t(c.x) - offset_.x;
    const std::int64_t y = std::int64_t(c.y) - offset_.y;
    return {Guard(x - r), Guard(y - r), Guard(x + r), Guard(y + r)};
}

void GdiDevice::Circle(DevicePoint centre, std::int32_t radius) {
    if (!dc_)
        return;
    // The null brush leaves the inside untouched; the previous brush is put back for later fills.
    const gdi::BrushSpec brush = dc_->SelectBrush(gdi::NullBrush);
    dc_->Ellipse(CircleBox(centre, radius));
    dc_->SelectBrush(brush);
}

void GdiDevice::Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end) {
    if (!dc_)
        return;
    // Angles are in thousandths of a radian. The sine is subtracted because y grows downwards, so
    // 1571, about a quarter turn, lies above the centre.
    auto at = [&](std::int32_t angle) {
        const double a = angle / 1000.0;
        const double x = double(centre.x) - offset_.x + radius * std::cos(a);
        const double y = double(centre.y) - offset_.y - radius * std::sin(a);
        // Limited while still floating point, as converting a double outside the 64-bit range is
        // undefined.
        return gdi::Point{Guard(std::int64_t(std::clamp(x, -1e18, 1e18))),
                          Guard(std::int64_t(std::clamp(y, -1e18, 1e18)))};
    };
    const gdi::BrushSpec brush = dc_->SelectBrush(gdi::NullBrush);
    dc_->Arc(CircleBox(centre, radius), at(start), at(end));
    dc_->SelectBrush(brush);
}

void GdiDevice::FillRect(const DeviceRect &rect) {
    if (!dc_ || rect.IsEmpty())
        return;
    const gdi::Point a = ToDC({rect.left, rect.top});
    const gdi::Point b = ToDC({rect.right, rect.bottom});
    // Uses the current colour directly, so the result does not depend on the brush selected in the
    // context.
    dc_->FillRect({a.x, a.y, b.x, b.y}, {false, color_});
}

void GdiDevice::FillPolygon(const DevicePoint *points, std::int32_t count) {
    if (!dc_ || !points || count <= 0)
        return;
    // Shapes that begin with a repeated point and have two or three points, or four points in two
    // equal pairs, are skipped as having no area. The count is tested before the comparison, so a
    // single point never leads to reading a second.
    auto same = [&](int i, int j) { return points[i].x == points[j].x && points[i].y == points[j].y; };
    if (count <= 3 && count >= 2 && same(0, 1))
        return;
    if (count == 4 && same(0, 1) && same(2, 3))
        return;
    std::vector<gdi::Point> moved;
    moved.reserve(std::size_t(count));
    for (std::int32_t i = 0; i < count; ++i)
        moved.push_back(ToDC(points[i]));
    // Without a pen the fill gets no outline, which would widen the shape.
    const gdi::PenSpec pen = dc_->SelectPen(gdi::NullPen);
    dc_->Polygon(moved.data(), count);
    dc_->SelectPen(pen);
}

void GdiDevice::FillCircle(DevicePoint centre, std::int32_t radius) {
    if (!dc_)
        return;
    // The counterpart of Circle: no pen and the current brush, within the same box.
    const gdi::PenSpec pen = dc_->SelectPen(gdi::NullPen);
    dc_->Ellipse(CircleBox(centre, radius));
    dc_->SelectPen(pen);
}

void GdiDevice::Text(DevicePoint point, const String &text) {
    if (!dc_ || text.Length() == 0)
        return;
    // With the bottom alignment chosen for code 1 this centres the text: at y 100 and height 16
    // the bottom lies at 108 and the top at 92.
    if (vertical_ == 1)
        point.y += dc_->Metrics().height / 2;
    const gdi::Point at = ToDC(point);
    if (!dc_->TextOut(at, text.Text()))
        RefuseText(at, text);
}

// Reports the refused text in a message box and then raises WinExcept, so it does not return to
// Text.
void GdiDevice::RefuseText(gdi::Point at, const String &text) {
    // Read before anything else, because the calls made for the message box could change the last
    // error.
    const std::int32_t error = dc_->LastError();
    char handle[24];
    std::snprintf(handle, sizeof handle, "%jX", std::uintmax_t(reinterpret_cast<std::uintptr_t>(dc_)));
    const std::string x = std::to_string(at.x);
    const std::string y = std::to_string(at.y);
    const String body = FormatMessageArgs(RefusedTextBody.Text(), handle, x.c_str(), y.c_str(), text.Text());
    ShowMessageBox(body.Text(), RefusedTextCaption.Text());
    throw WinExcept(error, RefusedTextLine, DeviceModule);
}

// Places the character at the point itself, without the half-height shift that Text applies.
void GdiDevice::Char(DevicePoint point, char character) {
    if (!dc_)
        return;
    dc_->TextOut(ToDC(point), std::string(1, character));
}

// Device points are already in the context's units here, so only the offset remains to be taken
// off.
DevicePoint GdiDevice::ToDevicePoint(DevicePoint point) { return point; }
