#pragma once

#include "modelplot/fluid/FluidPlotItems.h"

namespace plot2d {

// The plot item "fluidcell" of the plane: the fluid grid's lines and its nonactive cells' edges as
// lines of the plane's list.
class FluidCellPlotItem : public ::FluidCellPlotItem {
public:
    using ::FluidCellPlotItem::FluidCellPlotItem;

    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;

protected:
    void AddGrid(FluidModel &fluid, bool &nothingDrawn) override;
};

// The plot item "fluidvelocity" of the plane: each interior cell's arrow drawn in the plane.
class FluidVelocityPlotItem : public ::FluidVelocityPlotItem {
public:
    using ::FluidVelocityPlotItem::FluidVelocityPlotItem;

    std::uint8_t Dimension() override { return 2; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;

protected:
    void DrawCellArrow(const Vector3D &centre, const Vector3D &velocity) override;
};

} // namespace plot2d
