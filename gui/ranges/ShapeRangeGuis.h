#pragma once

#include "gui/ranges/RangeElementGui.h"

class RangeSphere;
class RangeCylinder;
class RangeCircle;
class RangeSegment;

// The editors of the elements given by points and radii: sphere and circle, cylinder and segment,
// and annulus. The plane's elements have two edits a point where space's have three.
template <class Element> class CentreRangeGui : public RangeElementGui {
public:
    std::int32_t TypeId() const override;
    DeviceSize ControlSize() const override;
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
};

// The band about a segment: its ends and its half-width (a cylinder's radius, a segment's distance).
template <class Element> class BandRangeGui : public RangeElementGui {
public:
    std::int32_t TypeId() const override;
    DeviceSize ControlSize() const override;
    void Build() override;
    void Remove() override;
    bool OnCommand(std::int32_t id, ::Control *control, std::int32_t value2, std::int32_t value4) override;
};

using SphereRangeGui = CentreRangeGui<RangeSphere>;
using CircleRangeGui = CentreRangeGui<RangeCircle>;
using CylinderRangeGui = BandRangeGui<RangeCylinder>;
using SegmentRangeGui = BandRangeGui<RangeSegment>;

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
