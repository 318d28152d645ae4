#pragma once

#include "gui/windows/NativeWindow.h"

class ChildFrame;
class MenuHandler;

// A content window inside a child frame of its own: moved, shown and ordered through the frame.
class FramedWindow : public NativeWindow {
public:
    using NativeWindow::NativeWindow;
    ~FramedWindow() override;

    // Makes the child frame under the parent and the content inside it; with a rectangle the frame
    // takes it, else the content fits the frame at once.
    void CreateInFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                       const DeviceRect *rect);

    void SetPosition(DevicePoint position) override;
    void SetSize(DeviceSize size) override;
    void SetRect(const DeviceRect &rect) override;
    void Hide() override;
    void Show() override;
    void BringToTop() override;
    void SendToBack() override;
    void FirstHook() override;
    void SecondHook() override;
    virtual ChildFrame *NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                                      std::uint32_t style);

    // The content takes the child frame's client area.
    void FitToFrame();
    void SetInnerTitle(const String &title);
    ChildFrame *Frame() const { return frame_; }
    void ForgetFrame() { frame_ = nullptr; }

protected:
    // A child frame of the class around this content, titled before it is made.
    template <class Frame>
    ChildFrame *MakeFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                          std::uint32_t style) {
        auto *frame = new Frame(style, this);
        frame->SetTitle(title);
        frame->Create(parent, nullptr, focusDelegate);
        return frame;
    }

private:
    ChildFrame *frame_ = nullptr;
};

// A framed window whose frame is an MDI child.
class FormWindow : public FramedWindow {
public:
    using FramedWindow::FramedWindow;

    ChildFrame *NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                              std::uint32_t style) override;
};

// A form window with a menu of its own, shown in the frame's menu bar while its MDI child is active.
class MenuWindow : public FormWindow {
public:
    using FormWindow::FormWindow;
    ~MenuWindow() override;

    // Makes the menu handler, the windows, then the handler's menu, owned by this window.
    void Create(Window *parent, NativeWindow *focusDelegate, const String &title, const DeviceRect *rect);
    ChildFrame *NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                              std::uint32_t style) override;
    virtual MenuHandler *NewMenuHandler();

    MenuHandler *Handler() const { return handler_; }

private:
    MenuHandler *handler_ = nullptr;
};
