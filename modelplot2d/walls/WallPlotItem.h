#pragma once

#include "graph/modelitems/Item3D.h"

namespace plot2d {

// The plot item "wall" of the plane: every wall in the item's range adds its own lines, circles and
// arcs, in the item's colour for the wall's colour attribute.
class WallPlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 101;

    explicit WallPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasScale() override { return true; }
    bool HasRange() override { return true; }
    bool HasId() override { return true; }
    bool HasShade() override { return false; }
    bool HasNumShade() override { return false; }
    bool HasOutline() override { return false; }
    void Draw() override { DrawScaled(); }
    void BuildDisplayList() override;
    // The header alone: the plane sends no geometry.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

private:
    // Each wall of the list in the item's range draws itself in the item's colour for its attribute.
    template <class Walls> void DrawInRange(const Walls &list);
};

} // namespace plot2d
