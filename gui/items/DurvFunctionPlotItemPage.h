#pragma once

#include "gui/items/ScaledPlotItemPage.h"

// The page of the plot item "durv": the scaled page's controls; a new item runs the plot-item
// function picked in "Select a DURV function".
class DurvFunctionPlotItemPage : public ScaledPlotItemPage {
public:
    std::int32_t TypeId() override;
    // Null when the picker is cancelled.
    std::unique_ptr<PlotItem> CreateItem(ModelView *view, std::int32_t flag) override;
};
