// The desktop's painting: update regions, paint and window contexts, frames, presenting.
#include "platform/ui/Desktop.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>
#include <utility>

namespace ui {

// Tracks what each window has to repaint, hands out contexts that draw into the top-level's
// backing image, and shows the results on the host. Invalidating enlarges a window's update area,
// which the message code turns into WM_PAINT; BeginPaint takes the area over and opens a context,
// and EndPaint releases it and presents what was touched. Contexts from BeginPaint, GetDC and
// GetWindowDC are owned by dcs_ and must be handed back. Frames and menu bars are drawn directly
// into the image by the desktop.
bool Desktop::InvalidateRect(WindowId window, const gdi::Rect *rect, bool erase) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    const gdi::Rect client = tree_.ClientRect(window);
    const gdi::Rect area = rect ? Intersection(*rect, client) : client;
    if (IsEmpty(area))
        return true;
    // One rectangle holds the whole update area, so two far corners such as {0,0,10,10} and
    // {50,50,60,60} grow it to {0,0,60,60}.
    record->update = Union(record->update, area);
    // A wish to erase sticks until the background is erased or the whole area is validated.
    record->erase = record->erase || erase;
    return true;
}

bool Desktop::ValidateRect(WindowId window, const gdi::Rect *rect) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    Region left(record->update);
    left.Subtract(rect ? *rect : tree_.ClientRect(window));
    // What is left is widened to its bounds. From {0,0,100,100}, validating {0,0,100,40} leaves
    // {0,40,100,100}, but a hole in the middle changes nothing.
    record->update = left.Empty() ? gdi::Rect{} : left.Bounds();
    if (left.Empty())
        record->erase = false;
    return true;
}

bool Desktop::GetUpdateRect(WindowId window, gdi::Rect *out, bool erase) {
    WindowRecord *record = Live(window);
    if (!record)
        return false;
    // Copied because the erase handler below may change the record. The update area itself is not
    // emptied here.
    const gdi::Rect update = record->update;
    if (out)
        *out = update;
    if (erase && record->erase && !IsEmpty(update)) {
        // Cleared before the message, so that a following BeginPaint does not erase again.
        record->erase = false;
        WindowDC dc(*this, window, fonts_, update);
        SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WParam>(static_cast<gdi::DeviceContext *>(&dc)),
                    0);
        Present(dc);
    }
    return !IsEmpty(update);
}

gdi::DeviceContext *Desktop::BeginPaint(WindowId window, PaintInfo &info) {
    info = {};
    WindowRecord *record = Live(window);
    if (!record)
        return nullptr;
    // Taking the area at the start means that whatever is invalidated during painting counts
    // towards the next WM_PAINT.
    info.paint = std::exchange(record->update, gdi::Rect{});
    const bool erase = std::exchange(record->erase, false);
    dcs_.push_back(std::make_unique<WindowDC>(*this, window, fonts_, info.paint));
    info.dc = dcs_.back().get();
    // The message goes out if an erase was due. A reply of 0 sets info.erase, which tells the
    // painter to fill the background itself.
    info.erase = erase && SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WParam>(info.dc), 0) == 0;
    return info.dc;
}

// The context alone identifies the entry; after a failed BeginPaint it is null and the result is
// false.
bool Desktop::EndPaint(WindowId, const PaintInfo &info) { return ReleaseDC(0, info.dc); }

bool Desktop::UpdateWindow(WindowId window) {
    const WindowRecord *record = Live(window);
    if (!record)
        return false;
    // Sent directly, ahead of whatever is queued. With an empty area, or a window that is not
    // drawn, there is nothing to send and the call still succeeds.
    if (!IsEmpty(record->update) && tree_.IsDrawn(window))
        SendMessage(window, WM_PAINT, 0, 0);
    return true;
}

gdi::DeviceContext *Desktop::GetDC(WindowId window) {
    if (!Live(window))
        return nullptr;
    dcs_.push_back(std::make_unique<WindowDC>(*this, window, fonts_));
    return dcs_.back().get();
}

gdi::DeviceContext *Desktop::GetWindowDC(WindowId window) {
    if (!Live(window))
        return nullptr;
    // No paint area is given, and the last argument asks for the outer window, frame included.
    dcs_.push_back(std::make_unique<WindowDC>(*this, window, fonts_, std::nullopt, true));
    return dcs_.back().get();
}

bool Desktop::ReleaseDC(WindowId, gdi::DeviceContext *dc) {
    auto found = std::find_if(dcs_.begin(), dcs_.end(), [&](const auto &own) { return own.get() == dc; });
    if (found == dcs_.end())
        return false;
    // Ownership moves out of the list first, because erasing the entry would destroy the context
    // that Present still has to read.
    std::unique_ptr<WindowDC> released = std::move(*found);
    dcs_.erase(found);
    Present(*released);
    return true;
}

const gdi::Bitmap *Desktop::BackingImage(WindowId topLevel) const {
    const WindowRecord *record = Live(topLevel);
    return record ? record->image.get() : nullptr;
}

HostWindow Desktop::HostOf(WindowId topLevel) const {
    const WindowRecord *record = Live(topLevel);
    return record ? record->host : 0;
}

Surface Desktop::SurfaceOf(WindowId window, bool outer) {
    const WindowRecord *top = tree_.Find(tree_.TopLevelOf(window));
    if (!top)
        return {};
    const WindowRecord *record = tree_.Find(window);
    gdi::Point origin = tree_.ImageOrigin(window);
    if (outer && record->parent) {
        const gdi::Point base = tree_.ImageOrigin(record->parent);
        // A window's rectangle is relative to its parent's client area: a parent origin of (10,
        // 30) and a corner at (5, 7) give (15, 37).
        origin = {base.x + record->rect.left, base.y + record->rect.top};
    }
    return {top->image.get(), origin, tree_.VisibleRegion(window, outer)};
}

