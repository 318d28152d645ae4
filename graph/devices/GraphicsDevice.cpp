/*
 * Ties a device to the styles and the area that draw through it, and supplies default answers for
 * the optional operations. Attached styles form a singly linked chain through their own next
 * field, so a style can be in one device's chain at a time. Selecting a style or an area first
 * records it as current and then pushes its attributes through the virtual setters.
 */
#include "graph/devices/GraphicsDevice.h"

#include "graph/area/DrawingArea.h"
#include "graph/style/DrawingStyle.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"

namespace {
const GeneralMessage AviNotSetText("AVI is not set for hardcopy device");
const GeneralMessage OutputFileFilter("Output file,*.plt");
} // namespace

GraphicsDevice::~GraphicsDevice() {
    // Styles can outlive the device. One that kept its device pointer would make a later
    // SelectStyle on another device call UnlinkStyle on a destroyed object.
    while (DrawingStyle *style = styles_) {
        styles_ = style->next;
        style->next = nullptr;
        style->device = nullptr;
        style->colorTable = 1;
        style->selected = 0;
    }
    if (currentArea_)
        currentArea_->selected = 0;
    currentStyle_ = nullptr;
    currentArea_ = nullptr;
}

const Message *const *GraphicsDevice::SubKeywords() { return nullptr; }

void GraphicsDevice::SelectSubKeyword(int) {}

String GraphicsDevice::FileFilter() { return String(OutputFileFilter.Text()); }

std::int32_t GraphicsDevice::ReservedQuery() { return 0; }

void GraphicsDevice::ReservedSet(std::int32_t) {}

double GraphicsDevice::AspectRatio() { return 1.0; }

std::int32_t GraphicsDevice::ReservedRectA(const DeviceRect &, std::int32_t) { return 0; }

bool GraphicsDevice::ReservedRectB(const DeviceRect &, std::int32_t) { return false; }

bool GraphicsDevice::ReservedRectC(const DeviceRect &, std::int32_t) { return false; }

void GraphicsDevice::AviOpen() { throw TVRExcept(AviNotSetText.Text()); }

void GraphicsDevice::AviClose() {}

void GraphicsDevice::LinkStyle(DrawingStyle &style) {
    style.next = styles_;
    styles_ = &style;
}

void GraphicsDevice::UnlinkStyle(DrawingStyle &style) {
    // Walking the links instead of the nodes lets the head be removed like any other entry: taking
    // B out of A, B, C makes A's next point to C. A style that is not in the chain only has its
    // next cleared.
    for (DrawingStyle **link = &styles_; *link; link = &(*link)->next)
        if (*link == &style) {
            *link = style.next;
            break;
        }
    style.next = nullptr;
}

DrawingStyle *GraphicsDevice::SelectStyle(DrawingStyle *style) {
    DrawingStyle *previous = currentStyle_;
    // Cleared before the new style is marked, so selecting the current style again still leaves it
    // selected.
    if (previous)
        previous->selected = 0;
    currentStyle_ = style;
    if (!style)
        return previous;
    if (style->device != this) {
        // The old chain must be left first, because LinkStyle overwrites the next field that the
        // old chain still runs through.
        if (style->device)
            style->device->UnlinkStyle(*style);
        LinkStyle(*style);
        style->device = this;
    }
    style->selected = 1;
    SetColor(style->color);
    SetBackground(style->background);
    SetLineWidth(style->lineWidth);
    SetDashPattern(style->lineStyle);
    // The one value that flows back: the style keeps the metrics of the font the device selected.
    style->metrics = SelectFont(style->font);
    SetTextAlign(style->verticalAlign, style->horizontalAlign);
    SetMode(style->mode);
    MoveTo(style->currentPoint);
    return previous;
}

void GraphicsDevice::SelectArea(DrawingArea *area) {
    if (currentArea_)
        currentArea_->selected = 0;
    // Set before any setter runs, because WindowDevice reads CurrentArea inside SetWindow and
    // SetBuffered to choose the window or the area's bitmap.
    currentArea_ = area;
    if (!area) {
        SetViewport(nullptr);
        SetWindow(nullptr);
        SetClipRect(nullptr);
        SetClipRegion(Region::Empty());
        SetBuffered(false);
        return;
    }
    area->selected = 1;
    area->device = this;
    SetWindow(area->window);
    SetClipRect(area->clip ? &*area->clip : nullptr);
    if (area->clip) {
        SetViewport(&*area->clip);
    } else {
        // An area without a clip gets the whole drawing area as its viewport, not null.
        const DeviceSize size = DrawingAreaSize();
        const DeviceRect whole{0, 0, size.width, size.height};
        SetViewport(&whole);
    }
    SetClipRegion(area->region);
    SetBuffered(area->buffered);
}
