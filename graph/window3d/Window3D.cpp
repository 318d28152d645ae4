/*
 * Draws lines, circles, arcs, rectangles, polygons and text on a graphics window. Except for arcs
 * and rectangles, points first go through Transform, which projects them while threeD is set.
 * Shapes are then tested against the effective rectangle of targetRange, and what remains is
 * mapped to device units with its scales and offsets; SetSurface and SetRect give that range its
 * resolution and viewport. Moves and lines share lastPoint, kept in transformed coordinates.
 * Colour mode and status lines come from or go to the owner, with defaults when there is none.
 */
#include "graph/window3d/Window3D.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/style/DrawingStyle.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/GrayToDash.h"
#include "graph/subwindows/SurfaceStyle.h"
#include "graph/surface/GraphicsPane.h"
#include "graph/window3d/Window3DOwner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t DeviceLimit = std::numeric_limits<std::int32_t>::max();
// Polygons up to this many points are mapped on the stack.
constexpr std::int32_t StackPoints = 20;

// Truncated toward zero and saturated: points behind the eye project about 1e20 times their offset.
std::int32_t ToDevice(float value) {
    // NaN fails both comparisons below, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // As a float the limit rounds up to 2147483648, so >= is needed: that value itself no longer
    // fits, while the next float below, 2147483520, does.
    if (value >= float(DeviceLimit))
        return DeviceLimit;
    if (value <= -float(DeviceLimit))
        return -DeviceLimit;
    return std::int32_t(value);
}

} // namespace

Window3D::Window3D(Window3DOwner *owner) : PlotWindow(owner), owner_(owner) {}

void Window3D::SetOwner(Window3DOwner *owner) {
    owner_ = owner;
    SetView(owner);
}

void Window3D::SetSurface(GraphicsPane *surface) {
    PlotWindow::SetSurface(surface);
    // A null surface is stored too, which turns the drawing calls into no-ops; the target range
    // then keeps its last resolution.
    graphics_ = surface;
    if (surface && surface->Device()) {
        const DeviceSize resolution = surface->Device()->Resolution();
        targetRange.SetResolution(resolution.width, resolution.height);
    }
}

void Window3D::SetRect(const DeviceRect &rect) {
    PlotWindow::SetRect(rect);
    // The viewport is relative to the window: a rectangle from (100, 50) to (500, 350) gives 0, 0,
    // 400, 300.
    targetRange.SetViewport(0, 0, rect.right - rect.left, rect.bottom - rect.top);
}

void Window3D::DrawFrame(std::uint32_t foreground, std::uint32_t background) {
    AutoFit();
    PlotWindow::DrawFrame(foreground, background);
}

DevicePoint Window3D::Map(const Point2f &p) const {
    return DevicePoint{ToDevice(p.x * targetRange.ScaleX() + targetRange.OffsetX()),
                       ToDevice(p.y * targetRange.ScaleY() + targetRange.OffsetY())};
}

std::int32_t Window3D::MapRadius(float radius) const {
    // One radius has to serve both axes, so the mean scale is used, and the absolute values keep
    // it positive on a flipped axis: scales 200 and -100 turn radius 0.5 into 75.
    return ToDevice((std::fabs(targetRange.ScaleX()) + std::fabs(targetRange.ScaleY())) / 2.0f * radius);
}

Point2f Window3D::Transform(const Vec3f &p, float *size) const {
    // Without projection size is left alone, so a radius stays in world units.
    return threeD ? Project(p, size) : Point2f{p.x, p.y};
}

Point2f Window3D::Transform(const Point2f &p, float *size) const {
    return threeD ? Project(Vec3f(p.x, p.y, 0.0f), size) : p;
}

bool Window3D::CircleOutside(const Point2f &c, float r) const {
    // The effective rectangle holds minimum x, y, then maximum x, y. The test uses the circle's
    // bounding square, so a circle near a corner may pass though none of it shows; touching an
    // edge counts as inside.
    const float *e = targetRange.Effective();
    return c.x + r < e[0] || c.y + r < e[1] || c.x - r > e[2] || c.y - r > e[3];
}

void Window3D::MoveTo3(const Vec3f &p, DrawingStyle *style) {
    if (!graphics_)
        return;
    // Stored before mapping, so the next line can be culled in the same coordinates as its new
    // end.
    lastPoint = Transform(p);
    graphics_->MoveTo(Map(lastPoint), style);
}

void Window3D::MoveTo2(const Point2f &p, DrawingStyle *style) {
    if (!graphics_)
        return;
    lastPoint = Transform(p);
    graphics_->MoveTo(Map(lastPoint), style);
}

