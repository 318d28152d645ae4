#pragma once

#include "kernel/core/String.h"
#include "kernel/maths/Vector2D.h"

namespace model2d {

// The plane's ball, energy, diagnostic, measurement and wall history prototypes, in this order, after
// the DURV history's (the plane's form of RegisterModelHistoryPrototypes).
void RegisterPlaneHistoryPrototypes();
// The measurement-circle history's prototype.
void RegisterMeasureHistoryPrototype();

// "(x,y)", each number in the format, precision and width of RealToString.
String Vec2ToText(const Vector2D &vector, int format, int precision, int width);

} // namespace model2d
