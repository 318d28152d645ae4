#pragma once

#include "kernel/maths/Vec3f.h"

// Where the brick model adds the shapes of its nodes and elements: a three-dimensional display list
// of the graphics, which implements this interface above the model. The list carries the colour of
// the drawing call; the brick model passes only geometry.
class BrickDrawList {
public:
    virtual ~BrickDrawList() = default;

    virtual void AddSphere(const Vec3f &centre, float size) = 0;
    // A line of width 0.
    virtual void AddLine(const Vec3f &first, const Vec3f &second) = 0;
};
