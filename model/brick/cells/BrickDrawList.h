#pragma once

#include "kernel/maths/Vec3f.h"

// Where the brick model adds the shapes of its nodes and elements: a display list of the graphics,
// which implements this interface above the model (the plane's shapes at z = 0). The list carries
// the colour of the drawing call; the brick model passes only geometry.
class BrickDrawList {
public:
    virtual ~BrickDrawList() = default;

    // A sphere in space, a disk in the plane.
    virtual void AddNode(const Vec3f &centre, float size) = 0;
    // A line of width 0.
    virtual void AddLine(const Vec3f &first, const Vec3f &second) = 0;
};
