#pragma once

#include "durv/ranges/RangeElement.h"
#include "kernel/maths/Plane2D.h"
#include "kernel/maths/Vector2D.h"

// The range elements of the plane that take the places of the sphere, cylinder and plane: they test
// an object's x and y.

class RangeCircle : public RangeElement {
public:
    int32_t TypeId() const override { return 6; }
    const char *Name() const override { return "Circle"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangeCircle>(*this); }
    bool Contains(const Vector3D &p, ListItem *) const override;
    int ParseModifier(Command &command, int &position) override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;

    Vector2D centre;
    double radius = 0.0;
};

// A band about a segment, without round ends; a segment of no length is a circle about its ends.
class RangeSegment : public RangeElement {
public:
    int32_t TypeId() const override { return 8; }
    const char *Name() const override { return "Segment"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangeSegment>(*this); }
    bool Contains(const Vector3D &p, ListItem *) const override;
    int ParseModifier(Command &command, int &position) override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;

    Vector2D end1;
    Vector2D end2;
    double distance = 0.0;
};

// The line: objects above it, below it or within a distance of it (modes as the plane's).
class RangePlane2D : public RangeElement {
public:
    int32_t TypeId() const override { return 10; }
    const char *Name() const override { return "Line"; }
    std::unique_ptr<RangeElement> Parse(Command &command, int &position) const override;
    std::unique_ptr<RangeElement> Clone() const override { return std::make_unique<RangePlane2D>(*this); }
    bool Contains(const Vector3D &p, ListItem *) const override;
    int ParseModifier(Command &command, int &position) override;
    void Print(std::ostream &out, int indent) const override;
    void Write(RangeFieldWriter &out) const override;
    void Read(RangeFieldReader &in) override;

    uint8_t mode = 1;
    double distance = 0.0;
    Plane2D plane;
};

// The generic range elements with the circle, segment and line in the places of the sphere, cylinder
// and plane.
void RegisterRangeElements2D();
