/*
 * Narrows the base picker to symbols whose FunctionKind equals kind_, which Run therefore stores
 * before handing over to the base class.
 */
#include "gui/common/DurvFunctionPicker.h"

#include "durv/runtime/Symbol.h"

DurvFunctionPicker::DurvFunctionPicker() : SymbolPickerDialog(String("Select a DURV function")) {}

bool DurvFunctionPicker::Listed(const Symbol &symbol) const { return symbol.FunctionKind() == kind_; }

bool DurvFunctionPicker::Run(::Window *owner, Symbol *&symbol, std::int32_t kind) {
    kind_ = kind == 0 ? 1 : kind;
    return SymbolPickerDialog::Run(owner, symbol);
}