void Window3D::LineToProjected(const Point2f &p, DrawingStyle *style) {
    const float *e = targetRange.Effective();
    const Point2f &q = lastPoint;
    // Only a shared side counts: a line from beyond the minimum x to beyond the maximum y passes
    // even if it misses the rectangle.
    const bool outside = (p.x < e[0] && q.x < e[0]) || (p.y < e[1] && q.y < e[1]) ||
                         (p.x > e[2] && q.x > e[2]) || (p.y > e[3] && q.y > e[3]);
    // A culled line still moves the device pen, else the next visible segment would start from an
    // old point.
    if (outside)
        graphics_->MoveTo(Map(p), style);
    else
        graphics_->LineTo(Map(p), style);
    lastPoint = p;
}

void Window3D::LineTo3(const Vec3f &p, DrawingStyle *style) {
    if (graphics_)
        LineToProjected(Transform(p), style);
}

void Window3D::LineTo2(const Point2f &p, DrawingStyle *style) {
    if (graphics_)
        LineToProjected(Transform(p), style);
}

void Window3D::Line3(const Vec3f &a, const Vec3f &b, DrawingStyle *style) {
    MoveTo3(a, style);
    LineTo3(b, style);
}

void Window3D::Line2(const Point2f &a, const Point2f &b, DrawingStyle *style) {
    MoveTo2(a, style);
    LineTo2(b, style);
}

void Window3D::Polyline3(const Vec3f *points, std::int32_t count, bool closed, DrawingStyle *style) {
    if (count <= 0)
        return;
    MoveTo3(points[0], style);
    for (std::int32_t i = 1; i < count; ++i)
        LineTo3(points[i], style);
    if (closed)
        LineTo3(points[0], style);
}

void Window3D::Polyline2(const Point2f *points, std::int32_t count, bool closed, DrawingStyle *style) {
    if (count <= 0)
        return;
    MoveTo2(points[0], style);
    for (std::int32_t i = 1; i < count; ++i)
        LineTo2(points[i], style);
    if (closed)
        LineTo2(points[0], style);
}

void Window3D::DrawCircle(const Point2f &c, float radius, bool fill, DrawingStyle *style) {
    if (CircleOutside(c, radius))
        return;
    if (fill)
        graphics_->FillCircle(Map(c), MapRadius(radius), style);
    else
        graphics_->Circle(Map(c), MapRadius(radius), style);
}

void Window3D::Circle3(const Vec3f &centre, float radius, DrawingStyle *style) {
    if (graphics_) {
        // Projection can rescale radius through the pointer, so this runs as its own statement
        // before DrawCircle reads it.
        const Point2f c = Transform(centre, &radius);
        DrawCircle(c, radius, false, style);
    }
}

void Window3D::Circle2(const Point2f &centre, float radius, DrawingStyle *style) {
    if (graphics_) {
        const Point2f c = Transform(centre, &radius);
        DrawCircle(c, radius, false, style);
    }
}

void Window3D::FillCircle3(const Vec3f &centre, float radius, DrawingStyle *style) {
    if (graphics_) {
        const Point2f c = Transform(centre, &radius);
        DrawCircle(c, radius, true, style);
    }
}

void Window3D::FillCircle2(const Point2f &centre, float radius, DrawingStyle *style) {
    if (graphics_) {
        const Point2f c = Transform(centre, &radius);
        DrawCircle(c, radius, true, style);
    }
}

void Window3D::Arc2(const Point2f &centre, float radius, float start, float end, DrawingStyle *style) {
    if (!graphics_ || CircleOutside(centre, radius))
        return;
    // Angles go out in thousandths of a radian: 1.5 becomes 1500.
    graphics_->Arc(Map(centre), MapRadius(radius), ToDevice(start * 1000.0f), ToDevice(end * 1000.0f), style);
}

void Window3D::DrawRect(const Point2f &a, const Point2f &b, bool fill, DrawingStyle *style) {
    if (!graphics_)
        return;
    const float *e = targetRange.Effective();
    // The corners may come in any order, hence the maximum against the lower bounds and the
    // minimum against the upper ones; they are not projected.
    if (std::max(a.x, b.x) < e[0] || std::max(a.y, b.y) < e[1] || std::min(a.x, b.x) > e[2] ||
        std::min(a.y, b.y) > e[3])
        return;
    const DevicePoint p = Map(a), q = Map(b);
    const DeviceRect rect{p.x, p.y, q.x, q.y};
    if (fill)
        graphics_->FillRect(rect, style);
    else
        graphics_->Rectangle(rect, style);
}

