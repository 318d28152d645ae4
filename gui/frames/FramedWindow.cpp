/*
 * Pairs a content window with a child frame around it and sends moving, sizing, showing and
 * stacking calls to the frame instead of the content. CreateInFrame fixes the order, frame first
 * and content inside it, while the virtual NewChildFrame lets each window class choose its frame
 * class. The two point at each other and the content deletes the frame, so both links are cut
 * before that delete. Without a frame the forwarded calls do nothing.
 */
#include "gui/frames/FramedWindow.h"

#include "gui/frames/ChildFrame.h"
#include "gui/menus/MenuHandler.h"
#include "gui/windows/WindowProcs.h"

FramedWindow::~FramedWindow() {
    // Qualified to hide the content itself, since Hide of this class goes to the frame.
    NativeWindow::Hide();
    if (frame_) {
        frame_->Hide();
        DropFocusDelegate(this);
        frame_->RemoveChild(*this);
        ChildFrame *frame = frame_;
        frame_ = nullptr;
        // The frame must forget the content before it is deleted: messages sent while its window
        // goes down would otherwise reach a content already in its destructor.
        frame->ForgetContent();
        delete frame;
    }
}

ChildFrame *FramedWindow::NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                                        std::uint32_t style) {
    return MakeFrame<ChildFrame>(parent, focusDelegate, title, style);
}

void FramedWindow::CreateInFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                                 const DeviceRect *rect) {
    frame_ = NewChildFrame(parent, focusDelegate, title, WindowStyle() & ~StyleErase);
    NativeWindow::Create(frame_, nullptr, frame_);
    NativeWindow::Show();
    if (rect)
        frame_->SetRect(*rect);
    else
        FitToFrame();
}

void FramedWindow::FitToFrame() {
    // There is nothing to fit to until the frame has a native window.
    if (!frame_ || !frame_->Hwnd())
        return;
    gdi::Rect client;
    Layer()->GetClientRect(frame_->Hwnd(), client);
    const DevicePoint from = frame_->Handle()->ClientToWindow({client.left, client.top});
    const DevicePoint to = frame_->Handle()->ClientToWindow({client.right, client.bottom});
    // Qualified because SetRect of this class would resize the frame instead of the content.
    NativeWindow::SetRect({from.x, from.y, to.x, to.y});
}

void FramedWindow::SetInnerTitle(const String &title) {
    if (frame_)
        frame_->SetTitle(title);
}

void FramedWindow::SetPosition(DevicePoint position) {
    if (frame_)
        frame_->SetPosition(position);
}

void FramedWindow::SetSize(DeviceSize size) {
    if (frame_)
        frame_->SetSize(size);
}

void FramedWindow::SetRect(const DeviceRect &rect) {
    if (frame_)
        frame_->SetRect(rect);
}

void FramedWindow::Hide() {
    if (frame_)
        frame_->Hide();
}

void FramedWindow::Show() {
    if (frame_)
        frame_->Show();
}

void FramedWindow::BringToTop() {
    if (frame_)
        frame_->BringToTop();
}

void FramedWindow::SendToBack() {
    if (frame_)
        frame_->SendToBack();
}

void FramedWindow::FirstHook() {
    if (frame_)
        frame_->FirstHook();
}

void FramedWindow::SecondHook() {
    if (frame_)
        frame_->SecondHook();
}

ChildFrame *FormWindow::NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                                      std::uint32_t style) {
    return MakeFrame<MdiChildFrame>(parent, focusDelegate, title, style);
}

MenuWindow::~MenuWindow() {
    // This runs before the base destructor takes the frame down, and the null keeps Handler() from
    // answering a deleted handler during that.
    delete handler_;
    handler_ = nullptr;
}

void MenuWindow::Create(Window *parent, NativeWindow *focusDelegate, const String &title,
                        const DeviceRect *rect) {
    // The handler must exist before the windows, because making an MDI child can activate it and
    // the frame's menu bar follows activation. The native menu is made only by Build, so Menu() is
    // still 0 at that point.
    handler_ = NewMenuHandler();
    CreateInFrame(parent, focusDelegate, title, rect);
    handler_->Build();
    handler_->SetOwner(this);
}

ChildFrame *MenuWindow::NewChildFrame(Window *parent, NativeWindow *focusDelegate, const String &title,
                                      std::uint32_t style) {
    return MakeFrame<MenuChildFrame>(parent, focusDelegate, title, style);
}

// The window owns what this returns and deletes it in its destructor.
MenuHandler *MenuWindow::NewMenuHandler() { return new MenuHandler; }
