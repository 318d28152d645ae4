#pragma once

#include "gui/windows/NativeWindow.h"

class FramedWindow;

// The frame around a framed window's content: it hands the focus and the close request to the
// content and keeps the content fitted to its client area.
class ChildFrame : public NativeWindow {
public:
    ChildFrame(std::uint32_t style, FramedWindow *content);
    ~ChildFrame() override;

    WindowHandle *NewHandle() override;
    std::int32_t OnMessage(Event event) override;
    void SetTitle(const String &title) override;

    FramedWindow *Content() const { return content_; }
    void ForgetContent() { content_ = nullptr; }

protected:
    // The native style bits the peer describes.
    virtual std::uint32_t NativeStyle() const;

private:
    friend class ChildFrameHandle;
    FramedWindow *content_;
};

// A child frame that is an MDI child: with maximise and minimise boxes and a system menu.
class MdiChildFrame : public ChildFrame {
public:
    using ChildFrame::ChildFrame;

    bool IsMinimised() override;
    virtual void Minimise();

protected:
    std::uint32_t NativeStyle() const override;
};

// An MDI child frame whose content has a menu: the frame's menu bar follows its activation.
class MenuChildFrame : public MdiChildFrame {
public:
    using MdiChildFrame::MdiChildFrame;

    std::int32_t OnMessage(Event event) override;

private:
    void ShowMenus(bool active);
};