void Window3D::Rectangle2(const Point2f &a, const Point2f &b, DrawingStyle *style) {
    DrawRect(a, b, false, style);
}

void Window3D::FillRect2(const Point2f &a, const Point2f &b, DrawingStyle *style) {
    DrawRect(a, b, true, style);
}

template <typename Point>
void Window3D::FillTransformed(const Point *points, std::int32_t count, DrawingStyle *style) {
    if (!graphics_ || count <= 0)
        return;
    DevicePoint onStack[StackPoints];
    std::vector<DevicePoint> onHeap;
    DevicePoint *mapped = onStack;
    // 19 points still use the stack; 20 go to the heap.
    if (count >= StackPoints) {
        onHeap.resize(std::size_t(count));
        mapped = onHeap.data();
    }
    // Inverted bounds, so the first ordinary point replaces all four.
    float xmin = 1e30f, ymin = 1e30f, xmax = -1e30f, ymax = -1e30f;
    for (std::int32_t i = 0; i < count; ++i) {
        const Point2f p = Transform(points[i]);
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
        mapped[i] = Map(p);
    }
    const float *e = targetRange.Effective();
    // The bounds cover the whole polygon, so it is either dropped or passed on unclipped.
    if (xmax < e[0] || ymax < e[1] || xmin > e[2] || ymin > e[3])
        return;
    graphics_->FillPolygon(mapped, count, style);
}

void Window3D::FillPolygon3(const Vec3f *points, std::int32_t count, DrawingStyle *style) {
    FillTransformed(points, count, style);
}

void Window3D::FillPolygon2(const Point2f *points, std::int32_t count, DrawingStyle *style) {
    FillTransformed(points, count, style);
}

void Window3D::Text3(const Vec3f &p, const String &text, DrawingStyle *style) {
    if (graphics_)
        graphics_->Text(Map(Transform(p)), text, style);
}

void Window3D::Text2(const Point2f &p, const String &text, DrawingStyle *style) {
    if (graphics_)
        graphics_->Text(Map(Transform(p)), text, style);
}

std::uint32_t Window3D::DeviceColor(const Color &colour) const {
    GraphicsDevice *device = graphics_ ? graphics_->Device() : nullptr;
    return device ? device->DeviceColor(colour, graphics_->Style().colorTable) : 0;
}

std::uint32_t Window3D::ShownColor(Color colour) const {
    if (!IsColor())
        colour.ToGray();
    return DeviceColor(colour);
}

std::uint32_t Window3D::SetPenColor(Color colour, bool monoStyle) {
    // Without colour, greys are told apart by dash and width. GrayToDash fills the dash and
    // returns the width from the grey scaled to 0..1, so 51 gives 0.2; it has to read the grey
    // before black replaces the colour below. Calls that skip this branch leave dash and width as
    // they are.
    if (!IsColor() && monoStyle) {
        if (graphics_) {
            LineStyle dash;
            const std::int32_t width = GrayToDash(colour.gray / 255.0f, dash);
            SurfaceStyle::SetDashPattern(*graphics_, dash);
            SetStyleLineWidth(width);
        }
        colour = NamedColors::At(NamedColors::Black);
    }
    const std::uint32_t device = ShownColor(colour);
    SetStyleColor(device);
    return device;
}

void Window3D::SetStyleColor(std::uint32_t deviceColor) {
    if (graphics_)
        SurfaceStyle::SetColor(*graphics_, deviceColor);
}

void Window3D::SetStyleLineWidth(std::int32_t width) {
    if (graphics_)
        SurfaceStyle::SetLineWidth(*graphics_, width);
}

void Window3D::SetStyleTextAlign(std::int32_t vertical, std::int32_t horizontal) {
    if (graphics_)
        SurfaceStyle::SetTextAlign(*graphics_, vertical, horizontal);
}

void Window3D::SetStyleMode(std::int32_t mode) {
    if (graphics_)
        SurfaceStyle::SetMode(*graphics_, mode);
}

// Without an owner the window counts as coloured, so colours are not turned grey.
bool Window3D::IsColor() const { return owner_ ? owner_->IsColor() : true; }

void Window3D::CheckInterrupt() const {
    if (owner_)
        owner_->CheckInterrupt();
}

Color Window3D::Foreground() const { return owner_ ? owner_->Foreground() : Color(); }

// Push and pop are both skipped without an owner, so a pair stays balanced unless the owner
// changes in between.
void Window3D::PushStatus(const String &line) const {
    if (owner_)
        owner_->PushStatus(line);
}

void Window3D::PopStatus() const {
    if (owner_)
        owner_->PopStatus();
}
