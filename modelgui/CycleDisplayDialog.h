#pragma once

#include "gui/settings/OutputSettingsDialog.h"

class History;
class ModelState;
class Symbol;

// "System Output Settings" with the model's view-update interval and what the status line shows
// while the model cycles: nothing, a history or a DURV symbol. Unlike the settings that go through
// commands, these are stored into the model at OK.
class CycleDisplayDialog : public OutputSettingsDialog {
public:
    explicit CycleDisplayDialog(ModelState &state);

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // True for OK, with the settings applied.
    bool Run(Console *console, InputStack &input, ::Window *owner);

private:
    void ShowDisplay();
    void ShowTarget();
    void ChooseHistoryMode();
    void ChooseSymbolMode();
    void PickTarget();
    bool HasHistories() const;
    static Symbol *FirstSymbol();

    ModelState &state_;
    bool displayOn_ = false;
    bool historyMode_ = false;
    bool symbolMode_ = false;
    History *history_ = nullptr;
    Symbol *symbol_ = nullptr;
    std::int32_t interval_ = 1;
};
