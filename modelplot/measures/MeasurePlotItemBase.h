#pragma once

#include "graph/modelitems/Item3D.h"
#include "graph/style/Font.h"
#include "kernel/maths/Vec3f.h"

#include <cstdint>
#include <functional>

struct DeviceSize;

// The plot item "measure" of either program: every measurement region (a sphere, or a circle in the
// plane) as the projected circle of its outline in colour 0 and, with "id on" (its default), its id
// written at its centre in a font of the scale's share of the drawing area. It draws straight into
// the plot window at every draw: its display list stays empty, and no range leaves a region out.
class MeasurePlotItemBase : public Item3D {
public:
    static constexpr std::int32_t Type = 107;

    explicit MeasurePlotItemBase(ModelView *view, bool prototype);

    std::int32_t TypeId() override { return Type; }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &command, int *position, ModelView *view) override;
    std::int32_t MaxColors() override { return 1; }
    bool HasScale() override { return true; }
    bool HasId() override { return true; }
    void Draw() override;
    void BuildDisplayList() override {}

protected:
    using RegionAction = std::function<void(const Vec3f &centre, float radius, std::int32_t id)>;
    // The action on every measurement region in list order.
    virtual void ForEachRegion(const RegionAction &action) = 0;
    // The ids' font: the scale's share of each side of the drawing area, in "Arial".
    virtual FontSpec IdFont(const DeviceSize &area);
    // The device colour the ids are written in: the view's foreground.
    virtual std::uint32_t IdColor();
};
