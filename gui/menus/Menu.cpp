/*
 * Keeps a tree of menu items in memory and mirrors it in native menus. Items own their submenus,
 * so lookups recurse through them, and Insert is where a submenu and its native popup are made and
 * hung on the parent's entry. When there is no desktop layer the native steps are skipped and the
 * tree works alone. A native call that fails ends in a WinExcept thrown by Fail.
 */
#include "gui/menus/Menu.h"

#include "gui/windows/Labels.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/console/KeyCodeText.h"
#include "kernel/core/TVRExcept.h"

namespace {

[[noreturn]] void Fail(int line) {
    // With no desktop there is no last error to ask for, so the exception carries 0.
    ui::Desktop *desktop = Layer();
    throw WinExcept(desktop ? desktop->LastError() : 0, line, "gui/Menu");
}

} // namespace

// The accelerator is worked out once from the text given here; changing the text member later does
// not update it.
MenuItem::MenuItem(std::int32_t id, const String &text, std::int32_t key, std::uint32_t state)
    : id(id), state(state), text(text), accelerator(AcceleratorKey(text)), key(key) {}

MenuItem::~MenuItem() = default;

Menu::Menu(bool bar) {
    if (ui::Desktop *desktop = Layer()) {
        handle_ = bar ? desktop->CreateMenu() : desktop->CreatePopupMenu();
        if (!handle_)
            Fail(__LINE__);
    }
}

// The native menu goes first with its native submenus; the submenus' objects then find theirs gone.
Menu::~Menu() {
    // This body runs before items_ is destroyed, which is what makes the parent's native menu go
    // first.
    if (ui::Desktop *desktop = Layer(); desktop && handle_ && desktop->IsMenu(handle_))
        desktop->DestroyMenu(handle_);
}

MenuItem *Menu::Find(std::int32_t id) {
    for (const auto &item : items_) {
        // Separators are passed over even when their id matches, so Find(0) does not return one.
        if (!(item->state & ItemSeparator) && item->id == id)
            return item.get();
        if (item->submenu)
            if (MenuItem *found = item->submenu->Find(id))
                return found;
    }
    return nullptr;
}

MenuItem *Menu::FindByKey(std::int32_t key) {
    for (const auto &item : items_) {
        // Items without a key hold 0, so a search for 0 must not match them.
        if (key && item->key == key)
            return item.get();
        if (item->submenu)
            if (MenuItem *found = item->submenu->FindByKey(key))
                return found;
    }
    return nullptr;
}

// Only submenus are compared, so the handle of the menu the search starts from gives null.
MenuItem *Menu::FindByNative(ui::MenuId native) {
    for (const auto &item : items_)
        if (item->submenu) {
            if (item->submenu->Handle() == native)
                return item.get();
            if (MenuItem *found = item->submenu->FindByNative(native))
                return found;
        }
    return nullptr;
}

ui::MenuId Menu::SubmenuHandle(std::int32_t id) {
    MenuItem *item = Find(id);
    return item && item->submenu ? item->submenu->Handle() : 0;
}

MenuItem &Menu::Insert(std::int32_t parentId, std::unique_ptr<MenuItem> item) {
    Menu *menu = this;
    if (parentId != 0) {
        MenuItem *parent = Find(parentId);
        if (!parent)
            throw TVRExcept(String("Menu item ") + IntToString(parentId) + " not found");
        if (!parent->submenu) {
            parent->submenu = std::make_unique<Menu>(false);
            ui::Desktop *desktop = Layer();
            // Find may have gone down several levels, so the popup is attached to the menu that
            // holds the parent item, not to this one.
            if (desktop && parent->parent->Handle() &&
                !desktop->SetSubMenu(parent->parent->Handle(), std::uintptr_t(parentId), parent->submenu->Handle()))
                Fail(__LINE__);
        }
        menu = parent->submenu.get();
    }
    // SyncState and later submenu attachments reach the right native menu through this pointer.
    item->parent = menu;
    menu->items_.push_back(std::move(item));
    menu->AppendNative(*menu->items_.back());
    return *menu->items_.back();
}

void Menu::AppendNative(const MenuItem &item) {
    ui::Desktop *desktop = Layer();
    if (!desktop || !handle_)
        return;
    std::uint32_t flags = ui::MF_STRING;
    String text;
    if (item.state & ItemSeparator) {
        flags = ui::MF_SEPARATOR;
    } else {
        flags |= ((item.state & ItemDisabled) ? ui::MF_DISABLED : 0) | ((item.state & ItemChecked) ? ui::MF_CHECKED : 0);
        text = TildeToAmpersand(item.text);
        // The key's name follows the caption after a tab; key 0 leaves the caption alone.
        if (item.key)
            text.Append("\t").Append(KeyCodeText(item.key));
    }
    if (!desktop->AppendMenu(handle_, flags, std::uintptr_t(item.id), text.Text()))
        Fail(__LINE__);
}

void Menu::RemoveAt(std::size_t position) {
    if (position >= items_.size())
        return;
    // One index serves both lists because items are appended to both in the same order. The native
    // entry goes first, so a failure leaves the item in the tree.
    if (ui::Desktop *desktop = Layer(); desktop && handle_ && !desktop->RemoveMenu(handle_, int(position)))
        Fail(__LINE__);
    items_.erase(items_.begin() + std::ptrdiff_t(position));
}

void Menu::SyncState(const MenuItem &item) {
    ui::Desktop *desktop = Layer();
    if (!desktop || !handle_)
        return;
    // Only -1 counts as failure, so a result of 0 passes.
    if (desktop->CheckMenuItem(handle_, std::uintptr_t(item.id), item.state & ItemChecked) == -1 ||
        desktop->EnableMenuItem(handle_, std::uintptr_t(item.id), !(item.state & ItemDisabled)) == -1)
        Fail(__LINE__);
}
