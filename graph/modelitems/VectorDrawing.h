#pragma once

#include "kernel/core/String.h"
#include "kernel/maths/Vec3f.h"
#include "kernel/maths/Vector3D.h"

#include <cstdint>

class CaptionWindow;
class Window3D;

// What the vector items share: the plot length of one unit of value, the caption's maximum lines
// and polygons in plot coordinates.
namespace VectorDrawing {

// The width of the window's visible range over the maximum, times the scale; 0 for a maximum of 0.
float LengthPerUnit(const Window3D &window, float maximum, float scale);
// "  *** All Values Zero".
void WriteAllZero(CaptionWindow *caption);
// "  Maximum = " the largest value drawn, and with a fixed maximum "  Scale to Max = " that maximum.
void WriteMaximumLines(CaptionWindow *caption, float largest, float maximum, bool automatic);
// A model point in the window's float geometry.
Vec3f ToWindow(const Vector3D &p);
constexpr std::int32_t MaxPolygonPoints = 4;
// The polygon of at most MaxPolygonPoints plot points, filled in the current colour when its box meets the
// visible range.
void FillPlotPolygon(Window3D &window, const Point2f *points, std::int32_t count);

} // namespace VectorDrawing
