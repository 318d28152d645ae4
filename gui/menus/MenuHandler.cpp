/*
 * Builds a window's menu bar and changes its items by id, leaving the tree and the native menus to
 * Menu. Changes to single items go through Existing, which throws when the id is unknown. Checking
 * and enabling alter the item's state first and then have the menu that holds the item copy it to
 * the native side.
 */
#include "gui/menus/MenuHandler.h"

#include "gui/managers/GuiManager.h"
#include "gui/managers/ProgramRegistries.h"
#include "gui/windows/WindowProcs.h"
#include "kernel/core/TVRExcept.h"

MenuHandler::MenuHandler() : bar_(true) {}

MenuHandler::~MenuHandler() {
    // The registry lets go of the handler while bar_ still exists, since members are destroyed
    // after this body.
    if (GuiManager *manager = GuiManager::Current())
        if (auto *registry = dynamic_cast<MenuWindowRegistry *>(manager->Registry()))
            registry->ForgetHandler(this);
}

bool MenuHandler::HandleKey(std::int32_t key) {
    const MenuItem *item = key ? bar_.FindByKey(key) : nullptr;
    if (!item)
        return false;
    // The key counts as handled once an item carries it, whatever OnCommand returns.
    OnCommand(item->id);
    return true;
}

void MenuHandler::AddItem(std::int32_t parentId, std::int32_t id, const String &text, std::int32_t key) {
    bar_.Insert(parentId, std::make_unique<MenuItem>(id, text, key, 0));
}

void MenuHandler::AddSeparator(std::int32_t parentId) {
    // Separators share id 0, which Find skips for them, so they cannot be addressed later.
    bar_.Insert(parentId, std::make_unique<MenuItem>(0, String(), 0, ItemSeparator));
}

MenuItem &MenuHandler::Existing(std::int32_t id) {
    MenuItem *item = bar_.Find(id);
    if (!item)
        throw TVRExcept(String("Menu item ") + IntToString(id) + " not found");
    return *item;
}

void MenuHandler::CheckItem(std::int32_t id, bool on) {
    MenuItem &item = Existing(id);
    // A disabled item (0x1) becomes 0x3 when checked and 0x1 again when unchecked.
    item.state = on ? item.state | ItemChecked : item.state & ~ItemChecked;
    item.parent->SyncState(item);
}

void MenuHandler::EnableItem(std::int32_t id, bool on) {
    MenuItem &item = Existing(id);
    item.state = on ? item.state & ~ItemDisabled : item.state | ItemDisabled;
    item.parent->SyncState(item);
}

std::int32_t MenuHandler::ItemTag(std::int32_t id) { return Existing(id).tag; }
std::int32_t MenuHandler::ItemValue(std::int32_t id) { return Existing(id).value; }
void MenuHandler::SetItemTag(std::int32_t id, std::int32_t word) { Existing(id).tag = word; }
void MenuHandler::SetItemValue(std::int32_t id, std::int32_t word) { Existing(id).value = word; }

void MenuHandler::ClearMenu(std::int32_t id) {
    if (id == 0) {
        // Each removal moves the rest down, so position 0 is the next item until none is left.
        while (!bar_.Items().empty())
            bar_.RemoveAt(0);
        return;
    }
    MenuItem &item = Existing(id);
    if (!item.submenu)
        return;
    ui::Desktop *desktop = Layer();
    // The popup is detached before reset destroys it, so the native entry does not go on naming a
    // dead menu.
    if (desktop && item.parent->Handle() && !desktop->SetSubMenu(item.parent->Handle(), std::uintptr_t(id), 0))
        throw WinExcept(desktop->LastError(), __LINE__, "gui/Menu");
    item.submenu.reset();
}

std::int32_t MenuHandler::FindPopupOwner(ui::MenuId native) {
    const MenuItem *item = bar_.FindByNative(native);
    return item ? item->id : 0;
}
