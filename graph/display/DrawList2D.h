#pragma once

#include "graph/display/DisplayList3D.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>

// The drawing list of the plane: the three-dimensional display list (its settings, palette and
// shading, depth sort and drawing loop) filled with the plane's primitives. Points are the model's
// converted to single precision by the caller.
class DrawList2D : public DisplayList3D {
public:
    // A filled disk, shaded as a sphere while the list shades.
    void AddDisk(const Point2f &centre, float size, const Color &colour, std::int32_t id);
    // Takes a copy of the points.
    void AddPolygon(const Point2f *points, std::int32_t count, const Color &colour, std::int32_t id);
    void AddLine(const Point2f &first, const Point2f &second, const Color &colour, std::int32_t id);
    void AddCircle(const Point2f &centre, float radius, const Color &colour, std::int32_t id);
    // Angles in radians.
    void AddArc(const Point2f &centre, float radius, float startAngle, float endAngle, const Color &colour,
                std::int32_t id);
    // nx x ny square cells of the size from the origin.
    void AddGrid(const Vector2D &origin, std::int32_t nx, std::int32_t ny, double size, const Color &colour,
                 std::int32_t id);
};
