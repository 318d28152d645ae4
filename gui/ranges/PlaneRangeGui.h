#pragma once

#include "gui/ranges/RangeElementGui.h"

// The editor of a plane element: origin, normal or dip and dip direction (degrees), and whether
// objects above, below or within a distance of the plane are in the range.
class PlaneRangeGui : public RangeElementGui {
public:
    std::int32_t TypeId() const override { return 9; }
    DeviceSize ControlSize() const override { return {410, 180}; }
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;

private:
    void ShowSide();
};
