#pragma once

#include "gui/dialogs/DialogPage.h"

class Console;
class InputStack;

// "System Output Settings": pagination, warning and informational messages, echo and echoing to a
// file, written into the console and the input stack on OK.
class OutputSettingsDialog : public DialogPage {
public:
    OutputSettingsDialog();

    DialogBody &Build() override;
    void AddOkCancel() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK, with the settings applied.
    bool Run(Console *console, InputStack &input, ::Window *owner);

private:
    bool flags_[5] = {};
    String echoFile_;
};
