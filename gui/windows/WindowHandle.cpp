/*
 * Ties a window object to a native window: it routes messages, converts coordinates and gives the
 * drawing surface its view. Binding stores the object with the native window or puts a procedure
 * in front of the old one, then copies the native rectangle into the object. Messages not handled
 * here go on to the chained procedure or a system default. Unbinding cuts the link for the whole
 * subtree, after which messages are answered with 0 and rectangles come back empty. The last
 * method draws a metafile, or a notice in its place, into the window.
 */
#include "gui/windows/WindowHandle.h"

#include "graph/devices/GraphicsDevice.h"
#include "gui/managers/GuiManager.h"
#include "gui/windows/MetafilePicture.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/system/Environment.h"
#include "platform/sys/SysPath.h"
#include "platform/ui/LiveWindowSystem.h"
#include "platform/ui/MdiClient.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr const char *OwnClass = "TavrinClass";

// The devices' view of the handle, when the installed layer is this desktop's.
win::NativeWindow *ViewOf(ui::WindowId hwnd) {
    auto *live = dynamic_cast<ui::LiveWindowSystem *>(win::Installed());
    return live && &live->Layer() == Layer() ? live->View(hwnd) : nullptr;
}

} // namespace

// The window must already be linked to its parent. A parent without a native window gives 0, which
// makes Window::Create stop before making one.
void WindowHandle::Describe(WindowDescription &description) {
    description.className = String(OwnClass);
    Window *parent = window_.ParentWindow();
    description.parent = parent ? parent->Hwnd() : 0;
}

ui::LResult WindowHandle::HandleMessage(std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    return DefaultProc(message, wParam, lParam);
}

void WindowHandle::Bind(ui::WindowId hwnd) {
    ui::Desktop *desktop = Layer();
    hwnd_ = hwnd;
    raise_ = true;
    // A window of the program's own class carries the object's address in its user data, so its
    // procedure need not be replaced.
    if (IsOwnClassWindow(hwnd)) {
        desktop->SetUserData(hwnd, reinterpret_cast<std::uintptr_t>(&window_));
    } else if (desktop->GetWindowProc(hwnd) != ClientProc) {
        // Windows of other classes get WindowProc in front, and the old procedure is kept for
        // passing messages on. Keeping WindowProc itself as the chained one would make it call
        // itself without end.
        const ui::WindowProc old = desktop->SetWindowProc(hwnd, WindowProc);
        if (!chained_ && old != WindowProc)
            chained_ = old;
    }
    window_.SetObjectRect(GetRect());
    window_.Area().SetWindow(ViewOf(hwnd));
}

// The user data is cleared while hwnd_ is still known. The descendants are unbound too, because
// their native windows go when this one does; the native windows themselves are not destroyed
// here.
void WindowHandle::Unbind() {
    if (hwnd_ && IsOwnClassWindow(hwnd_))
        Layer()->SetUserData(hwnd_, 0);
    hwnd_ = 0;
    for (Window *child = window_.FirstChild(); child; child = child->NextSibling())
        if (child->Handle())
            child->Handle()->Unbind();
}

// The chained procedure comes first. Without one, a direct child of the MDI client needs the MDI
// default, since the ordinary one does not do the extra work of MDI children.
ui::LResult WindowHandle::PassOn(ui::WindowProc chained, ui::WindowId hwnd, std::uint32_t message,
                                 ui::WParam wParam, ui::LParam lParam) {
    if (chained)
        return chained(hwnd, message, wParam, lParam);
    ui::Desktop *desktop = Layer();
    if (desktop && MdiClientWindow() && desktop->Parent(hwnd) == MdiClientWindow())
        return ui::DefMdiChildProc(hwnd, message, wParam, lParam);
    return ui::DefWindowProc(hwnd, message, wParam, lParam);
}

ui::LResult WindowHandle::DefaultProc(std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    if (!hwnd_)
        return 0;
    ui::Desktop *desktop = Layer();
    switch (message) {
    case ui::WM_ERASEBKGND:
        // The message carries the device context in wParam. Answering 1 tells the sender the
        // background is done; a null context falls through to PassOn.
        if (auto *dc = reinterpret_cast<gdi::DeviceContext *>(wParam)) {
            gdi::Rect client;
            desktop->GetClientRect(hwnd_, client);
            dc->FillRect(client, {false, window_.Style().background});
            return 1;
        }
        break;
    case ui::WM_CTLCOLORLISTBOX:
    case ui::WM_CTLCOLORBTN:
    case ui::WM_CTLCOLORSTATIC: {
        GuiManager *manager = GuiManager::Current();
        // These messages reach the parent of the control, and lParam names the control. One the
        // registry does not know gets the default treatment.
        Window *control = manager ? manager->Registry()->Lookup(ui::WindowId(lParam)) : nullptr;
        if (!control)
            break;
        // The brush is the control's background colour; the layer's brushes are the colours.
        SetControlBrush(control->Style().background);
        if (auto *dc = reinterpret_cast<gdi::DeviceContext *>(wParam))
            dc->SetBkColor(control->Style().background);
        return ui::LResult(ControlBrush());
    }
    default:
        break;
    }
    return PassOn(chained_, hwnd_, message, wParam, lParam);
}

