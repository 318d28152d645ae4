/*
 * Translates drawing in a pane's own coordinates into device coordinates and hands it to the base
 * class, which selects area and style and draws. Three coordinate systems meet here: position_ is
 * in the parent's, clip_ and visible_ are in the pane's own, and origin_ is in the device's. A
 * move first shifts the origins down the tree with MoveBy, then ComputeVisibleRect cuts the pane
 * to its parent's visible part, sets the clip again and repeats this for the children.
 */
#include "graph/surface/GraphicsPane.h"

#include <algorithm>
#include <vector>

namespace {
// Rectangles that do not overlap come out with right below left or bottom below top;
// ComputeVisibleRect turns that into an empty rectangle.
DeviceRect Intersect(const DeviceRect &a, const DeviceRect &b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

DeviceRect Moved(const DeviceRect &r, DevicePoint d) {
    return {r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y};
}
} // namespace

// AddChild supplies the device, the origin and the colour table, so it has to come before the
// visible rectangle is worked out. Without a parent the pane has no device and its primitives draw
// nothing.
GraphicsPane::GraphicsPane(GraphicsWindow *parent) : GraphicsWindow(nullptr) {
    if (!parent)
        return;
    parent->AddChild(*this);
    ComputeVisibleRect();
}

// Unlinks the pane while its members still exist, so the parent's child list never points to a
// destroyed pane.
GraphicsPane::~GraphicsPane() {
    if (parent_)
        parent_->RemoveChild(*this);
}

DevicePoint GraphicsPane::ToDevice(DevicePoint point) const {
    return {point.x + origin_.x, point.y + origin_.y};
}

DeviceRect GraphicsPane::ToDevice(const DeviceRect &rect) const { return Moved(rect, origin_); }

std::vector<DevicePoint> GraphicsPane::ToDevice(const DevicePoint *points, std::int32_t count) const {
    // A negative count counts as zero and gives an empty vector.
    std::vector<DevicePoint> moved(points, points + std::max(count, 0));
    for (DevicePoint &p : moved)
        p = ToDevice(p);
    return moved;
}

void GraphicsPane::ReapplyClip() {
    // Works on a copy because SetClip writes clip_ while it reads the rectangle passed to it.
    const std::optional<DeviceRect> own = clip_;
    SetClip(own ? &*own : nullptr);
}

DeviceRect GraphicsPane::VisiblePart(const DeviceRect *rect) const {
    return ToDevice(rect ? Intersect(*rect, visible_) : visible_);
}

DeviceSize GraphicsPane::GetSize() { return size_; }

DevicePoint GraphicsPane::GetOrigin() { return origin_; }

DeviceRect GraphicsPane::GetClientRect() { return {0, 0, size_.width, size_.height}; }

DeviceRect GraphicsPane::GetVisibleRect() { return visible_; }

// Opening and closing do nothing here, because the device is shared with the parent and not the
// pane's own.
void GraphicsPane::Open(Console &, bool) {}

void GraphicsPane::Close() {}

void GraphicsPane::MoveTo(DevicePoint point, DrawingStyle *style) {
    GraphicsWindow::MoveTo(ToDevice(point), style);
}

// Keeps the request uncut in the pane's coordinates, so that a visible rectangle that grows later
// can show more of it. Even without a request the device clip is the visible rectangle. With
// origin (10, 20), visible {0, 0, 70, 40} and a request of {0, 0, 90, 90}, the device gets {10,
// 20, 80, 60}.
void GraphicsPane::SetClip(const DeviceRect *rect) {
    if (rect)
        clip_ = *rect;
    else
        clip_.reset();
    const DeviceRect deviceClip = ToDevice(clip_ ? Intersect(visible_, *clip_) : visible_);
    GraphicsWindow::SetClip(&deviceClip);
}

void GraphicsPane::SetRegion(const Region &region) {
    // The caller's region stays as it is; only the copy is moved, and MoveBy shifts that stored
    // copy when the pane moves.
    Region moved(region);
    moved.SetOrigin({region.Origin().x + origin_.x, region.Origin().y + origin_.y});
    GraphicsWindow::SetRegion(moved);
}

bool GraphicsPane::CopyToScreen(const DeviceRect *rect) {
    // The base gets a device rectangle even when none was asked for, and it converts that
    // rectangle again for the pane's children.
    const DeviceRect part = VisiblePart(rect);
    return GraphicsWindow::CopyToScreen(&part);
}

void GraphicsPane::LineTo(DevicePoint point, DrawingStyle *style) {
    GraphicsWindow::LineTo(ToDevice(point), style);
}

void GraphicsPane::Rectangle(const DeviceRect &rect, DrawingStyle *style) {
    GraphicsWindow::Rectangle(ToDevice(rect), style);
}

void GraphicsPane::Polyline(const DevicePoint *points, std::int32_t count, bool closed, DrawingStyle *style) {
    const std::vector<DevicePoint> moved = ToDevice(points, count);
    GraphicsWindow::Polyline(moved.data(), count, closed, style);
}

void GraphicsPane::Circle(DevicePoint centre, std::int32_t radius, DrawingStyle *style) {
    GraphicsWindow::Circle(ToDevice(centre), radius, style);
}

void GraphicsPane::Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end,
                       DrawingStyle *style) {
    GraphicsWindow::Arc(ToDevice(centre), radius, start, end, style);
}

