/*
 * Adds a popup with Cascade and Tile to the bar and passes their commands to the MDI client window
 * as messages.
 */
#include "gui/menus/WindowMenu.h"

#include "gui/windows/WindowProcs.h"
#include "kernel/app/AppWindows.h"
#include "kernel/core/TVRExcept.h"
#include "platform/ui/MdiClient.h"

void WindowMenu::Build() {
    AddItem(0, WindowListItem, String("~Window"));
    AddItem(WindowListItem, CascadeItem, String("~Cascade"));
    AddItem(WindowListItem, TileItem, String("~Tile"));
}

bool WindowMenu::OnCommand(std::int32_t id) {
    if (id != CascadeItem && id != TileItem)
        return false;
    ui::Desktop *desktop = Layer();
    const auto client = ui::WindowId(MdiClientWindow());
    // The command still counts as handled here, but no message is sent, so a zero reply below can
    // be treated as an error.
    if (!desktop || desktop->Children(client).empty())
        return true;
    const ui::LResult done = id == CascadeItem ? desktop->SendMessage(client, ui::WM_MDICASCADE, 0, 0)
                                               : desktop->SendMessage(client, ui::WM_MDITILE, 1, 0);
    if (!done)
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Menu");
    return true;
}
