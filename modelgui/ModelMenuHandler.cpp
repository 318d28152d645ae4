/*
 * Extends the main menu with a model settings item and, when the axis count is 3, replaces two of
 * the inherited settings dialogs with ones that know the model. Both factory functions create the
 * same class and differ only in that count. Each dialog is a local object used for one run, so
 * every opening starts from the model's current values.
 */
#include "modelgui/ModelMenuHandler.h"

#include "kernel/console/InputStack.h"
#include "model/cycle/ModelState.h"
#include "modelgui/CycleDisplayDialog.h"
#include "modelgui/GenerateSettingsPage.h"
#include "modelgui/ModelSettingsDialog.h"

namespace {
enum : std::int32_t { SettingsItem = 400, ModelItem = 404 };
} // namespace

ModelMenuHandler::ModelMenuHandler(Console *console, ViewList1 *views, int axes)
    : MainMenu(console, views), axes_(axes) {}

void ModelMenuHandler::Build() {
    MainMenu::Build();
    AddItem(SettingsItem, ModelItem, String("Model..."));
}

bool ModelMenuHandler::OnCommand(std::int32_t id) {
    // The base menu goes first, so an id it handles never reaches the test for the model item.
    if (MainMenu::OnCommand(id))
        return true;
    if (id != ModelItem)
        return false;
    ModelSettings();
    return true;
}

void ModelMenuHandler::ModelSettings() {
    ModelSettingsDialog dialog(ModelState::Instance(), axes_);
    dialog.Run(nullptr);
}

// The plane keeps the kernel's system and output pages.
void ModelMenuHandler::RunSystemSettings() {
    if (axes_ != 3)
        return MainMenu::RunSystemSettings();
    GenerateSettingsPage page(ModelState::Instance());
    page.Run(ConsoleOf(), nullptr);
}

void ModelMenuHandler::RunOutputSettings() {
    if (axes_ != 3)
        return MainMenu::RunOutputSettings();
    // Run takes the input stack by reference, so without an instance no dialog is opened.
    if (InputStack *input = InputStack::Instance()) {
        CycleDisplayDialog dialog(ModelState::Instance());
        dialog.Run(ConsoleOf(), *input, nullptr);
    }
}

MainMenu *NewModelMenuHandler(Console *console, ViewList1 *views) {
    return new ModelMenuHandler(console, views);
}

MainMenu *NewPlaneMenuHandler(Console *console, ViewList1 *views) {
    return new ModelMenuHandler(console, views, 2);
}
