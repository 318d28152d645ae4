#pragma once

#include "platform/ui/Desktop.h"

#include <cstdint>
#include <map>

class Window;

// The identifier of the item whose submenu lists the MDI children.
inline constexpr std::uintptr_t WindowListItem = 0xFFFE;

// A window's menu: the native menu bar it builds, the popups it knows by identifier, and the menu
// messages and accelerator keys it takes.
class MenuHandler {
public:
    MenuHandler() = default;
    // Forgotten by the registry wherever it is named.
    virtual ~MenuHandler();
    MenuHandler(const MenuHandler &) = delete;
    MenuHandler &operator=(const MenuHandler &) = delete;

    // Makes the native menu bar.
    virtual void Build();
    // Whether the identifier is one of its items or popups.
    virtual bool Knows(std::uintptr_t id) const;
    // Each answers whether the handler took the message.
    virtual bool Command(std::uintptr_t id);
    virtual bool InitMenu(std::uintptr_t id);
    virtual bool Select(std::uintptr_t id);
    virtual bool TestAccelerator(std::int32_t key);

    ui::MenuId Menu() const { return menu_; }
    // The submenu of the item WindowListItem; none without it.
    ui::MenuId SubmenuOf(std::uintptr_t id) const;
    Window *Owner() const { return owner_; }
    void SetOwner(Window *owner) { owner_ = owner; }

protected:
    // Appends a popup to the bar, known under the identifier.
    ui::MenuId AddPopup(std::uintptr_t id, const char *text);

private:
    ui::MenuId menu_ = 0;
    std::map<std::uintptr_t, ui::MenuId> popups_;
    Window *owner_ = nullptr;
};
