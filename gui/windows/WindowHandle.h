#pragma once

#include "graph/area/DeviceGeometry.h"
#include "kernel/core/String.h"
#include "platform/ui/Desktop.h"

class Window;

// What a peer asks of the layer before its native window is made.
struct WindowDescription {
    // None: no native window is made.
    ui::WindowId parent = 0;
    String className;
    String title;
    std::uint32_t style = 0;
    std::uintptr_t menuOrId = 0;
    // None: the default procedure.
    ui::WindowProc proc = nullptr;
    // Set: the peer is bound to this window instead of making one.
    ui::WindowId existing = 0;
};

// The native peer of a window object: its handle (none while unbound) and the procedure its
// messages chain to.
class WindowHandle {
public:
    explicit WindowHandle(Window &window) : window_(window) {}
    virtual ~WindowHandle() = default;
    WindowHandle(const WindowHandle &) = delete;
    WindowHandle &operator=(const WindowHandle &) = delete;

    virtual void Reserved() {}
    virtual void Describe(WindowDescription &description);
    virtual ui::LResult HandleMessage(std::uint32_t message, ui::WParam wParam, ui::LParam lParam);

    void Bind(ui::WindowId hwnd);
    // Also every child's.
    void Unbind();
    ui::LResult DefaultProc(std::uint32_t message, ui::WParam wParam, ui::LParam lParam);
    // The outer rectangle relative to the parent's outer rectangle; all zero without a handle.
    DeviceRect GetRect() const;
    DevicePoint ClientToWindow(DevicePoint point) const;
    DevicePoint WindowToClient(DevicePoint point) const;
    // The drawing areas of the window and its children use their native windows.
    void FollowWindow();
    // The enhanced metafile under the name (else in the home directory) scaled into the client area,
    // framed when asked; the "Not Found" note for a file missing or damaged.
    void PlayMetafile(const String &name, bool frame);

    Window &Object() const { return window_; }
    ui::WindowId Hwnd() const { return hwnd_; }
    ui::WindowProc Chained() const { return chained_; }
    void SetChained(ui::WindowProc proc) { chained_ = proc; }
    bool RaiseFlag() const { return raise_; }

protected:
    // The chained procedure, else the MDI child's or the layer's default.
    static ui::LResult PassOn(ui::WindowProc chained, ui::WindowId hwnd, std::uint32_t message,
                              ui::WParam wParam, ui::LParam lParam);

private:
    Window &window_;
    ui::WindowId hwnd_ = 0;
    bool raise_ = false;
    ui::WindowProc chained_ = nullptr;
};
