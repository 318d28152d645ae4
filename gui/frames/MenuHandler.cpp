/*
 * Holds one window's native menu bar and a map from identifiers to its popups; the message methods
 * take nothing unless a derived class overrides them. Build has to run before AddPopup, which
 * extends the bar and the map together. On destruction the registry forgets the handler before the
 * menu goes.
 */
#include "gui/frames/MenuHandler.h"

#include "gui/managers/GuiManager.h"
#include "gui/managers/ProgramRegistries.h"
#include "gui/windows/WindowProcs.h"

MenuHandler::~MenuHandler() {
    if (GuiManager *manager = GuiManager::Current())
        if (auto *registry = dynamic_cast<MenuWindowRegistry *>(manager->Registry()))
            registry->ForgetHandler(this);
    if (ui::Desktop *desktop = Layer(); desktop && menu_)
        desktop->DestroyMenu(menu_);
}

void MenuHandler::Build() {
    if (ui::Desktop *desktop = Layer(); desktop && !menu_)
        menu_ = desktop->CreateMenu();
}

bool MenuHandler::Knows(std::uintptr_t id) const { return popups_.contains(id); }
bool MenuHandler::Command(std::uintptr_t) { return false; }
bool MenuHandler::InitMenu(std::uintptr_t) { return false; }
bool MenuHandler::Select(std::uintptr_t) { return false; }
bool MenuHandler::TestAccelerator(std::int32_t) { return false; }

ui::MenuId MenuHandler::SubmenuOf(std::uintptr_t id) const {
    const auto found = popups_.find(id);
    return found == popups_.end() ? 0 : found->second;
}

ui::MenuId MenuHandler::AddPopup(std::uintptr_t id, const char *text) {
    ui::Desktop *desktop = Layer();
    // Before Build there is no bar, so the answer is 0 and the identifier stays unknown.
    if (!desktop || !menu_)
        return 0;
    const ui::MenuId popup = desktop->CreateMenu();
    desktop->AppendMenu(menu_, ui::MF_POPUP, popup, text);
    // A repeated identifier makes the map name the newer popup, while the earlier one stays in the
    // bar.
    popups_[id] = popup;
    return popup;
}
