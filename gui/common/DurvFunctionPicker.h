#pragma once

#include "gui/common/SymbolPickerDialog.h"

// "Select a DURV function": the symbols that hold a function of one kind.
class DurvFunctionPicker : public SymbolPickerDialog {
public:
    DurvFunctionPicker();

    // Kind 0 is taken as 1.
    bool Run(::Window *owner, Symbol *&symbol, std::int32_t kind);

protected:
    bool Listed(const Symbol &symbol) const override;

private:
    std::int32_t kind_ = 1;
};
