#pragma once

#include "graph/modelitems/Item3D.h"

// The plot item "cell": the cell space of the contact detection, every cell as the twelve edges of
// its box and, with "id on", its number (z fastest) at its centre. A client is sent the grid's
// planes as lines over the whole box.
class CellPlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 902;

    explicit CellPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    std::int32_t MaxColors() override { return 1; }
    bool HasScale() override { return true; }
    bool HasId() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    void Draw() override { DrawScaled(); }
    void BuildDisplayList() override;
    // Two points a grid line.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;
};
