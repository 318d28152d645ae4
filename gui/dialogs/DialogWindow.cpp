/*
 * Ties a native dialog to its window object and sizes it for the page's controls. The constructor
 * enters the object in a shared list and in the page's body, and the destructor takes it out
 * again, so lookups through the list meet existing dialogs only. Attach binds a native dialog that
 * was made beforehand, derives the template unit from the dialog font, turns the bounds of the
 * page's controls into a pixel size and leaves the unit in the body.
 */
#include "gui/dialogs/DialogWindow.h"

#include "graph/ScreenDevice.h"
#include "graph/surface/ProgramSurfaces.h"
#include "gui/dialogs/DialogClass.h"
#include "gui/dialogs/DialogPage.h"
#include "gui/managers/GuiManager.h"
#include "gui/managers/MdiGuiManager.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/controls/ControlBase.h"

#include <algorithm>

namespace {

constexpr std::uint32_t DialogStyle = StyleFocusable | StyleErase | 0x2;

// Red sits in the low byte, then green, then blue: 0x00C08040 gives red 0x40, green 0x80 and blue
// 0xC0.
Color FromSystem(int index) {
    const gdi::ColorRef ref = ui::SysColor(index);
    return {std::uint8_t(ref & 0xFF), std::uint8_t((ref >> 8) & 0xFF), std::uint8_t((ref >> 16) & 0xFF), 0};
}

// Centred on the frame, then pushed left or up to the desktop's edges, never below 0.
DevicePoint Centre(std::int32_t width, std::int32_t height) {
    ui::Desktop *desktop = Layer();
    gdi::Rect frame;
    if (!desktop->GetWindowRect(ui::WindowId(MainFrameWindow()), frame))
        frame = desktop->DesktopRect();
    const gdi::Rect screen = desktop->DesktopRect();
    std::int32_t x = (frame.left + frame.right) / 2 - width / 2;
    std::int32_t y = (frame.top + frame.bottom) / 2 - height / 2;
    // On a desktop 1024 wide, a dialog 300 wide at x = 900 moves to 724. One 1200 wide would land
    // at -176, which the last line raises to 0, so its left edge stays in view.
    if (x + width > screen.right)
        x = screen.right - width;
    if (y + height > screen.bottom)
        y = screen.bottom - height;
    return {std::max(x, 0), std::max(y, 0)};
}

} // namespace

std::vector<DialogWindow *> &OpenDialogList() {
    // Built on the first call and returned by reference, so constructor, destructor and lookups
    // work on the same list.
    static std::vector<DialogWindow *> list;
    return list;
}

Window *FindDialogDescendant(ui::WindowId hwnd) {
    for (DialogWindow *dialog : OpenDialogList())
        if (Window *found = FindChildWindow(dialog, hwnd))
            return found;
    return nullptr;
}

DialogWindow::DialogWindow(DialogPage &page) : NativeWindow(DialogStyle, KindDialog), page_(page) {
    OpenDialogList().push_back(this);
    page_.Body().window = this;
}

DialogWindow::~DialogWindow() {
    std::vector<DialogWindow *> &list = OpenDialogList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The body may already name another window of the same page; that pointer has to stay. The
    // page must outlive this object, as it is still read here.
    if (page_.Body().window == this)
        page_.Body().window = nullptr;
}

WindowHandle *DialogWindow::NewHandle() { return new DialogPeer(*this); }

void DialogWindow::SetTitle(const String &title) {
    NativeWindow::SetTitle(title);
    if (Hwnd())
        ui::SetWindowText(*Layer(), Hwnd(), title.Text());
}

void DialogWindow::Attach(::Window *owner, const String &title, ui::WindowId hwnd) {
    Window::Create(nullptr, nullptr);
    if (ScreenDevice *screen = ScreenWindow())
        screen->AddChild(*this);
    auto *peer = static_cast<NativeHandle *>(Handle());
    peer->SetChained(ui::DefDlgProc);
    peer->Bind(hwnd);
    SetObjectRect(peer->GetRect());
    peer->erase = (WindowStyle() & StyleErase) != 0;
    peer->focusable = (WindowStyle() & StyleFocusable) != 0;
    // A null owner, or one that is not a NativeWindow, gives a null cast and is passed over.
    if (auto *delegate = dynamic_cast<NativeWindow *>(owner))
        delegate->TakeFocusFor(this);
    SetBackground(FromSystem(ui::COLOR_BTNFACE));
    SetColor(GuiManager::WindowTextColor());
    Event created;
    created.type = EventCreated;
    OnWindowEvent(created);
    SetTitle(title);

    DialogBody &body = page_.Body();
    body.unit = TemplateUnit::FromFont(MdiGuiManager::DialogFontMetrics());
    const DeviceRect bounds = page_.ControlBounds();
    // The 20 is a margin of ten units on each side. Controls spanning 200 units at a scale of 7
    // need (200 + 20) * 7 / 10 = 154 pixels; the origin set below puts half of the margin before
    // the first control.
    std::int32_t width = (bounds.right - bounds.left + 20) * body.unit.scaleX / 10;
    std::int32_t height = (bounds.bottom - bounds.top + 20) * body.unit.scaleY / 10;
    body.unit.originX = bounds.left - 10;
    body.unit.originY = bounds.top - 10;
    gdi::Rect outer;
    gdi::Rect client;
    Layer()->GetWindowRect(hwnd, outer);
    Layer()->GetClientRect(hwnd, client);
    // So far the size covers the client area only. The difference between the outer and client
    // rectangles adds borders and caption: 306 against 300 adds 6.
    width += (outer.right - outer.left) - (client.right - client.left);
    height += (outer.bottom - outer.top) - (client.bottom - client.top);
    // Pixels taken from units as they stand.
    const DevicePoint offset = peer->ClientToWindow({0, 0});
    body.unit.originX -= offset.x;
    body.unit.originY -= offset.y;
    const DevicePoint corner = Centre(width, height);
    SetRect({corner.x, corner.y, corner.x + width, corner.y + height});
    SetFont(GuiManager::SystemFont());
}

void DialogPeer::Describe(WindowDescription &description) {
    // The base fills the description first, so that the dialog's own values set after it stand.
    NativeHandle::Describe(description);
    description.className = DialogClassName();
    description.title = Native().Title();
    description.proc = ui::DefDlgProc;
}

ui::LResult DialogPeer::HandleMessage(std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    // In these messages a nonzero lParam is the handle of the control that sent them. With 0, as
    // from a menu or the window's own scroll bar, the usual handling applies.
    if ((message == ui::WM_COMMAND || message == ui::WM_HSCROLL || message == ui::WM_VSCROLL) && lParam)
        return DefaultProc(message, wParam, lParam);
    return NativeHandle::HandleMessage(message, wParam, lParam);
}
