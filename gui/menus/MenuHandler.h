#pragma once

#include "gui/menus/Menu.h"

#include <cstdint>

class Window;

// The identifier of the item whose submenu lists the MDI children.
inline constexpr std::int32_t WindowListItem = 0xFFFE;

// A window's menu: the bar it owns and builds, and what its items do. The frame hands it the menu
// messages of its window and its keys.
class MenuHandler {
public:
    MenuHandler();
    // Forgotten by the registry wherever it is named; then the menu goes.
    virtual ~MenuHandler();
    MenuHandler(const MenuHandler &) = delete;
    MenuHandler &operator=(const MenuHandler &) = delete;

    virtual void Build() {}
    // The command of the item that carries the key (also in a submenu); false when none does.
    virtual bool HandleKey(std::int32_t key);
    // The popup of item id is about to open.
    virtual bool OnPopup(std::int32_t) { return false; }
    virtual bool OnSelect(std::int32_t) { return false; }
    virtual bool OnCommand(std::int32_t) { return false; }

    // Parent 0: the bar.
    void AddItem(std::int32_t parentId, std::int32_t id, const String &text, std::int32_t key = 0);
    void AddSeparator(std::int32_t parentId);
    // These require an existing id.
    void CheckItem(std::int32_t id, bool on);
    void EnableItem(std::int32_t id, bool on);
    std::int32_t ItemTag(std::int32_t id);
    std::int32_t ItemValue(std::int32_t id);
    void SetItemTag(std::int32_t id, std::int32_t word);
    void SetItemValue(std::int32_t id, std::int32_t word);
    // 0: every item of the bar; else the item's submenu is destroyed (the next item added under it
    // makes a fresh one).
    void ClearMenu(std::int32_t id);
    // The id of the item whose popup is the native menu; 0 when none.
    std::int32_t FindPopupOwner(ui::MenuId native);

    Menu &Bar() { return bar_; }
    ui::MenuId Handle() const { return bar_.Handle(); }
    Window *Owner() const { return owner_; }
    void SetOwner(Window *owner) { owner_ = owner; }

private:
    MenuItem &Existing(std::int32_t id);

    Menu bar_;
    Window *owner_ = nullptr;
};
