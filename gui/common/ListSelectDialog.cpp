/*
 * Lets the user pick one table from a Table2List. Run stores the list and the current choice,
 * SetValues fills the list box from them, and OnCommand follows each valid selection in table_. A
 * line number in the box is also used as an index into tables_, so the two must stay in the same
 * order.
 */
#include "gui/common/ListSelectDialog.h"

#include "durv/tables/Table.h"
#include "durv/tables/Table2List.h"
#include "gui/controls/ListBox.h"

namespace {
enum : std::int32_t { TableLines = 100 };
constexpr std::int32_t DoubleClick = 2;
} // namespace

ListSelectDialog::ListSelectDialog() : DialogPage(String("Select a Table")) {}

DialogBody &ListSelectDialog::Build() {
    AddControl(KindListBox, TableLines, 0, 0, 260, 200, String("~L"), 3);
    AddControl(KindPushButton, 1, 25, 210, 80, 20, String("~OK"), 3);
    AddControl(KindPushButton, 2, 155, 210, 80, 20, String("~Cancel"), 0);
    return DialogPage::Build();
}

void ListSelectDialog::SetValues() {
    auto *list = dynamic_cast<ListBox *>(Control(TableLines));
    std::int32_t chosen = -1;
    for (std::int32_t n = 0; list && n < tables_->Count(); ++n) {
        const Table *table = tables_->At(n);
        list->AddItem(IntToString(table->Id()) + " " + table->Name(), 0);
        // Matched by id rather than by address; no match leaves chosen at -1 and OK disabled.
        if (table_ && table->Id() == table_->Id())
            chosen = n;
    }
    if (list && chosen >= 0)
        list->SetInt(chosen);
    Enable(1, chosen >= 0);
    DialogPage::SetValues();
}

bool ListSelectDialog::OnCommand(std::int32_t id, ::Control *control, std::int32_t value2,
                                 std::int32_t value4) {
    if (id != TableLines)
        return DialogPage::OnCommand(id, control, value2, value4);
    const std::int32_t line = GetInt(TableLines);
    const bool valid = line >= 0 && line < tables_->Count();
    Enable(1, valid);
    if (!valid)
        return true;
    table_ = tables_->At(line);
    // A double click also ends the dialog with 1, the result Run takes as OK.
    if (value4 == DoubleClick)
        End(1);
    return true;
}

bool ListSelectDialog::Run(::Window *owner, Table2List &tables, Table *&table) {
    tables_ = &tables;
    table_ = table;
    // On any other result the caller's table pointer stays untouched.
    if (RunModal(owner) != 1)
        return false;
    table = table_;
    return true;
}