// Both rectangles are in screen coordinates, and the result is relative to the parent's outer
// corner: {130,90,330,190} in a parent at (100,50) gives {30,40,230,140}. Without a native window
// or desktop the result is empty.
DeviceRect WindowHandle::GetRect() const {
    ui::Desktop *desktop = Layer();
    gdi::Rect outer;
    if (!hwnd_ || !desktop || !desktop->GetWindowRect(hwnd_, outer))
        return {};
    // Starting from the window's own corner gives a window without a parent a rectangle at (0,0)
    // with its full size.
    gdi::Rect parent{outer.left, outer.top, outer.left, outer.top};
    if (const ui::WindowId up = desktop->Parent(hwnd_))
        desktop->GetWindowRect(up, parent);
    return {outer.left - parent.left, outer.top - parent.top, outer.right - parent.left,
            outer.bottom - parent.top};
}

// Adds the width of the frame and caption: with the outer corner at (100,50) and the client corner
// at (104,73), client (0,0) becomes (4,23). Without a native window the point comes back
// unchanged.
DevicePoint WindowHandle::ClientToWindow(DevicePoint point) const {
    ui::Desktop *desktop = Layer();
    gdi::Rect outer;
    gdi::Point corner{0, 0};
    if (!hwnd_ || !desktop->GetWindowRect(hwnd_, outer) || !desktop->ClientToScreen(hwnd_, corner))
        return point;
    return {point.x + corner.x - outer.left, point.y + corner.y - outer.top};
}

// Mapping (0,0) yields the offset to subtract, so with an offset of (4,23) the point (10,30)
// becomes (6,7).
DevicePoint WindowHandle::WindowToClient(DevicePoint point) const {
    const DevicePoint offset = ClientToWindow({0, 0});
    return {point.x - offset.x, point.y - offset.y};
}

// Looks the view up again for this window and its descendants, leaving the binding and the chained
// procedure as they are.
void WindowHandle::FollowWindow() {
    window_.Area().SetWindow(hwnd_ ? ViewOf(hwnd_) : nullptr);
    for (Window *child = window_.FirstChild(); child; child = child->NextSibling())
        if (child->Handle())
            child->Handle()->FollowWindow();
}

void WindowHandle::PlayMetafile(const String &name, bool frame) {
    DrawingStyle &style = window_.Style();
    GraphicsDevice *device = style.device;
    if (!device)
        return;
    // A name that exists as given is used directly; otherwise it is looked for under the home
    // directory.
    const String path = SysPathExists(name.Text()) ? name : HomeDirectory() + "/" + name;
    const std::optional<MetafilePicture> picture = MetafilePicture::Read(path.Text());
    const DeviceRect client = window_.GetClientRect();
    // The style is set before clearing, so the picture starts on white. These changes stay in the
    // window's style afterwards.
    style.background = device->DeviceColor(Color{255, 255, 255, 0}, style.colorTable);
    style.color = device->DeviceColor(Color{0, 0, 0, 0}, style.colorTable);
    style.lineWidth = 0;
    window_.ClearBackground();
    if (picture) {
        picture->Play(window_, client);
        // Black is set again for the frame, whatever colour the picture left.
        window_.SetColor(Color{0, 0, 0, 0});
        // The right and bottom edges lie just outside the client area, so a 200 by 100 area is
        // framed up to (199,99).
        if (frame)
            window_.Rectangle({client.left, client.top, client.right - 1, client.bottom - 1});
        return;
    }
    // A file missing, damaged or foreign.
    window_.Rectangle({client.left, client.top, client.right - 1, client.bottom - 1});
    style.verticalAlign = DrawingStyle::AlignTop;
    style.horizontalAlign = DrawingStyle::AlignMiddle;
    // At least 1, so that the three lines still move down when the metrics give no height.
    const std::int32_t line = std::max<std::int32_t>(style.metrics.lineHeight, 1);
    const std::int32_t x = (client.left + client.right) / 2;
    // Starts one and a half lines above the middle: in a height of 100 with lines of 10 the tops
    // are at 35, 45 and 55, which centres the block.
    std::int32_t y = (client.top + client.bottom) / 2 - line * 3 / 2;
    for (const String &text : {String("Enhanced Metafile"), name, String("Not Found")}) {
        window_.Text({x, y}, text);
        y += line;
    }
}