void GraphicsPane::FillRect(const DeviceRect &rect, DrawingStyle *style) {
    GraphicsWindow::FillRect(ToDevice(rect), style);
}

void GraphicsPane::FillPolygon(const DevicePoint *points, std::int32_t count, DrawingStyle *style) {
    const std::vector<DevicePoint> moved = ToDevice(points, count);
    GraphicsWindow::FillPolygon(moved.data(), count, style);
}

void GraphicsPane::FillCircle(DevicePoint centre, std::int32_t radius, DrawingStyle *style) {
    GraphicsWindow::FillCircle(ToDevice(centre), radius, style);
}

void GraphicsPane::Text(DevicePoint point, const String &text, DrawingStyle *style) {
    GraphicsWindow::Text(ToDevice(point), text, style);
}

void GraphicsPane::Char(DevicePoint point, char character, DrawingStyle *style) {
    GraphicsWindow::Char(ToDevice(point), character, style);
}

std::int32_t GraphicsPane::ReservedRectA(const DeviceRect &rect, std::int32_t value) {
    return GraphicsWindow::ReservedRectA(ToDevice(rect), value);
}

bool GraphicsPane::ReservedRectB(const DeviceRect &rect, std::int32_t value) {
    return GraphicsWindow::ReservedRectB(ToDevice(rect), value);
}

bool GraphicsPane::ReservedRectC(const DeviceRect &rect, std::int32_t value) {
    // Cut to the visible rectangle, while the two calls above pass their rectangle whole.
    return GraphicsWindow::ReservedRectC(VisiblePart(&rect), value);
}

// Works in the parent's coordinates and moves the result into the pane's own. At position (10, 20)
// with size 100 by 50, under a parent showing {0, 0, 80, 60}, the cut is {10, 20, 80, 60} and
// visible_ becomes {0, 0, 70, 40}. Children follow last because they read this pane's new visible
// rectangle.
void GraphicsPane::ComputeVisibleRect() {
    DeviceRect r = GetWindowRect();
    if (parent_)
        r = Intersect(r, parent_->GetVisibleRect());
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    visible_ = Moved(r, {-position_.x, -position_.y});
    ReapplyClip();
    for (GraphicsPane *child = FirstChild(); child; child = child->next_)
        child->ComputeVisibleRect();
}

void GraphicsPane::MoveBy(DevicePoint delta) {
    // ToDevice adds the old origin, so this is origin plus delta. The area's clip and region are
    // in device coordinates and need the same shift; children move by the same delta because their
    // positions relative to this pane do not change.
    origin_ = ToDevice(delta);
    DrawingArea &area = Area();
    if (area.clip)
        area.clip = Moved(*area.clip, delta);
    const DevicePoint regionOrigin = area.region.Origin();
    area.region.SetOrigin({regionOrigin.x + delta.x, regionOrigin.y + delta.y});
    for (GraphicsPane *child = FirstChild(); child; child = child->next_)
        child->MoveBy(delta);
}

void GraphicsPane::SetPosition(DevicePoint position) {
    if (position.x == position_.x && position.y == position_.y)
        return;
    // Taken before position_ is overwritten, since MoveBy needs the distance and not the new
    // place.
    const DevicePoint delta{position.x - position_.x, position.y - position_.y};
    position_ = position;
    MoveBy(delta);
    ComputeVisibleRect();
    ReapplyClip();
}

void GraphicsPane::SetSize(DeviceSize size) {
    if (size.width == size_.width && size.height == size_.height)
        return;
    size_ = size;
    // The origin depends on the position alone, so a new size needs no MoveBy, only a new cut for
    // this pane and its children.
    ComputeVisibleRect();
    ReapplyClip();
}

// Takes the rectangle in the parent's coordinates. Unlike SetPosition and SetSize it has no early
// return, so an unchanged rectangle still recomputes the visible part and the clip.
void GraphicsPane::SetRect(const DeviceRect &rect) {
    const DevicePoint delta{rect.left - position_.x, rect.top - position_.y};
    position_ = {rect.left, rect.top};
    MoveBy(delta);
    size_ = {rect.right - rect.left, rect.bottom - rect.top};
    ComputeVisibleRect();
    ReapplyClip();
}

DeviceRect GraphicsPane::GetWindowRect() {
    return {position_.x, position_.y, position_.x + size_.width, position_.y + size_.height};
}

DevicePoint GraphicsPane::GetPosition() { return position_; }

GraphicsWindow *GraphicsPane::Parent() { return parent_; }
