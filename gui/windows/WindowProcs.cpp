/*
 * Takes native window messages to the program's window objects. Both window procedures look the
 * handle up in the GUI manager's registry. A known window goes through Route, which first brings
 * the object's size or position in line with the native window and then lets its peer handle the
 * message; an unknown one gets a default procedure. The other functions find an object from a
 * handle, through the window's extra slot or by walking the window tree.
 */
#include "gui/windows/WindowProcs.h"

#include "gui/managers/GuiManager.h"
#include "gui/windows/Window.h"
#include "gui/windows/WindowHandle.h"
#include "kernel/app/AppWindows.h"
#include "platform/ui/MdiClient.h"

#include <strings.h>

namespace {

ui::WindowProc &SystemClient() {
    static ui::WindowProc proc = nullptr;
    return proc;
}

// Null also while there is no manager or registry, which sends the message on to the defaults.
Window *Known(ui::WindowId hwnd) {
    GuiManager *manager = GuiManager::Current();
    return manager && manager->Registry() ? manager->Registry()->Lookup(hwnd) : nullptr;
}

} // namespace

// The object follows its native window's geometry, then its peer handles the message.
static ui::LResult Route(Window &window, std::uint32_t message, ui::WParam wParam, ui::LParam lParam);

ui::WindowProc SystemClientProc() { return SystemClient(); }
void SetSystemClientProc(ui::WindowProc proc) { SystemClient() = proc; }

Window *WindowFromHandle(ui::WindowId hwnd) {
    // The class test must come before the slot is read: another class may keep anything there, and
    // the cast would turn it into a wild pointer.
    if (!hwnd || !IsOwnClassWindow(hwnd))
        return nullptr;
    return reinterpret_cast<Window *>(Layer()->UserData(hwnd));
}

bool IsOwnClassWindow(ui::WindowId hwnd) {
    ui::Desktop *desktop = Layer();
    if (!desktop || !hwnd)
        return false;
    const std::string name = desktop->ClassName(hwnd);
    // "TAVRINCLASS2" passes, "Tavrin" does not.
    return name.size() >= 11 && strncasecmp(name.c_str(), "TavrinClass", 11) == 0;
}

Window *FindChildWindow(Window *window, ui::WindowId hwnd) {
    if (!window || !hwnd)
        return nullptr;
    if (window->Hwnd() == hwnd)
        return window;
    for (Window *child = window->FirstChild(); child; child = child->NextSibling())
        if (Window *found = FindChildWindow(child, hwnd))
            return found;
    return nullptr;
}

ui::LResult WindowProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    Window *window = Known(hwnd);
    if (!window) {
        ui::Desktop *desktop = Layer();
        // An MDI child needs its own default procedure in place of the ordinary one. The client is
        // tested for 0 first, since a parent of 0 would otherwise match a client that is not set.
        if (desktop && MdiClientWindow() && desktop->Parent(hwnd) == MdiClientWindow())
            return ui::DefMdiChildProc(hwnd, message, wParam, lParam);
        return ui::DefWindowProc(hwnd, message, wParam, lParam);
    }
    return Route(*window, message, wParam, lParam);
}

static ui::LResult Route(Window &window, std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    if (message == ui::WM_SIZE || message == ui::WM_MOVE) {
        // Edges 10, 20, 110, 70 give the size 100 by 50 and the position 10, 20; the position is
        // passed on only to an object that has a parent window.
        const DeviceRect rect = window.Handle()->GetRect();
        if (message == ui::WM_SIZE)
            window.SetObjectSize({rect.right - rect.left, rect.bottom - rect.top});
        else if (window.ParentWindow())
            window.SetObjectPosition({rect.left, rect.top});
        window.Handle()->FollowWindow();
    }
    return window.Handle()->HandleMessage(message, wParam, lParam);
}

ui::LResult ClientProc(ui::WindowId hwnd, std::uint32_t message, ui::WParam wParam, ui::LParam lParam) {
    // Cleared before the message is routed, so that no later comparison is made with a dead
    // handle.
    if (message == ui::WM_DESTROY && MdiClientWindow() == hwnd)
        SetMdiClientWindow(0);
    if (Window *client = Known(hwnd))
        return Route(*client, message, wParam, lParam);
    return SystemClient() ? SystemClient()(hwnd, message, wParam, lParam)
                          : ui::MdiClientProc(hwnd, message, wParam, lParam);
}