void Desktop::DropTargets() {
    for (const auto &dc : dcs_)
        dc->DropTarget();
}

void Desktop::InvalidateTree(WindowId window) {
    for (WindowId id : tree_.Subtree(window)) {
        // Hidden windows are marked too, so they are painted once they are shown; frames are drawn
        // at once, for drawn windows.
        InvalidateRect(id, nullptr, true);
        if (tree_.IsDrawn(id))
            PaintFrame(id);
    }
}

// The area is in the top-level's image coordinates. The window named by except is skipped with
// everything below it.
void Desktop::InvalidateArea(WindowId topLevel, const gdi::Rect &area, WindowId except) {
    if (IsEmpty(area))
        return;
    for (WindowId id : tree_.Subtree(topLevel)) {
        if ((except && tree_.IsDescendant(id, except)) || !tree_.IsDrawn(id))
            continue;
        const gdi::Point origin = tree_.ImageOrigin(id);
        const gdi::Rect part = Intersection(area, Offset(tree_.ClientRect(id), origin));
        if (!IsEmpty(part)) {
            // Back to the window's own coordinates: area {0,0,100,100} over an origin of (20, 30)
            // covers {20,30,100,100} and becomes {0,0,80,70}.
            const gdi::Rect local = Offset(part, {-origin.x, -origin.y});
            InvalidateRect(id, &local, true);
        }
        // Checked apart from the client area, since the area may touch just the frame.
        if (!IsEmpty(Intersection(area, tree_.ImageArea(id))))
            PaintFrame(id);
    }
}

void Desktop::Present(WindowDC &dc) { PresentArea(tree_.TopLevelOf(dc.Window()), dc.TakeTouched()); }

void Desktop::PresentArea(WindowId topLevel, const gdi::Rect &area) {
    const WindowRecord *top = tree_.Find(topLevel);
    if (!top || !top->visible || top->show == ShowMinimised)
        return;
    // Clipped to the image, as contexts and expose events may report more than it holds.
    const gdi::Rect shown = Intersection(area, {0, 0, top->image->Width(), top->image->Height()});
    if (!IsEmpty(shown)) {
        host_->Present(top->host, *top->image, shown);
        CheckHost();
    }
}

void Desktop::PaintFrame(WindowId window) {
    const WindowRecord *record = tree_.Find(window);
    const gdi::Rect insets = record ? WindowTree::Insets(*record) : gdi::Rect{};
    if (IsEmpty({0, 0, insets.left + insets.right, insets.top + insets.bottom}))
        return;
    if (record->IsTopLevel()) {
        PaintMenuBar(*record);
        return;
    }
    const WindowRecord *top = tree_.Find(tree_.TopLevelOf(window));
    const gdi::Rect outer = Offset(record->rect, tree_.ImageOrigin(record->parent));
    const std::int32_t edge = insets.left;
    // With outer {10,10,210,110}, an edge of 3 and a top inset of 21, the caption is
    // {13,13,207,31}.
    const gdi::Rect caption{outer.left + edge, outer.top + edge, outer.right - edge, outer.top + insets.top};
    const gdi::Rect client = Offset(tree_.ClientRect(window), tree_.ImageOrigin(window));
    gdi::ImageDC dc(*top->image, fonts_);
    dc.SetBkMode(gdi::BkMode::Transparent);
    dc.SetTextColor(SysColor(COLOR_CAPTIONTEXT));
    // The client area is its owner's to paint.
    Region frame = tree_.VisibleRegion(window, true);
    frame.Subtract(client);
    // The clip is a single rectangle, so the whole frame is drawn once for each visible part.
    for (gdi::Rect part : frame.Rects()) {
        dc.SelectClipRect(&part);
        dc.FillRect(outer, {false, SysColor(COLOR_WINDOWFRAME)});
        // Filling one pixel further in leaves the first colour as a thin outline.
        dc.FillRect({outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1},
                    {false, SysColor(COLOR_ACTIVEBORDER)});
        // A top inset no larger than the edge means there is no caption to draw.
        if (insets.top > edge) {
            dc.FillRect(caption, {false, SysColor(COLOR_ACTIVECAPTION)});
            dc.TextOut({caption.left + 2, caption.top + 1}, record->title);
            PaintBoxes(dc, *record, {outer.left, outer.top});
        }
    }
    PresentArea(top->id, outer);
}

void Desktop::PaintMenuBar(const WindowRecord &top) {
    const gdi::Rect bar{0, 0, top.rect.right - top.rect.left, WindowTree::MenuBarHeight};
    gdi::ImageDC dc(*top.image, fonts_);
    dc.FillRect(bar, {false, SysColor(COLOR_MENU)});
    dc.SetBkMode(gdi::BkMode::Transparent);
    dc.SetTextColor(SysColor(COLOR_MENUTEXT));
    const int hot = MenuHot(top.id);
    for (const auto &[position, rect] : BarItems(top)) {
        const MenuItem &item = *ItemAt(top.menu, position);
        std::string label = item.text;
        // The mark for the access key is not shown: "&File" is drawn as "File".
        std::erase(label, '&');
        if (position == hot)
            dc.FillRect(rect, {false, SysColor(COLOR_HIGHLIGHT)});
        // Grey wins over the highlight, so a disabled item under the pointer still looks disabled.
        dc.SetTextColor(SysColor((item.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                                 : position == hot                        ? COLOR_HIGHLIGHTTEXT
                                                                          : COLOR_MENUTEXT));
        dc.TextOut({rect.left + 4, 3}, label);
    }
    PresentArea(top.id, bar);
}

} // namespace ui
