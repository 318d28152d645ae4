#pragma once

#include "gui/items/ChartPage.h"

class ListBox;
class TablePlotItem;

// The page of the plot item "table": the chart's axes block, then the plotted tables, each with its
// style, added through "Select a Table" and removed one at a time.
class TablePlotItemPage : public ChartPage {
public:
    std::int32_t TypeId() override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    TablePlotItem &Tables() const;
    ListBox *Entries() const;
    bool ValidSelection() const;
    // The style radios and "~Sub" follow the entries and the selected entry's style.
    void UpdateButtons();
    // The table's id and name.
    String EntryLine(std::int32_t n) const;

    // The entry shown selected; -1 for none.
    std::int32_t selected_ = -1;
};
