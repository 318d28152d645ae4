#pragma once

#include "platform/ui/Desktop.h"
#include "platform/win/WindowSystem.h"

#include <map>
#include <memory>

namespace ui {

class LiveWindowSystem;

// The devices' view of one window of the layer, by its id: once the window is gone it answers
// empty rectangles and gives no context.
class WindowView : public win::NativeWindow {
public:
    WindowView(LiveWindowSystem &system, WindowId window) : system_(system), window_(window) {}

    WindowId Id() const { return window_; }
    gdi::Rect OuterRect() const override;
    gdi::Rect ClientRect() const override;
    win::NativeWindow *Parent() const override;
    bool IsFrame() const override;
    bool IsVisible() const override;
    gdi::DeviceContext *AcquireDC() override;
    bool ReleaseDC(gdi::DeviceContext *dc) override;

private:
    LiveWindowSystem &system_;
    WindowId window_;
};

// The window layer the program installs when a display is present: the devices' interface over
// a desktop of the layer.
class LiveWindowSystem : public win::WindowSystem, public win::EventQueue, public win::Cursor {
public:
    explicit LiveWindowSystem(ui::Desktop &desktop);

    ui::Desktop &Layer() { return desktop_; }
    // The view of a window (none for none); one per window, kept as long as the system.
    win::NativeWindow *View(WindowId window);
    // The program's main frame window, where the walks up the parents end.
    void SetFrame(WindowId frame) { frame_ = frame; }
    WindowId Frame() const { return frame_; }

    win::NativeWindow *Desktop() override { return &screen_; }
    win::EventQueue &Events() override { return *this; }
    win::Cursor &MouseCursor() override { return *this; }
    int MessageBox(const char *text, const char *caption, unsigned style) override;
    int PrintDialog(win::NativeWindow *owner) override;
    std::int32_t LastError() override { return desktop_.LastError(); }

    bool Peek(win::Event &event) override;
    bool Take(win::Event &event) override;
    void Dispatch(const win::Event &event) override;

    void Show() override;
    void Hide() override;
    void SetShape(win::CursorShape shape) override;
    void SetPos(gdi::Point point) override { desktop_.SetCursorPos(point); }
    gdi::Point GetPos() override { return desktop_.GetCursorPos(); }

private:
    // The screen: the desktop's rectangle, no parent, no context.
    class Screen : public win::NativeWindow {
    public:
        explicit Screen(ui::Desktop &desktop) : desktop_(desktop) {}
        gdi::Rect OuterRect() const override { return desktop_.DesktopRect(); }
        gdi::Rect ClientRect() const override;
        win::NativeWindow *Parent() const override { return nullptr; }
        bool IsFrame() const override { return false; }
        bool IsVisible() const override { return true; }
        gdi::DeviceContext *AcquireDC() override { return nullptr; }
        bool ReleaseDC(gdi::DeviceContext *) override { return false; }

    private:
        ui::Desktop &desktop_;
    };

    win::Event ToEvent(const Message &message);
    void ApplyCursor();

    ui::Desktop &desktop_;
    Screen screen_;
    std::map<WindowId, std::unique_ptr<WindowView>> views_;
    WindowId frame_ = 0;
    // The message taken last, which Dispatch delivers.
    Message taken_;
    std::uint64_t takenTag_ = 0;
    int displayCount_ = 0;
    int shape_ = 0;
};

} // namespace ui
