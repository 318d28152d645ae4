/*
 * Lets the user pick one symbol from a list box filled from the DURV symbol table. Run stores the
 * caller's choice in symbol_, SetValues marks its line, OnCommand keeps symbol_ in step with the
 * chosen line, and Run hands it back after OK.
 */
#include "gui/common/SymbolPickerDialog.h"

#include "durv/runtime/DurvState.h"
#include "durv/runtime/Symbol.h"
#include "gui/controls/ListBox.h"

namespace {
enum : std::int32_t { SymbolList = 100 };
constexpr std::int32_t DoubleClick = 2;
} // namespace

SymbolPickerDialog::SymbolPickerDialog() : SymbolPickerDialog(String("Select a DURV symbol")) {}

SymbolPickerDialog::SymbolPickerDialog(const String &title) : DialogPage(title) {}

DialogBody &SymbolPickerDialog::Build() {
    AddControl(KindListBox, SymbolList, 0, 0, 300, 150, String("~L"), 3);
    AddControl(KindPushButton, 1, 35, 160, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 185, 160, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void SymbolPickerDialog::SetValues() {
    // OK stays disabled unless the preset symbol gets a line; one that Listed turns down leaves
    // nothing chosen.
    Enable(1, false);
    if (auto *list = dynamic_cast<ListBox *>(Control(SymbolList)))
        for (Symbol *symbol = TheDurvState().symbols.First(); symbol; symbol = symbol->Next()) {
            if (!Listed(*symbol))
                continue;
            list->AddItem(symbol->name, 0);
            if (symbol == symbol_) {
                list->SetInt(list->Count() - 1);
                Enable(1, true);
            }
        }
    DialogPage::SetValues();
}

bool SymbolPickerDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                   std::int32_t value4) {
    if (id != SymbolList)
        return DialogPage::OnCommand(id, control, value2, value4);
    auto *list = dynamic_cast<ListBox *>(control);
    const std::int32_t line = list ? list->GetInt() : -1;
    // The line holds only a name, so the symbol is looked up again by it. A listed name that the
    // lookup does not find gives null and disables OK.
    symbol_ = line >= 0 ? Durv::FindCommandSymbol(list->ItemText(line)) : nullptr;
    Enable(1, symbol_ != nullptr);
    // Ends with the OK button's id, the one result that Run accepts.
    if (symbol_ && value4 == DoubleClick)
        End(1);
    return true;
}

bool SymbolPickerDialog::Run(::Window *owner, Symbol *&symbol) {
    symbol_ = symbol;
    if (RunModal(owner) != 1)
        return false;
    symbol = symbol_;
    return true;
}
