#pragma once

#include "gui/items/ScaledPlotItemPage.h"

class Item3D;

// The page of an item drawn through a display list: besides the scaled page's controls, depth
// sorting, linking with its neighbours, the outline and its colour, and shading.
class OutlinedPlotItemPage : public ScaledPlotItemPage {
public:
    DialogBody &Build() override;
    void SetValues() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

protected:
    Item3D &Outlined() const;
};
