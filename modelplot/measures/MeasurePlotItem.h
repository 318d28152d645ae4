#pragma once

#include "graph/modelitems/Item3D.h"

// The plot item "measure": every measurement sphere as the projected circle of its outline and, with
// "id on" (its default), its id written at its centre in a font of the scale's share of the drawing
// area. It draws straight into the plot window at every draw: its display list stays empty, and
// neither range nor cutting plane leaves a sphere out.
class MeasurePlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 107;

    explicit MeasurePlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    std::int32_t MaxColors() override { return 1; }
    bool HasScale() override { return true; }
    bool HasId() override { return true; }
    bool HasWireframe() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    bool HasShade() override { return true; }
    // Files of version 3.00 and older, or of builds before 236, hold the model-item fields alone.
    void Restore(File &stream) override;
    void Draw() override;
    void BuildDisplayList() override {}
    // The spheres with their ids and no colour indices.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;
};
