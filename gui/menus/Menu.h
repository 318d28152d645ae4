#pragma once

#include "kernel/core/String.h"
#include "platform/ui/WindowTree.h"

#include <cstdint>
#include <memory>
#include <vector>

class Menu;

// Item state bits.
inline constexpr std::uint32_t ItemDisabled = 0x1;
inline constexpr std::uint32_t ItemChecked = 0x2;
inline constexpr std::uint32_t ItemSeparator = 0x4;

// One entry of a menu: a command, a separator, or the owner of a popup.
struct MenuItem {
    MenuItem(std::int32_t id, const String &text, std::int32_t key, std::uint32_t state);
    ~MenuItem();

    std::int32_t id;
    std::uint32_t state;
    // "~" marks the accelerator letter.
    String text;
    char accelerator;
    // The key code that chooses the item (0: none).
    std::int32_t key;
    std::int32_t tag = 0;
    std::int32_t value = 0;
    std::unique_ptr<Menu> submenu;
    Menu *parent = nullptr;
};

// A menu bar or popup: its items in the order they were added, mirrored in its native menu.
class Menu {
public:
    explicit Menu(bool bar);
    ~Menu();
    Menu(const Menu &) = delete;
    Menu &operator=(const Menu &) = delete;

    // The item of the id here or in a submenu, depth first; none when there is none.
    MenuItem *Find(std::int32_t id);
    MenuItem *FindByKey(std::int32_t key);
    // The item whose popup is the native menu.
    MenuItem *FindByNative(ui::MenuId native);
    // The native popup of item id; none.
    ui::MenuId SubmenuHandle(std::int32_t id);
    // Appends the item to the submenu of item parent id (0: this menu), which gets a popup on first use.
    MenuItem &Insert(std::int32_t parentId, std::unique_ptr<MenuItem> item);
    // Removes and deletes the item at the position with its submenu.
    void RemoveAt(std::size_t position);
    // The native menu's state of the item follows the item's.
    void SyncState(const MenuItem &item);

    ui::MenuId Handle() const { return handle_; }
    const std::vector<std::unique_ptr<MenuItem>> &Items() const { return items_; }

private:
    void AppendNative(const MenuItem &item);

    std::vector<std::unique_ptr<MenuItem>> items_;
    ui::MenuId handle_ = 0;
};
