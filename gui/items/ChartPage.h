#pragma once

#include "gui/items/PlotItemPage.h"

class ChartPlotItem;

// The pages of the x-y charts share their axes block: fixed or automatic limits, logarithmic axes,
// labels, the default style and the chart's place in the plot window.
class ChartPage : public PlotItemPage {
protected:
    // The base page's controls, then the block below them.
    void BuildAxes();
    void SetAxesValues();
    bool OnAxesCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4);

    ChartPlotItem &Chart() const;

private:
    void ShowStyle(std::uint8_t style);
};
