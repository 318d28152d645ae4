#pragma once

#include "gui/dialogs/DialogPage.h"

class Symbol;

// "Select a DURV symbol": every symbol of the DURV table by name; OK only while the chosen line names
// a symbol that a command could use, a double click chooses and ends.
class SymbolPickerDialog : public DialogPage {
public:
    SymbolPickerDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // The symbol is the one shown chosen; on OK it becomes the one picked and the answer is true.
    bool Run(::Window *owner, Symbol *&symbol);

protected:
    explicit SymbolPickerDialog(const String &title);
    // Whether the symbol gets a line.
    virtual bool Listed(const Symbol &) const { return true; }

private:
    Symbol *symbol_ = nullptr;
};
