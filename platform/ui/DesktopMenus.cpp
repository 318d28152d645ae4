// The desktop's menus and the menu bars of its top-levels.
#include "platform/ui/Desktop.h"

namespace ui {

// Keeps each menu as a list of items under a numeric id in menus_, where a popup item refers to
// another menu by its id. Menus are therefore built from the inside out: AppendMenu and SetSubMenu
// refuse a submenu that does not exist yet. Some calls address items by position within one menu,
// others by command id through FindItem, which also searches submenus. SetMenu ties a menu to a
// top-level, and changes that can show in a bar repaint it at once.
inline constexpr std::int32_t ErrorInvalidMenu = 1401;

MenuId Desktop::CreateMenu() {
    const MenuId menu = nextMenu_++;
    // Indexing inserts an empty list, so IsMenu holds for the new id before any item is added.
    menus_[menu];
    return menu;
}

bool Desktop::DestroyMenu(MenuId menu) {
    // An open level showing this menu ends menu mode before its items go away. The loop stops
    // there because ExitMenu may change the list being walked.
    for (const MenuLevel &level : menuLevels_)
        if (level.menu == menu) {
            ExitMenu();
            break;
        }
    const auto found = menus_.find(menu);
    if (found == menus_.end()) {
        lastError_ = ErrorInvalidMenu;
        return false;
    }
    // The items are moved out and the entry erased before the recursion, which itself erases from
    // menus_. A submenu that leads back to this menu then finds no entry, so the recursion ends.
    const std::vector<MenuItem> items = std::move(found->second);
    menus_.erase(found);
    for (const MenuItem &item : items)
        if (item.submenu)
            DestroyMenu(item.submenu);
    return true;
}

bool Desktop::IsMenu(MenuId menu) const { return menus_.contains(menu); }

bool Desktop::AppendMenu(MenuId menu, std::uint32_t flags, std::uintptr_t idOrSubmenu,
                         const std::string &text) {
    const auto found = menus_.find(menu);
    // With MF_POPUP the third argument is a menu id and must exist; otherwise it is a command id
    // and is stored unchecked.
    if (found == menus_.end() || ((flags & MF_POPUP) && !IsMenu(idOrSubmenu))) {
        lastError_ = ErrorInvalidMenu;
        return false;
    }
    const bool popup = flags & MF_POPUP;
    // A popup gets the all-ones id, the same value GetMenuItemId reports for it.
    found->second.push_back({flags, popup ? ~std::uintptr_t(0) : idOrSubmenu, popup ? idOrSubmenu : 0, text});
    return true;
}

bool Desktop::DeleteMenuItem(MenuId menu, std::uintptr_t id) {
    const auto found = menus_.find(menu);
    if (found == menus_.end()) {
        lastError_ = ErrorInvalidMenu;
        return false;
    }
    // Every plain item with this id goes, but submenus are not searched and popup items stay.
    // Finding no match still counts as success.
    std::erase_if(found->second, [id](const MenuItem &item) { return !item.submenu && item.id == id; });
    return true;
}

int Desktop::GetMenuItemCount(MenuId menu) const {
    const auto found = menus_.find(menu);
    return found == menus_.end() ? -1 : int(found->second.size());
}

// All ones stands both for a bad position and for an item that opens a submenu.
std::uintptr_t Desktop::GetMenuItemId(MenuId menu, int position) const {
    const auto found = menus_.find(menu);
    if (found == menus_.end() || position < 0 || position >= int(found->second.size()))
        return ~std::uintptr_t(0);
    const MenuItem &item = found->second[position];
    return item.submenu ? ~std::uintptr_t(0) : item.id;
}

MenuId Desktop::GetSubMenu(MenuId menu, int position) const {
    const auto found = menus_.find(menu);
    if (found == menus_.end() || position < 0 || position >= int(found->second.size()))
        return 0;
    return found->second[position].submenu;
}

std::string Desktop::GetMenuString(MenuId menu, int position) const {
    const auto found = menus_.find(menu);
    if (found == menus_.end() || position < 0 || position >= int(found->second.size()))
        return {};
    return found->second[position].text;
}

bool Desktop::SetMenu(WindowId window, MenuId menu) {
    WindowRecord *record = Live(window);
    if (!record || !record->IsTopLevel() || (menu && !IsMenu(menu))) {
        lastError_ = record ? ErrorInvalidMenu : ErrorInvalidWindow;
        return false;
    }
    // True when a bar appears or disappears: going from 0 to 5 changes the client area, while
    // going from 5 to 7 just needs a redraw.
    const bool barChanges = !record->menu != !menu;
    record->menu = menu;
    if (!barChanges)
        return DrawMenuBar(window);
    tree_.Touch();
    // The client area now starts elsewhere in the image, so open contexts must give up their old
    // targets before anything is painted.
    DropTargets();
    InvalidateTree(window);
    const gdi::Rect client = tree_.ClientRect(window);
    // Width goes in the low half and height in the high half: a 640 by 480 client gives
    // 0x01E00280.
    SendMessage(window, WM_SIZE, record->show == ShowMaximised ? SIZE_MAXIMIZED : SIZE_RESTORED,
                LParam(std::uint32_t(std::uint16_t(client.right)) |
                       (std::uint32_t(std::uint16_t(client.bottom)) << 16)));
    return true;
}

MenuId Desktop::GetMenu(WindowId window) const {
    const WindowRecord *record = Live(window);
    return record ? record->menu : 0;
}

bool Desktop::DrawMenuBar(WindowId window) {
    const WindowRecord *record = Live(window);
    if (!record || !record->IsTopLevel())
        return false;
    if (record->menu && tree_.IsDrawn(window))
        PaintMenuBar(*record);
    return true;
}

bool Desktop::RemoveMenu(MenuId menu, int position) {
    const auto found = menus_.find(menu);
    if (found == menus_.end() || position < 0 || position >= int(found->second.size())) {
        lastError_ = ErrorInvalidMenu;
        return false;
    }
    // A submenu of the removed item stays in menus_, and destroying this menu later no longer
    // reaches it.
    found->second.erase(found->second.begin() + position);
    return true;
}

// Searches depth first in item order, so the first match wins. The pointer leads into the menu's
// vector and must not be kept across an append or removal.
Desktop::MenuItem *Desktop::FindItem(MenuId menu, std::uintptr_t id) {
    const auto found = menus_.find(menu);
    if (found == menus_.end())
        return nullptr;
    for (MenuItem &item : found->second) {
        if (!(item.flags & MF_SEPARATOR) && item.id == id)
            return &item;
        if (item.submenu)
            if (MenuItem *inner = FindItem(item.submenu, id))
                return inner;
    }
    return nullptr;
}

bool Desktop::SetSubMenu(MenuId menu, std::uintptr_t id, MenuId submenu) {
    MenuItem *item = FindItem(menu, id);
    if (!item || (submenu && !IsMenu(submenu))) {
        lastError_ = ErrorInvalidMenu;
        return false;
    }
    item->submenu = submenu;
    // The item keeps its id, so FindItem can still reach it to replace or detach the submenu
    // later.
    item->flags = submenu ? item->flags | MF_POPUP : item->flags & ~MF_POPUP;
    return true;
}

int Desktop::CheckMenuItem(MenuId menu, std::uintptr_t id, bool checked) {
    MenuItem *item = FindItem(menu, id);
    if (!item)
        return -1;
    const int before = (item->flags & MF_CHECKED) ? 1 : 0;
    item->flags = checked ? item->flags | MF_CHECKED : item->flags & ~MF_CHECKED;
    return before;
}

// Returns the earlier state, 1 for disabled and 0 for enabled, or -1 if the item is not found.
int Desktop::EnableMenuItem(MenuId menu, std::uintptr_t id, bool enabled) {
    MenuItem *item = FindItem(menu, id);
    if (!item)
        return -1;
    const int before = (item->flags & (MF_GRAYED | MF_DISABLED)) ? 1 : 0;
    item->flags = enabled ? item->flags & ~(MF_GRAYED | MF_DISABLED) : item->flags | MF_GRAYED | MF_DISABLED;
    // Bars are repainted where this very menu is the bar; passing the id of a submenu repaints
    // none.
    for (const WindowId top : tree_.TopLevels())
        if (const WindowRecord *record = tree_.Find(top); record->menu == menu && tree_.IsDrawn(top))
            PaintMenuBar(*record);
    return before;
}

std::uint32_t Desktop::GetMenuState(MenuId menu, int position) const {
    const MenuItem *item = ItemAt(menu, position);
    return item ? item->flags : ~0u;
}

} // namespace ui
