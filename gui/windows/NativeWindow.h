#pragma once

#include "gui/windows/Window.h"
#include "gui/windows/WindowHandle.h"

class NativeWindow;

// Takes the place of OnMessage when a window has one.
using EventHandler = std::int32_t (*)(Event event, NativeWindow &window);

// A window that handles its native window's messages as events.
class NativeWindow : public Window {
public:
    NativeWindow(std::uint32_t style, std::uint8_t kind, EventHandler handler = nullptr);
    ~NativeWindow() override;

    // Makes the native window, takes the focusable and erase flags from the style and the system
    // window colours, and sends the created event.
    void Create(Window *parent, const DeviceRect *rect, NativeWindow *focusDelegate);

    WindowHandle *NewHandle() override;
    void Hide() override;
    void Show() override;
    void BringToTop() override;
    void SendToBack() override;
    std::int32_t HandleEvent(Event event) override;
    std::int32_t OnWindowEvent(Event event) override;
    std::int32_t OnMessage(Event event) override;
    void DrawLabel(DevicePoint point, const String &text, DrawingStyle *style = nullptr) override;
    virtual String Title();
    virtual void SetTitle(const String &title);
    virtual void Raise();
    // Answers the window object that had the focus before (none when there was none).
    virtual NativeWindow *SetFocus();

    void Invalidate();
    void Redraw();
    void Validate();
    bool IsFocusable() const;
    void SetFocusable(bool on);
    void SetErase(bool on);
    bool HasFocus() const;
    // This window becomes the window's focus delegate (nothing for none).
    void TakeFocusFor(NativeWindow *window);
    void DropFocusDelegate(NativeWindow *window);
    NativeWindow *FocusDelegate() const { return focusDelegate_; }
    EventHandler Handler() const { return handler_; }

protected:
    // The message gets the processing of the window the registry names for it; 0 without one.
    std::int32_t DefaultProcessing(const Event &event);

private:
    void Erase(const Event &event);
    void ActivateMdiChild();

    String title_;
    EventHandler handler_;
    NativeWindow *focusDelegate_ = nullptr;
};

// The peer of a native window: its flags, and the translation of its messages into events.
class NativeHandle : public WindowHandle {
public:
    explicit NativeHandle(NativeWindow &window);

    ui::LResult HandleMessage(std::uint32_t message, ui::WParam wParam, ui::LParam lParam) override;

    NativeWindow &Native() const { return native_; }
    std::uint8_t focusable = 0;
    std::uint8_t erase = 0;
    std::uint8_t deferrable = 0;

private:
    NativeWindow &native_;
};
