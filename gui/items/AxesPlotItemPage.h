#pragma once

#include "gui/items/ScaledPlotItemPage.h"

// The page of the plot item "axes": besides the scaled page's controls, a fixed place in the plot
// window or a position in the model.
class AxesPlotItemPage : public ScaledPlotItemPage {
public:
    std::int32_t TypeId() override;
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    void ShowPlace();
};
