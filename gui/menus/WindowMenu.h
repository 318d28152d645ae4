#pragma once

#include "gui/menus/MenuHandler.h"

inline constexpr std::int32_t CascadeItem = 0xFFFC;
inline constexpr std::int32_t TileItem = 0xFFFD;

// A menu with the "~Window" popup, whose commands arrange the MDI children.
class WindowMenu : public MenuHandler {
public:
    void Build() override;
    // Cascade and tile do nothing while there is no MDI child.
    bool OnCommand(std::int32_t id) override;
};
