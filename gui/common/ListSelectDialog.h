#pragma once

#include "gui/dialogs/DialogPage.h"

class Table;
class Table2List;

// "Select a Table": one line per table ("id name"); OK only while a line is chosen, a double click
// chooses and ends.
class ListSelectDialog : public DialogPage {
public:
    ListSelectDialog();

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

    // The table (none: null) is shown chosen; on OK it becomes the one picked and the answer is true.
    bool Run(::Window *owner, Table2List &tables, Table *&table);

private:
    Table2List *tables_ = nullptr;
    Table *table_ = nullptr;
};
