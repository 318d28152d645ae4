#pragma once

#include "gui/menus/MainMenu.h"

// The command window's menu of the model program: the main menu with "Model..." under
// "~Settings", and the settings pages that know the model.
class ModelMenuHandler : public MainMenu {
public:
    // axes: 3 for space, 2 for the plane.
    ModelMenuHandler(Console *console, ViewList1 *views, int axes = 3);

    void Build() override;
    bool OnCommand(std::int32_t id) override;
    virtual void ModelSettings();

protected:
    void RunSystemSettings() override;
    void RunOutputSettings() override;

private:
    int axes_;
};

// For the command window: the model program's menu.
MainMenu *NewModelMenuHandler(Console *console, ViewList1 *views);
MainMenu *NewPlaneMenuHandler(Console *console, ViewList1 *views);
