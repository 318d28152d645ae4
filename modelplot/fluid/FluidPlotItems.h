#pragma once

#include "graph/modelitems/Item3D.h"
#include "graph/modelitems/VectorPlotItem.h"

class FluidModel;

// The plot item "fluidcell": the lines of the fluid grid in colour 0 and the edges of its
// nonactive cells in colour 1. An item made before the grid is set up rebuilds at every draw until
// the grid shows. Without a fluid model only its legend is drawn.
class FluidCellPlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 123;

    explicit FluidCellPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    std::int32_t MaxColors() override { return 2; }
    bool HasScale() override { return true; }
    void Draw() override;
    void BuildDisplayList() override;

    bool RebuildPending() const { return pending_ != 0; }

protected:
    // The grid's lines into the item's list in its two colours.
    virtual void AddGrid(FluidModel &fluid, bool &nothingDrawn);

private:
    std::uint8_t pending_ = 1;
};

// The plot item "fluidvelocity": an arrow per interior fluid cell from its centre along the cell's
// velocity, scaled as the other vector items. A client is sent the plain item.
class FluidVelocityPlotItem : public VectorPlotItem {
public:
    static constexpr std::int32_t Type = 124;

    explicit FluidVelocityPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    // The largest cell speed; 0 without a fluid model.
    float FindMaximum() override;
    void DrawVectors() override;
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

protected:
    // One cell's arrow, from its centre along its velocity.
    virtual void DrawCellArrow(const Vector3D &centre, const Vector3D &velocity);
};
