#pragma once

#include "graph/modelitems/Item3D.h"

// The plot item "wall": every wall in the item's range draws its own facets or lines, in the item's
// colour for the wall's colour attribute, as a wireframe when asked. The cutting plane selects no
// wall; walls are drawn from this process's model alone.
class WallPlotItem : public Item3D {
public:
    static constexpr std::int32_t Type = 101;

    explicit WallPlotItem(ModelView *view, bool prototype = false);

    std::int32_t TypeId() override { return Type; }
    String Name() override;
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override;
    bool HasScale() override { return true; }
    bool HasRange() override { return true; }
    bool HasId() override { return true; }
    bool HasWireframe() override { return true; }
    bool HasTransparency() override { return true; }
    bool HasCuttingPlane() override { return true; }
    bool HasShade() override { return true; }
    bool HasOutline() override { return true; }
    // Files of some older builds keep the wireframe flag in a byte after the display-list fields.
    void Restore(File &stream) override;
    void CopyFrom(PlotItem &other) override;
    void Draw() override;
    void BuildDisplayList() override;
    // The cylinder walls in entry 0, the spiral walls in entry 1 and the faces of the flat walls
    // in entry 2, each kind only when there is one; with no wall at all, the flat walls' picture
    // with none. Answers Failed when a call failed.
    std::int32_t SendToClient(PlotClient &client, std::int32_t viewNumber, std::int32_t itemNumber) override;

private:
    // Calls visit(wall) for each wall in the item's range.
    template <class Visit> void ForEachWall(Visit &&visit);
};
