#pragma once

#include "graph/display/DrawList2D.h"
#include "kernel/maths/Vector2D.h"

#include <cstdint>

namespace plot2d {

inline Point2f ToPlane(const Vector2D &v) { return Point2f{float(v.x), float(v.y)}; }

// A point of the plane as its own 8-byte packet of two 32-bit floats.
void SendPlanePoint(std::int32_t destination, const Vector2D &point);
Vector2D ReceivePlanePoint(std::int32_t source);

} // namespace plot2d
