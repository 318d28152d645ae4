#include "modelplot2d/PlotFilter2D.h"

#include "durv/ranges/Range.h"
#include "graph/modelitems/ModelPlotItem.h"
#include "model2d/bodies/Body.h"

bool PassesPlotFilter2D(const ModelPlotItem &item, model2d::Body &object) {
    Vector3D position;
    object.Position(position);
    return item.Objects().Contains(position, &object);
}

void SendPlotFilter2D(std::int32_t process, const ModelPlotItem &item) { item.Objects().Send(process); }

void ReceivePlotFilter2D(std::int32_t process, Range &range) { range.Receive(process); }
