#pragma once

#include "kernel/maths/Vec3f.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>

// Where the walls and the cell space of the plane add their shapes to be drawn: a drawing list of the
// graphics, which implements this interface above the model. The colour the plot item chose is the
// same for every shape of one call, so the list carries it and the model passes geometry and ids.
class ModelDrawList2D {
public:
    virtual ~ModelDrawList2D() = default;

    virtual void AddLine(const Point2f &first, const Point2f &second, std::int32_t id) = 0;
    virtual void AddCircle(const Point2f &centre, float radius, std::int32_t id) = 0;
    // Angles in radians.
    virtual void AddArc(const Point2f &centre, float radius, float startAngle, float endAngle,
                        std::int32_t id) = 0;
    // nx x ny square cells of the size from the origin.
    virtual void AddGrid(const Vector2D &origin, std::int32_t nx, std::int32_t ny, double size,
                         std::int32_t id) = 0;
};
