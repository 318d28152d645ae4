#pragma once

#include "gui/settings/SystemSettingsDialog.h"

class ModelState;

// "System Settings" with the model's choice of failing a "generate" that places fewer balls than
// asked.
class GenerateSettingsPage : public SystemSettingsDialog {
public:
    explicit GenerateSettingsPage(ModelState &state);

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
    String CommandText() override;

private:
    ModelState &state_;
    bool genError_;
};
