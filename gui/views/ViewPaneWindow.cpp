/*
 * Gives the sub-windows of a view their native panes, and lets the mouse move the caption boundary
 * and draw a zoom rectangle. A paint on one pane redraws the whole view through GraphicsView.
 * Caption and plot pane each run a small state machine: a start captures the mouse, moves redraw
 * an exclusive-or line or band, and release, a second press or Escape ends it. The figure is
 * erased by drawing it again at the same coordinates, so those must not change between the two
 * calls.
 */
#include "gui/views/ViewPaneWindow.h"

#include "graph/style/LineStyle.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/subwindows/PlotWindow.h"
#include "graph/views/GraphicsView.h"
#include "graph/window3d/Window3D.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/PaintScope.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint32_t PaneStyle = 0x32;
constexpr std::uint8_t KindPane = 2;
constexpr std::int32_t DragLineWidth = 2;

bool IsEscape(const Event &event) { return event.type == EventKeyDown && event.value1 == 27; }

GraphicsPane *SurfaceOf(ViewWindow *window) { return window ? window->Surface() : nullptr; }

} // namespace

ViewPaneWindow::ViewPaneWindow(ViewWindow *window, GraphicsView *view)
    : NativeWindow(PaneStyle, KindPane), view_(view), window_(window) {}

// The sub-window is told that its surface goes, so that it keeps no pointer to a destroyed pane.
ViewPaneWindow::~ViewPaneWindow() {
    if (window_)
        window_->ForgetSurface(this);
}

void ViewPaneWindow::Create(Window *parent) {
    const DeviceRect empty{0, 0, 0, 0};
    NativeWindow::Create(parent, &empty, dynamic_cast<NativeWindow *>(parent));
    if (auto *peer = dynamic_cast<NativeHandle *>(Handle()))
        peer->deferrable = 1;
    Show();
}

// The whole view is drawn over all its panes, so the others need no paint of their own.
// Keys are the view window's.
std::int32_t ViewPaneWindow::OnMessage(Event event) {
    if (event.type == EventKeyDown)
        if (auto *parent = dynamic_cast<NativeWindow *>(ParentWindow()))
            return parent->OnMessage(event);
    if (event.type != EventPaint)
        return NativeWindow::OnMessage(event);
    PaintScope paint(Hwnd());
    for (Window *sibling = ParentWindow() ? ParentWindow()->FirstChild() : nullptr; sibling;
         sibling = sibling->NextSibling())
        if (sibling != this && sibling->Kind() == KindPane)
            if (auto *native = dynamic_cast<NativeWindow *>(sibling))
                native->Validate();
    if (view_ && view_->Redraw())
        Invalidate();
    return 0;
}

void ViewPaneWindow::SetPointer(int shape) {
    if (GuiManager *manager = GuiManager::Current())
        manager->SetPointerShape(shape);
}

void ViewPaneWindow::Capture(Window *window, bool on) {
    GuiManager *manager = GuiManager::Current();
    if (!manager)
        return;
    if (on) {
        manager->RefreshPointer();
        manager->PushCapture(window);
    } else {
        manager->PopCapture(window);
    }
}

void ViewPaneWindow::BeginXor(Window &window, std::int32_t lineWidth) {
    window.SetDrawMode(DrawingStyle::ModeXor);
    window.SetColorIndex(XorColor);
    window.SetDashPattern(LineStyle::Predefined(0));
    window.SetLineWidth(lineWidth);
}

// Only the draw mode is put back; colour, dash pattern and line width stay as BeginXor left them.
void ViewPaneWindow::EndXor(Window &window) { window.SetDrawMode(DrawingStyle::ModeCopy); }

CaptionPaneWindow::CaptionPaneWindow(CaptionWindow *window, GraphicsView *view)
    : ViewPaneWindow(window, view) {}

CaptionWindow &CaptionPaneWindow::Caption() const { return *static_cast<CaptionWindow *>(SubWindow()); }

// The boundary is the pane's right edge for a caption on the left, otherwise its left edge at x =
// 0. A pane 200 wide gives a tolerance of 10, so distances up to 9 count; below 120 wide the
// minimum of 5 holds.
bool CaptionPaneWindow::NearEdge(std::int32_t x) {
    const std::int32_t width = GetSize().width;
    const std::int32_t d = Caption().Left() ? x - width : x;
    return std::abs(d) < std::max(width / 20, 5);
}

// The capture brings moves beyond the pane here too; dragX_ must be set before the first line is
// drawn.
void CaptionPaneWindow::StartDrag(std::int32_t x) {
    Capture(this, true);
    SetPointer(PointerSizeWestEast);
    dragX_ = x;
    dragging_ = 1;
    DrawDragLine();
}

// Beyond the caption pane the line is drawn in the plot pane, where the boundary is being moved to.
void CaptionPaneWindow::DrawDragLine() {
    Window *target = this;
    DevicePoint from{dragX_, 0}, to{dragX_, GetSize().height};
    auto *plot = dynamic_cast<Window *>(SurfaceOf(ViewOf() ? ViewOf()->Plot() : nullptr));
    if ((dragX_ < 0 || dragX_ > GetSize().width) && plot) {
        from = plot->MapPoint(from, *this);
        to = plot->MapPoint(to, *this);
        target = plot;
    }
    BeginXor(*target, DragLineWidth);
    target->DrawLine(from, to);
    EndXor(*target);
}

