/*
 * Connects a content window with the native frame around it. The frame passes focus, size changes
 * and close requests on to its content, keeps the native title in step with its own and translates
 * the toolkit's style bits into native ones. The MDI frame adds its title bar boxes and
 * minimising, and the menu frame exchanges the main window's menu as it becomes active or
 * inactive.
 */
#include "gui/frames/ChildFrame.h"

#include "gui/frames/FramedWindow.h"
#include "gui/menus/MenuHandler.h"
#include "gui/managers/GuiManager.h"
#include "gui/managers/ProgramRegistries.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/core/TVRExcept.h"

// The peer of a child frame: an own-class window with the frame's native style bits.
class ChildFrameHandle : public NativeHandle {
public:
    explicit ChildFrameHandle(ChildFrame &frame) : NativeHandle(frame), frame_(frame) {}

    void Describe(WindowDescription &description) override {
        WindowHandle::Describe(description);
        description.title = frame_.Title();
        description.style = frame_.NativeStyle();
    }

private:
    ChildFrame &frame_;
};

ChildFrame::ChildFrame(std::uint32_t style, FramedWindow *content)
    : NativeWindow(style, KindInnerWindow), content_(content) {}

ChildFrame::~ChildFrame() {
    // The content may outlive the frame and must not go on referring to it. For this call content_
    // has to be null or point to a window that still exists.
    if (content_)
        content_->ForgetFrame();
}

WindowHandle *ChildFrame::NewHandle() { return new ChildFrameHandle(*this); }

std::uint32_t ChildFrame::NativeStyle() const {
    const std::uint32_t style = WindowStyle();
    // The native caption bits include the border bit, so a frame with a caption has a border even
    // without StyleBorder.
    return ((style & StyleBorder) ? ui::WS_BORDER : 0) |
           ((style & StyleSizingFrame) ? ui::WS_THICKFRAME : 0) | ((style & StyleNative80) ? 0x80u : 0) |
           ((style & StyleCaption) ? ui::WS_CAPTION : 0);
}

void ChildFrame::SetTitle(const String &title) {
    NativeWindow::SetTitle(title);
    if (Hwnd())
        Layer()->SetTitle(Hwnd(), title.Text());
}

std::int32_t ChildFrame::OnMessage(Event event) {
    switch (event.type) {
    case EventFocusGained:
        // The frame keeps no focus while it has a content; without one the event is simply taken.
        if (content_)
            content_->SetFocus();
        return 0;
    case EventKeyDown:
    case EventKeyUp:
    case EventCharacter: {
        GuiManager *manager = GuiManager::Current();
        // Keys reach the native default procedure only when the registry finds a window for the
        // event; otherwise they end here with 0.
        if (manager && Handle() && manager->Registry()->EventWindow(event, this))
            return std::int32_t(Handle()->DefaultProc(event.message, event.wParam, event.lParam));
        return 0;
    }
    case EventResized:
        // The content is fitted first, then the base handles the same event.
        if (content_)
            content_->FitToFrame();
        return NativeWindow::OnMessage(event);
    case EventCloseRequest:
        // The content's answer becomes the frame's; without a content the answer is 1.
        return content_ ? content_->OnWindowEvent(event) : 1;
    default:
        return NativeWindow::OnMessage(event);
    }
}

bool MdiChildFrame::IsMinimised() {
    ui::Placement placement;
    // False without a native window or when its placement cannot be read.
    return Hwnd() && Layer()->GetPlacement(Hwnd(), placement) && placement.show == ui::ShowMinimised;
}

void MdiChildFrame::Minimise() {
    if (Hwnd())
        Layer()->ShowWindow(Hwnd(), ui::SW_MINIMIZE);
}

std::uint32_t MdiChildFrame::NativeStyle() const {
    const std::uint32_t style = WindowStyle();
    return ChildFrame::NativeStyle() | ((style & StyleMaximiseBox) ? ui::WS_MAXIMIZEBOX : 0) |
           ((style & StyleMinimiseBox) ? ui::WS_MINIMIZEBOX : 0) |
           ((style & StyleSystemMenu) ? ui::WS_SYSMENU : 0);
}

void MenuChildFrame::ShowMenus(bool active) {
    GuiManager *manager = GuiManager::Current();
    auto *registry = manager ? dynamic_cast<MenuWindowRegistry *>(manager->Registry()) : nullptr;
    ui::Desktop *desktop = Layer();
    if (!registry || !desktop)
        return;
    auto *content = dynamic_cast<MenuWindow *>(Content());
    // Stays null on deactivation, for a content that is not a MenuWindow and for one without a
    // handler. The placeholder menu is then shown, with no window list, and the registry has no
    // active handler.
    MenuHandler *handler = active && content ? content->Handler() : nullptr;
    const ui::MenuId bar = handler ? handler->Handle() : registry->PlaceholderMenu();
    // The submenu to which the MDI client appends the titles of its child windows.
    const ui::MenuId windowList = handler ? handler->Bar().SubmenuHandle(WindowListItem) : 0;
    registry->SetActiveMenuHandler(handler);
    // The message answers the menu it replaces, so 0 counts as failure.
    if (!desktop->SendMessage(MdiClientWindow(), ui::WM_MDISETMENU, bar, ui::LParam(windowList)))
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Guifm3");
    // A menu exchanged this way is not visible until the bar is redrawn.
    if (!desktop->DrawMenuBar(MainFrameWindow()))
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Guifm3");
}

std::int32_t MenuChildFrame::OnMessage(Event event) {
    switch (event.type) {
    case EventActivated:
        ShowMenus(true);
        return 0;
    case EventDeactivated:
        ShowMenus(false);
        return 0;
    case EventKeyDown:
        // The menu handler sees the key first, and a key it takes goes no further. Other keys
        // continue to the base, as do all keys when there is no handler.
        if (auto *content = dynamic_cast<MenuWindow *>(Content());
            content && content->Handler() && content->Handler()->HandleKey(event.value1))
            return 0;
        break;
    default:
        break;
    }
    return MdiChildFrame::OnMessage(event);
}
