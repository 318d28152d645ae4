/*
 * Gives the vector and bar items their common scale, caption lines and polygon fill. All lengths
 * are in plot coordinates, and the window's effective range is read as left, bottom, right, top.
 * The caption writers accept a null caption and then do nothing.
 */
#include "graph/modelitems/VectorDrawing.h"

#include "graph/subwindows/CaptionWindow.h"
#include "graph/surface/GraphicsWindow.h"
#include "graph/window3d/Window3D.h"
#include "kernel/core/Message.h"

#include <algorithm>

namespace VectorDrawing {

namespace {

const GeneralMessage AllZeroText("  *** All Values Zero");
const GeneralMessage MaximumText("  Maximum = %1");
const GeneralMessage ScaleToMaxText("  Scale to Max = %1");

String CaptionNumber(float value) { return RealToString(value, 1, 3, 11); }

} // namespace

// With a visible width of 200, a maximum of 50 and a scale of 0.05, one unit of value becomes 0.2,
// so the maximum is drawn 10 long, a twentieth of the width. The zero test prevents a division by
// zero, and callers take the 0 as their sign to draw nothing.
float LengthPerUnit(const Window3D &window, float maximum, float scale) {
    if (maximum == 0.0f)
        return 0.0f;
    const float *visible = window.targetRange.Effective();
    return (visible[2] - visible[0]) / maximum * scale;
}

void WriteAllZero(CaptionWindow *caption) {
    if (caption)
        caption->WriteLine(String(AllZeroText.Text()));
}

void WriteMaximumLines(CaptionWindow *caption, float largest, float maximum, bool automatic) {
    if (!caption)
        return;
    caption->WriteLine(FormatMessageArgs(MaximumText.Text(), CaptionNumber(largest).Text()));
    if (!automatic)
        caption->WriteLine(FormatMessageArgs(ScaleToMaxText.Text(), CaptionNumber(maximum).Text()));
}

Vec3f ToWindow(const Vector3D &p) { return Vec3f(float(p.x), float(p.y), float(p.z)); }

void FillPlotPolygon(Window3D &window, const Point2f *points, std::int32_t count) {
    GraphicsWindow *graphics = window.Graphics();
    // The upper bound protects the fixed array below; a larger count draws nothing rather than a
    // part.
    if (!graphics || count <= 0 || count > MaxPolygonPoints)
        return;
    float xmin = points[0].x, xmax = points[0].x, ymin = points[0].y, ymax = points[0].y;
    DevicePoint mapped[MaxPolygonPoints];
    for (std::int32_t i = 0; i < count; ++i) {
        xmin = std::min(xmin, points[i].x);
        xmax = std::max(xmax, points[i].x);
        ymin = std::min(ymin, points[i].y);
        ymax = std::max(ymax, points[i].y);
        mapped[i] = window.Map(points[i]);
    }
    const float *visible = window.targetRange.Effective();
    // Only a box wholly outside is dropped; one that touches the edge or partly overlaps is filled
    // whole.
    if (xmax < visible[0] || ymax < visible[1] || xmin > visible[2] || ymin > visible[3])
        return;
    graphics->FillPolygon(mapped, count);
}

} // namespace VectorDrawing