// Cancels the drag: dragX_ is unchanged, so the last draw erases the line, and the caption keeps
// its width.
void CaptionPaneWindow::EndDrag() {
    dragging_ = 0;
    Capture(this, false);
    DrawDragLine();
}

std::int32_t CaptionPaneWindow::OnDragEvent(const Event &event) {
    switch (event.type) {
    case EventMouseMove:
        SetPointer(PointerSizeWestEast);
        DrawDragLine();
        dragX_ = event.value1;
        DrawDragLine();
        return 0;
    case EventButtonDown:
        EndDrag();
        return 0;
    case EventButtonUp: {
        // Erase while dragX_ still holds the place of the drawn line.
        DrawDragLine();
        Capture(this, false);
        SetPointer(PointerArrow);
        dragging_ = 0;
        dragX_ = event.value1;
        // The caption's new share is a whole percentage of both panes' width. With a left caption
        // 200 wide and a plot 600 wide, release at 250 gives 250 * 100 / 800 = 31; a right caption
        // released at -50 has 200 + 50 = 250 and the same share.
        const double caption = GetSize().width;
        GraphicsPane *plot = SurfaceOf(ViewOf() ? ViewOf()->Plot() : nullptr);
        const double total = caption + (plot ? plot->GetSize().width : 0);
        const double part = Caption().Left() ? dragX_ : caption - dragX_;
        if (total > 0)
            Caption().SetFontSize(int(part * 100 / total));
        return 0;
    }
    default:
        if (IsEscape(event)) {
            EndDrag();
            return 0;
        }
        return ViewPaneWindow::OnMessage(event);
    }
}

std::int32_t CaptionPaneWindow::OnMessage(Event event) {
    if (dragging_)
        return OnDragEvent(event);
    switch (event.type) {
    case EventMouseMove:
        if (NearEdge(event.value1))
            SetPointer(PointerSizeWestEast);
        return 0;
    case EventButtonDown:
        if (NearEdge(event.value1))
            StartDrag(event.value1);
        return 0;
    default:
        return ViewPaneWindow::OnMessage(event);
    }
}

// The zoom leaves its idle state only through this call; the next press inside the pane sets the
// first corner.
void PlotPaneWindow::StartZoom() {
    Capture(this, true);
    SetPointer(PointerCross);
    state_ = ZoomArmed;
}

// The corners are sorted, since the drag may go up or to the left: 100,80 to 40,120 gives the
// rectangle 40,80 to 100,120.
void PlotPaneWindow::DrawRubberBand() {
    const DeviceRect band{std::min(start_.x, current_.x), std::min(start_.y, current_.y),
                          std::max(start_.x, current_.x), std::max(start_.y, current_.y)};
    BeginXor(*this, 0);
    Rectangle(band);
    EndXor(*this);
}

// Releases the mouse without erasing; a caller with a band on screen draws it once more itself.
void PlotPaneWindow::Disarm() {
    Capture(this, false);
    state_ = ZoomIdle;
}

std::int32_t PlotPaneWindow::OnArmed(const Event &event) {
    const DevicePoint point{event.value1, event.value2};
    const bool inside = GetClientRect().Contains(point);
    switch (event.type) {
    case EventMouseMove:
        SetPointer(inside ? PointerCross : PointerNone);
        return 0;
    case EventButtonDown:
        if (!inside) {
            Disarm();
            return 0;
        }
        // The band starts with both corners on one point and is drawn at once, so the first move
        // has something to erase.
        start_ = current_ = point;
        DrawRubberBand();
        state_ = ZoomDragging;
        return 0;
    default:
        if (IsEscape(event)) {
            Disarm();
            return 0;
        }
        return ViewPaneWindow::OnMessage(event);
    }
}

std::int32_t PlotPaneWindow::OnDragging(const Event &event) {
    const DevicePoint point{event.value1, event.value2};
    switch (event.type) {
    case EventMouseMove:
        SetPointer(PointerCross);
        DrawRubberBand();
        current_ = point;
        DrawRubberBand();
        return 0;
    case EventButtonDown:
        Disarm();
        DrawRubberBand();
        return 0;
    case EventButtonUp: {
        // The band is erased with the old current_, before the release point replaces it.
        DrawRubberBand();
        Disarm();
        SetPointer(PointerArrow);
        current_ = point;
        // Only a Window3D is zoomed; with another plot the gesture ends without effect.
        if (auto *window = dynamic_cast<Window3D *>(ViewOf() ? ViewOf()->Plot() : nullptr))
            window->ZoomToRect({start_.x, start_.y, point.x, point.y});
        return 0;
    }
    default:
        if (IsEscape(event)) {
            Disarm();
            DrawRubberBand();
            return 0;
        }
        return ViewPaneWindow::OnMessage(event);
    }
}

std::int32_t PlotPaneWindow::OnMessage(Event event) {
    switch (state_) {
    case ZoomArmed:
        return OnArmed(event);
    case ZoomDragging:
        return OnDragging(event);
    default:
        return ViewPaneWindow::OnMessage(event);
    }
}
