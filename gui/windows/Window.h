#pragma once

#include "graph/style/Color.h"
#include "graph/surface/GraphicsPane.h"
#include "gui/windows/Event.h"

#include <cstdint>

class WindowHandle;

// Window kinds.
inline constexpr std::uint8_t KindInnerWindow = 4;
inline constexpr std::uint8_t KindControl = 6;
inline constexpr std::uint8_t KindTextList = 7;
inline constexpr std::uint8_t KindConsole = 8;
inline constexpr std::uint8_t KindDialog = 10;
inline constexpr std::uint8_t KindMdiClient = 11;

// Style bits of a window.
inline constexpr std::uint32_t StyleVisible = 0x1;
inline constexpr std::uint32_t StyleClipSiblings = 0x4;
inline constexpr std::uint32_t StyleFocusable = 0x10;
inline constexpr std::uint32_t StyleErase = 0x20;
inline constexpr std::uint32_t StyleBorder = 0x100;
inline constexpr std::uint32_t StyleSizingFrame = 0x200;
inline constexpr std::uint32_t StyleNative80 = 0x400;
inline constexpr std::uint32_t StyleCaption = 0x800;
inline constexpr std::uint32_t StyleMaximiseBox = 0x1000;
inline constexpr std::uint32_t StyleSystemMenu = 0x2000;
inline constexpr std::uint32_t StyleMinimiseBox = 0x4000;

// An on-screen element: a node of the window tree, a drawing surface sharing its parent's device,
// and the owner of at most one native window (through its peer). Its position and size mirror
// the native outer rectangle, relative to the parent's outer rectangle.
class Window : public GraphicsPane {
public:
    Window(std::uint32_t style, std::uint8_t kind);
    ~Window() override;

    // Makes the native window under the parent; without a parent only the peer is made.
    void Create(Window *parent, const DeviceRect *rect);

    void SetPosition(DevicePoint position) override;
    void SetSize(DeviceSize size) override;
    void SetRect(const DeviceRect &rect) override;
    GraphicsWindow *Parent() override;
    virtual WindowHandle *NewHandle();
    virtual bool IsMinimised() { return false; }
    virtual void Hide();
    virtual void Show();
    virtual void BringToTop();
    virtual void SendToBack();
    virtual void FirstHook() {}
    virtual void SecondHook() {}
    virtual void Reserved46() {}
    virtual std::int32_t HandleEvent(Event event);
    virtual std::int32_t OnWindowEvent(Event event);
    virtual std::int32_t OnMessage(Event event);
    virtual void DrawLine(DevicePoint from, DevicePoint to, DrawingStyle *style = nullptr);
    virtual void DrawLabel(DevicePoint point, const String &text, DrawingStyle *style = nullptr);

    // The point of the other window's coordinates in this window's.
    DevicePoint MapPoint(DevicePoint point, Window &other);
    // The child object whose native window lies under the client point.
    Window *ChildAt(DevicePoint point);
    // Without a native window a window counts as visible.
    bool IsVisible();
    ui::WindowId Hwnd() const;
    WindowHandle *Handle() const { return handle_; }

    Window *ParentWindow() const { return parent_; }
    Window *FirstChild() const { return firstChild_; }
    Window *LastChild() const { return lastChild_; }
    Window *NextSibling() const { return next_; }
    Window *PreviousSibling() const { return previous_; }
    void RemoveChild(Window &child);

    std::uint8_t Kind() const { return kind_; }
    std::uint32_t WindowStyle() const { return style_; }
    std::uint32_t Number() const { return number_; }

    void SetColor(const Color &color);
    void SetBackground(const Color &color);
    void SetLineWidth(std::int32_t width);
    // 0 normal, 1 exclusive-or.
    void SetDrawMode(std::int32_t mode);
    // A device colour as it is, without mapping.
    void SetColorIndex(std::uint32_t index);
    void SetDashPattern(const LineStyle &pattern);

    // The object's own geometry, without touching the native window.
    void SetObjectPosition(DevicePoint position) { GraphicsPane::SetPosition(position); }
    void SetObjectSize(DeviceSize size) { GraphicsPane::SetSize(size); }
    void SetObjectRect(const DeviceRect &rect) { GraphicsPane::SetRect(rect); }

private:
    void LinkTo(Window &parent);
    // The native window's rectangle after a change the layer may not report.
    void PlaceNative(const DeviceRect &rect);

    Window *parent_ = nullptr;
    Window *firstChild_ = nullptr;
    Window *next_ = nullptr;
    Window *previous_ = nullptr;
    Window *lastChild_ = nullptr;
    std::uint8_t kind_;
    WindowHandle *handle_ = nullptr;
    std::uint32_t number_;
    std::uint32_t style_;
};
