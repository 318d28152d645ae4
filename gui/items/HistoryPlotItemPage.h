#pragma once

#include "gui/items/ChartPage.h"

// The page of the plot item "history": the chart's axes block, then the program's history plot
// editor over the item's histories.
class HistoryPlotItemPage : public ChartPage {
public:
    std::int32_t TypeId() override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
};
