/*
 * Draws through a device that several surfaces may share, so most primitives go through Prepare,
 * which makes this window's area and the wanted style current before the device is called. Without
 * a device, drawing does nothing and queries return zero, false or empty values. The window also
 * keeps a linked list of child panes that it does not own: AddChild gives a pane the device,
 * origin, colour table and buffering of its new parent, and RemoveChild takes the device away
 * again. Coordinates reach the device unchanged; panes convert theirs before calling in here.
 */
#include "graph/surface/GraphicsWindow.h"

#include "graph/devices/GraphicsDevice.h"
#include "graph/surface/GraphicsPane.h"

GraphicsWindow::GraphicsWindow(GraphicsDevice *device) : device_(device) { style_.Attach(device); }

GraphicsWindow::~GraphicsWindow() {
    // RemoveChild moves firstChild_ on to the next pane, which ends the loop. A pane destroyed
    // later finds no parent and leaves this window alone.
    while (firstChild_)
        RemoveChild(*firstChild_);
}

void GraphicsWindow::SetDevice(GraphicsDevice *device) {
    // The old device would otherwise keep pointing to an area whose window now draws elsewhere.
    // This has to happen while area_.device still names that device.
    if (area_.IsSelected() && area_.device != device)
        area_.device->SelectArea(nullptr);
    device_ = device;
    style_.Attach(device);
}

// Needs a device, which the callers check first. An area that is already current is not selected
// again.
void GraphicsWindow::SelectArea() {
    if (device_->CurrentArea() != &area_)
        device_->SelectArea(&area_);
}

// Area first, then style; a null style means the window's own. Callers draw through the returned
// pointer, so a null result is what turns a primitive into a no-op.
GraphicsDevice *GraphicsWindow::Prepare(DrawingStyle *style) {
    if (!device_)
        return nullptr;
    SelectArea();
    DrawingStyle *wanted = style ? style : &style_;
    if (device_->CurrentStyle() != wanted)
        device_->SelectStyle(wanted);
    return device_;
}

void GraphicsWindow::Open(Console &console, bool interactive) {
    if (device_)
        device_->Open(console, interactive);
}

void GraphicsWindow::Close() {
    if (device_)
        device_->Close();
}

DeviceSize GraphicsWindow::GetSize() { return device_ ? device_->DrawingAreaSize() : DeviceSize{}; }

DevicePoint GraphicsWindow::GetOrigin() { return {}; }

DeviceRect GraphicsWindow::GetClientRect() {
    const DeviceSize size = GetSize();
    return {0, 0, size.width, size.height};
}

// Names the class to bypass an override of GetClientRect, though the size still comes from the
// virtual GetSize. This rectangle is the outermost limit for the panes below.
DeviceRect GraphicsWindow::GetVisibleRect() { return GraphicsWindow::GetClientRect(); }

String GraphicsWindow::Name() { return device_ ? device_->Name() : String(""); }

void GraphicsWindow::List(Console &console) {
    if (device_)
        device_->List(console);
}

FontMetrics GraphicsWindow::SetFont(const FontSpec &request) {
    // Makes the window's own style current before its font changes. The result is not needed:
    // without a device the request still goes to the style.
    Prepare(nullptr);
    return style_.SetFont(request);
}

std::int32_t GraphicsWindow::TextWidth(const String &text, DrawingStyle *style) {
    GraphicsDevice *device = Prepare(style);
    return device ? device->TextExtent(text) : 0;
}

void GraphicsWindow::MoveTo(DevicePoint point, DrawingStyle *style) {
    // Selects nothing: the point is stored in the style, and the device hears of it only when that
    // style is already current. For a pane the stored point is in device coordinates.
    DrawingStyle &used = style ? *style : style_;
    used.currentPoint = point;
    if (device_ && device_->CurrentStyle() == &used)
        device_->MoveTo(point);
}

void GraphicsWindow::SetClip(const DeviceRect *rect) { area_.SetClip(rect); }

void GraphicsWindow::SetRegion(const Region &region) {
    area_.region = region;
    // While the area is not selected, the region is only stored in it and the device is left
    // alone.
    if (area_.IsSelected())
        area_.device->SetClipRegion(area_.region);
}

bool GraphicsWindow::SetBuffered(bool on) {
    // The whole subtree is switched, but the result tells only about this window's own area.
    for (GraphicsPane *child = firstChild_; child; child = child->next_)
        child->SetBuffered(on);
    return area_.SetBuffered(on);
}

bool GraphicsWindow::CopyToScreen(const DeviceRect *rect) {
    bool copied = false;
    if (device_) {
        SelectArea();
        // Only a buffered, selected area is copied. Without a rectangle the area's clip is used,
        // or null when there is no clip.
        if (area_.buffered && area_.IsSelected())
            copied = device_->CopyToScreen(rect ? rect : area_.clip ? &*area_.clip : nullptr);
    }
    for (GraphicsPane *child = firstChild_; child; child = child->next_) {
        // Null passes down as null, and a pane then copies its whole visible part.
        if (!rect) {
            child->CopyToScreen(nullptr);
            continue;
        }
        const DevicePoint o = child->origin_;
        // The rectangle is in device coordinates here, while a pane expects its own. For {10, 20,
        // 80, 60} and a child origin of (30, 40) the child gets {-20, -20, 50, 20}, cuts it to its
        // visible part and adds the origin back.
        const DeviceRect moved{rect->left - o.x, rect->top - o.y, rect->right - o.x, rect->bottom - o.y};
        child->CopyToScreen(&moved);
    }
    // Says whether this window's own area was copied; the children's results are not included.
    return copied;
}

