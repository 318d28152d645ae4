#pragma once

#include "gui/ranges/RangeElementGui.h"

// The editors of the elements given by points and radii: sphere, cylinder and annulus.
class SphereRangeGui : public RangeElementGui {
public:
    std::int32_t TypeId() const override { return 5; }
    DeviceSize ControlSize() const override { return {200, 110}; }
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
};

class CylinderRangeGui : public RangeElementGui {
public:
    std::int32_t TypeId() const override { return 7; }
    DeviceSize ControlSize() const override { return {410, 110}; }
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
};

// Its "Z: " only in a program of three dimensions; OK marks the element two-dimensional in one of
// two.
class AnnulusRangeGui : public RangeElementGui {
public:
    std::int32_t TypeId() const override { return 11; }
    DeviceSize ControlSize() const override { return {200, 145}; }
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
};
