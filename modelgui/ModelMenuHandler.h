#pragma once

#include "gui/menus/MainMenu.h"

// The command window's menu of the model program: the main menu with "Model..." under
// "~Settings", and the settings pages that know the model.
class ModelMenuHandler : public MainMenu {
public:
    using MainMenu::MainMenu;

    void Build() override;
    bool OnCommand(std::int32_t id) override;
    virtual void ModelSettings();

protected:
    void RunSystemSettings() override;
    void RunOutputSettings() override;
};

// For the command window: the model program's menu.
MainMenu *NewModelMenuHandler(Console *console, ViewList1 *views);