void GraphicsWindow::LineTo(DevicePoint point, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->LineTo(point);
}

void GraphicsWindow::ClearBackground(DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->ClearBackground();
}

void GraphicsWindow::Rectangle(const DeviceRect &rect, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->Rectangle(rect);
}

void GraphicsWindow::Polyline(const DevicePoint *points, std::int32_t count, bool closed,
                              DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->Polyline(points, count, closed);
}

void GraphicsWindow::Circle(DevicePoint centre, std::int32_t radius, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->Circle(centre, radius);
}

void GraphicsWindow::Arc(DevicePoint centre, std::int32_t radius, std::int32_t start, std::int32_t end,
                         DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->Arc(centre, radius, start, end);
}

void GraphicsWindow::FillRect(const DeviceRect &rect, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->FillRect(rect);
}

void GraphicsWindow::FillPolygon(const DevicePoint *points, std::int32_t count, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->FillPolygon(points, count);
}

void GraphicsWindow::FillCircle(DevicePoint centre, std::int32_t radius, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->FillCircle(centre, radius);
}

void GraphicsWindow::Text(DevicePoint point, const String &text, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->Text(point, text);
}

void GraphicsWindow::Char(DevicePoint point, char character, DrawingStyle *style) {
    if (GraphicsDevice *device = Prepare(style))
        device->Char(point, character);
}

std::int32_t GraphicsWindow::ReservedRectA(const DeviceRect &rect, std::int32_t value) {
    // Selects the window's own area and style first, as the call takes no style.
    GraphicsDevice *device = Prepare(nullptr);
    return device ? device->ReservedRectA(rect, value) : 0;
}

bool GraphicsWindow::ReservedRectB(const DeviceRect &rect, std::int32_t value) {
    GraphicsDevice *device = Prepare(nullptr);
    return device ? device->ReservedRectB(rect, value) : false;
}

bool GraphicsWindow::ReservedRectC(const DeviceRect &rect, std::int32_t value) {
    // Goes to the device without Prepare, so neither the area nor the style selected there
    // changes.
    return device_ ? device_->ReservedRectC(rect, value) : false;
}

void GraphicsWindow::AviOpen() {
    if (device_)
        device_->AviOpen();
}

void GraphicsWindow::AviClose() {
    if (device_)
        device_->AviClose();
}

// Moves a pane under this window, taking it from its former parent first. It does not work out the
// visible rectangle, so a caller has to follow with ComputeVisibleRect or SetRect, as the pane's
// constructor does with the former.
void GraphicsWindow::AddChild(GraphicsPane &pane) {
    if (pane.parent_)
        pane.parent_->RemoveChild(pane);
    // New panes go to the front, so adding A and then B makes the walk over the children visit B
    // before A.
    pane.next_ = firstChild_;
    pane.previous_ = nullptr;
    if (firstChild_)
        firstChild_->previous_ = &pane;
    firstChild_ = &pane;
    pane.parent_ = this;
    pane.device_ = device_;
    const DevicePoint origin = GetOrigin();
    // GetOrigin is zero for a plain window and the device origin for a pane. A parent at (5, 5)
    // and a position of (10, 20) give (15, 25).
    pane.origin_ = {origin.x + pane.position_.x, origin.y + pane.position_.y};
    pane.style_.Attach(device_);
    DrawingArea &area = pane.area_;
    if (area.device != device_) {
        // The area may still be selected on another device, which has to let go of it before
        // area.device is overwritten.
        if (area.IsSelected())
            area.device->SelectArea(nullptr);
        area.device = device_;
        if (!device_)
            area.selected = 0;
    }
    pane.style_.colorTable = style_.colorTable;
    // The virtual call carries the parent's buffering to the pane and on to the pane's own
    // children.
    pane.SetBuffered(area_.buffered);
}

void GraphicsWindow::RemoveChild(GraphicsPane &pane) {
    // Works on the pane's actual parent, whichever window the call is made on; a pane without a
    // parent is left untouched, so a second call does no harm.
    GraphicsWindow *parent = pane.parent_;
    if (!parent)
        return;
    // The first pane has no previous one, so the parent's head pointer moves on instead.
    if (pane.previous_)
        pane.previous_->next_ = pane.next_;
    else
        parent->firstChild_ = pane.next_;
    if (pane.next_)
        pane.next_->previous_ = pane.previous_;
    pane.next_ = pane.previous_ = nullptr;
    pane.parent_ = nullptr;
    // From here the pane's drawing calls do nothing until it is added again or given a device.
    pane.device_ = nullptr;
    pane.origin_ = {};
    pane.style_.Attach(nullptr);
    DrawingArea &area = pane.area_;
    // Deselects only if the device's current area is this one, so another surface's selection
    // survives. It has to come before area.device is cleared, which is the only way to reach that
    // device here.
    if (area.IsSelected() && area.device->CurrentArea() == &area)
        area.device->SelectArea(nullptr);
    area.device = nullptr;
    area.selected = 0;
}
