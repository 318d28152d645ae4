#pragma once

#include "graph/modelitems/Item3D.h"

namespace plot2d {

// The plot item "cell" of the plane: the cell space's grid of square cells, in the item's colour.
class CellPlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 902;

    explicit CellPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    std::int32_t MaxColors() override { return 1; }
    bool HasScale() override { return true; }
    bool HasId() override { return true; }
    bool HasShade() override { return false; }
    bool HasNumShade() override { return false; }
    bool HasOutline() override { return false; }
    void Draw() override { DrawScaled(); }
    void BuildDisplayList() override;
};

} // namespace plot2d
