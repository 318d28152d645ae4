#pragma once

#include "gui/windows/NativeWindow.h"

class CaptionWindow;
class GraphicsView;
class View;
class ViewWindow;

// The native window a view's sub-window (caption, title or plot window) draws on inside the view
// window. Painting any pane redraws the whole view. It belongs to its sub-window.
class ViewPaneWindow : public NativeWindow {
public:
    ViewPaneWindow(ViewWindow *window, GraphicsView *view);
    ~ViewPaneWindow() override;

    // A native child of the parent, with an empty rectangle, shown.
    void Create(Window *parent);
    std::int32_t OnMessage(Event event) override;

    ViewWindow *SubWindow() const { return window_; }
    GraphicsView *ViewOf() const { return view_; }

protected:
    // The pointer shapes of the pointer device.
    enum Pointer { PointerArrow = 0, PointerCross = 1, PointerNone = 6, PointerSizeWestEast = 7 };
    static constexpr std::uint32_t XorColor = 0xF0F0F0F0;

    static void SetPointer(int shape);
    static void Capture(Window *window, bool on);
    // Exclusive-or drawing in the colour that shows on any background; drawn twice, gone.
    static void BeginXor(Window &window, std::int32_t lineWidth);
    static void EndXor(Window &window);

private:
    GraphicsView *view_;
    ViewWindow *window_;
};

// The caption's pane: its boundary with the plot area can be dragged to set the caption's width.
class CaptionPaneWindow : public ViewPaneWindow {
public:
    CaptionPaneWindow(CaptionWindow *window, GraphicsView *view);

    std::int32_t OnMessage(Event event) override;
    bool NearEdge(std::int32_t x);
    void StartDrag(std::int32_t x);
    void DrawDragLine();
    bool Dragging() const { return dragging_ != 0; }

private:
    std::int32_t OnDragEvent(const Event &event);
    void EndDrag();
    CaptionWindow &Caption() const;

    std::uint8_t dragging_ = 0;
    std::int32_t dragX_ = 0;
};

// The plot window's pane: a rubber band drawn with the mouse zooms the view to it.
class PlotPaneWindow : public ViewPaneWindow {
public:
    enum ZoomState : std::int32_t { ZoomIdle = 0, ZoomArmed = 1, ZoomDragging = 2 };

    using ViewPaneWindow::ViewPaneWindow;

    std::int32_t OnMessage(Event event) override;
    void StartZoom();
    void DrawRubberBand();
    std::int32_t State() const { return state_; }

private:
    std::int32_t OnArmed(const Event &event);
    std::int32_t OnDragging(const Event &event);
    void Disarm();

    std::int32_t state_ = ZoomIdle;
    DevicePoint start_;
    DevicePoint current_;
};
