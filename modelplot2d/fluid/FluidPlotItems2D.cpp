/*
 * Supplies the plane's part of the fluid grid and velocity items: the grid's lines go to the
 * plane's display list in the item's colours 0 and 1, and a cell's arrow uses x and y of its
 * centre and velocity, dropping z.
 */
#include "modelplot2d/fluid/FluidPlotItems2D.h"

#include "graph/display/FluidGridDrawing.h"
#include "kernel/maths/Vector2D.h"
#include "model/cycle/FluidModel.h"

namespace plot2d {

std::unique_ptr<PlotItem> FluidCellPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<FluidCellPlotItem>(view);
}

void FluidCellPlotItem::AddGrid(FluidModel &fluid, bool &nothingDrawn) {
    FluidGridDrawing2D lines(PlaneList(), Color(0), Color(1));
    fluid.DrawGrid(lines, nothingDrawn);
}

std::unique_ptr<PlotItem> FluidVelocityPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<FluidVelocityPlotItem>(view);
}

void FluidVelocityPlotItem::DrawCellArrow(const Vector3D &centre, const Vector3D &velocity) {
    DrawArrow2D(Vector2D(centre.x, centre.y), Vector2D(velocity.x, velocity.y));
}

} // namespace plot2d
