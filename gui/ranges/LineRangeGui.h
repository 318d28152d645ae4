#pragma once

#include "gui/ranges/RangeElementGui.h"
#include "kernel/maths/Vector2D.h"

// The editor of the plane's line element: origin, normal or dip (degrees), and whether objects
// above, below or within a distance of the line are in the range.
class LineRangeGui : public RangeElementGui {
public:
    std::int32_t TypeId() const override { return 10; }
    DeviceSize ControlSize() const override { return {410, 160}; }
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    Vector2D TypedNormal() const;
    // A normal typed into a line given by its normal, and never left, counts.
    void TakeTypedNormal();
    void ShowMode(bool normal);
    void ShowDip();
    void ShowSide();
};
