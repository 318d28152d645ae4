#pragma once

#include "gui/windows/Event.h"
#include "gui/windows/WindowHandle.h"
#include "platform/ui/Desktop.h"

#include <vector>

class Window;
class BasicWindowManager;

// The manager's bookkeeping of native windows at its lowest level: it looks windows up, creates
// the frame, handles the frame's messages and keeps the flags, and translates nothing.
class WindowRegistry {
public:
    explicit WindowRegistry(BasicWindowManager &manager) : manager_(manager) {}
    virtual ~WindowRegistry() = default;
    WindowRegistry(const WindowRegistry &) = delete;
    WindowRegistry &operator=(const WindowRegistry &) = delete;

    // The object of a handle: the extra slot of an own-class window, the MDI client object, then
    // the client object's descendants.
    virtual Window *Lookup(ui::WindowId hwnd);
    virtual void SetDeferPaint(bool on) { deferPaint_ = on; }
    virtual bool IsDeferringPaint() const { return deferPaint_; }
    virtual void RecordLayout(bool on, bool oneShot);
    virtual WindowDescription EmptySpec() { return {}; }
    virtual ui::WindowId CreateFrame();
    virtual ui::LResult FrameMessage(ui::WindowId frame, std::uint32_t message, ui::WParam wParam,
                                     ui::LParam lParam);
    virtual void ApplyLayout() {}
    // The window whose procedure should get the event's message itself; none for the rest.
    virtual ui::WindowId EventWindow(const Event &event, Window *window);
    virtual bool Translate(Window &window, Event &event);
    virtual void AddDamage(Window *window, const DeviceRect &rect);

    // Top first.
    virtual const std::vector<Window *> &CaptureStack() const;

    BasicWindowManager &Manager() const { return manager_; }
    bool IsLayoutActive() const { return layoutActive_; }
    bool WasMinimised() const { return wasMinimised_; }
    void SetWasMinimised(bool on) { wasMinimised_ = on; }
    ui::MenuId PlaceholderMenu() const { return placeholderMenu_; }
    void SetPlaceholderMenu(ui::MenuId menu) { placeholderMenu_ = menu; }
    bool Started() const { return started_; }
    void SetStarted(bool started) { started_ = started; }

protected:
    bool layoutActive_ = false;
    bool oneShot_ = false;

private:
    BasicWindowManager &manager_;
    bool deferPaint_ = false;
    bool wasMinimised_ = false;
    ui::MenuId placeholderMenu_ = 0;
    bool started_ = false;
};

// The registry of the GUI manager: translation, the mouse-capture stack, the damage recorded while
// painting is deferred, and the proportional layout of the MDI children.
class PlainWindowRegistry : public WindowRegistry {
public:
    using WindowRegistry::WindowRegistry;

    void SetDeferPaint(bool on) override;
    void RecordLayout(bool on, bool oneShot) override;
    void ApplyLayout() override;
    bool Translate(Window &window, Event &event) override;
    void AddDamage(Window *window, const DeviceRect &rect) override;
    const std::vector<Window *> &CaptureStack() const override { return captures_; }

    void PushCapture(Window *window);
    void PopCapture(Window *window);
    // Drops every entry of a window going away (capture, damage, layout); the new top of the
    // capture stack keeps the capture, nothing is released.
    void Forget(Window *window);

private:
    struct Damage {
        Window *window;
        DeviceRect rect;
    };
    struct Share {
        Window *window;
        float left, top, right, bottom;
    };
    std::vector<Window *> captures_;
    std::vector<Damage> damage_;
    std::vector<Share> layout_;
};
