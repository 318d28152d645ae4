#pragma once

#include "gui/items/PlotItemPage.h"

class ModelPlotItem;

// The page of a plot item drawn in model space: besides colours, alias and active flag, what the
// item offers of scale, maximum, ids, range and cutting-plane side.
class ScaledPlotItemPage : public PlotItemPage {
public:
    // The controls of the scale and of the ids, which some kinds tie together.
    static constexpr std::int32_t ScaleControl = 20;
    static constexpr std::int32_t IdControl = 23;

    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

protected:
    ModelPlotItem &Scaled() const;
};
