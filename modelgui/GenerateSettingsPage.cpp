/*
 * Adds one check box to the system settings page and reports a changed value as a command line
 * instead of writing it to the model. The flag is copied from the model in the constructor,
 * flipped in OnCommand and compared with the model in CommandText.
 */
#include "modelgui/GenerateSettingsPage.h"

#include "kernel/commands/Command.h"
#include "model/cycle/ModelState.h"

namespace {
constexpr std::int32_t GenErrorBox = 200;
} // namespace

GenerateSettingsPage::GenerateSettingsPage(ModelState &state)
    : state_(state), genError_(state.genError != 0) {}

DialogBody &GenerateSettingsPage::Build() {
    DialogBody &body = SystemSettingsDialog::Build();
    AddControl(KindCheckBox, GenErrorBox, 0, ControlBounds().bottom + 5, 470, 15,
               String("Error if generate fewer balls than specified"), 1);
    return body;
}

void GenerateSettingsPage::SetValues() {
    SystemSettingsDialog::SetValues();
    SetInt(GenErrorBox, genError_);
}

bool GenerateSettingsPage::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                     std::int32_t value4) {
    if (id != GenErrorBox)
        return SystemSettingsDialog::OnCommand(id, control, value2, value4);
    genError_ = !genError_;
    SetInt(GenErrorBox, genError_);
    return true;
}

String GenerateSettingsPage::CommandText() {
    String text = SystemSettingsDialog::CommandText();
    // Compared with the model's present state, so a box toggled twice adds no line. The inherited
    // lines stay in front.
    if (genError_ != (state_.genError != 0))
        text.Append(JoinWords("set", "gen_error", genError_ ? "on" : "off"));
    return text;
}
