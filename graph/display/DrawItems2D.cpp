/*
 * Draws the shapes of the plane and works out their depth ranges, taking each plane point as (x,
 * y, 0) in the window's space. The depth methods store the window in the item, and WidenDepth
 * reads it from there, so DepthOfPoints or DepthOfCircle has to run before WidenDepth is called.
 * Drawing selects a colour, draws the shape and then has the list write the label; disks and
 * polygons add an outline on top when the list asks for one.
 */
#include "graph/display/DrawItems2D.h"

#include "graph/display/DisplayList3D.h"
#include "graph/window3d/Window3D.h"

#include <algorithm>
#include <cmath>

namespace {

Vec3f InSpace(const Point2f &p) { return Vec3f(p.x, p.y, 0.0f); }

} // namespace

void DrawItem2D::SelectShown(Window3D &window) const {
    window.SetStyleColor(window.ShownColor(colour));
    window.SetStyleLineWidth(0);
}

void DrawItem2D::DepthOfPoints(Window3D &w, const Point2f *points, int count) {
    window = &w;
    // The range starts inverted so that the first point sets both ends: a depth of 5 turns (1e20,
    // -1e20) into (5, 5).
    nearDepth = 1e20f;
    farDepth = -1e20f;
    for (int i = 0; i < count; ++i)
        WidenDepth(points[i]);
}

void DrawItem2D::DepthOfCircle(Window3D &w, const Point2f &centre, float radius) {
    window = &w;
    const float d = w.Depth(InSpace(centre));
    // Takes the full radius on both sides however the plane is turned: a centre at depth 10 with
    // radius 2 gives 8 to 12.
    nearDepth = d - radius;
    farDepth = d + radius;
}

void DrawItem2D::WidenDepth(const Point2f &point) {
    const float d = window->Depth(InSpace(point));
    nearDepth = std::min(nearDepth, d);
    farDepth = std::max(farDepth, d);
}

void DrawDisk2D::Draw(Window3D &window) {
    if (list->Shade()) {
        // Without graphics, or when the shaded disc is not drawn, the label and the outline are
        // left out too.
        if (!window.Graphics() ||
            !list->DrawShadedDisc(window, window.Transform(InSpace(centre)), size, paletteIndex))
            return;
    } else {
        SelectShown(window);
        window.FillCircle2(centre, size);
    }
    list->DrawLabel(window, centre, id);
    if (list->Outline()) {
        list->SelectOutline(window);
        window.Circle2(centre, size);
    }
}

// Lit as a facet of the plane seen along its normal: fully, unless the camera turns the plane.
void DrawPolygon2D::Draw(Window3D &window) {
    // The mean at the end divides by the number of points, so an empty polygon has to leave here.
    if (points.empty())
        return;
    const Vec3f down(0, -1, 0);
    const Vec3f n = window.threeD ? window.viewMatrix.Transform(down) : down;
    Color fill = colour;
    // The factor runs from 1 down to 0.25 as the plane turns edge-on: a dot product of 0.5 gives 1
    // - 0.75 x 0.5 = 0.625. The absolute value lights both sides alike.
    fill.Shade(1.0 - 0.75 * (1.0 - std::fabs(double(n.Dot(down)))));
    window.SetPenColor(fill, false);
    const std::int32_t count = std::int32_t(points.size());
    window.FillPolygon2(points.data(), count);
    if (list->Outline()) {
        list->SelectOutline(window);
        window.Polyline2(points.data(), count, true);
    }
    // The label goes to the mean of the vertices, not to the centre of area: (0,0), (2,0), (4,0),
    // (4,4), (0,4) give (2, 1.6), where the area's centre is (2, 2).
    Point2f mean;
    for (const Point2f &p : points) {
        mean.x += p.x;
        mean.y += p.y;
    }
    list->DrawLabel(window, Point2f{mean.x / float(count), mean.y / float(count)}, id);
}

void DrawLine2D::Draw(Window3D &window) {
    window.SetPenColor(colour, true);
    window.Line2(first, second);
    list->DrawLabel(window, Point2f{(first.x + second.x) * 0.5f, (first.y + second.y) * 0.5f}, id);
}

void DrawLine2D::ComputeDepth(Window3D &w) {
    const Point2f ends[2] = {first, second};
    DepthOfPoints(w, ends, 2);
}

void DrawCircle2D::Draw(Window3D &window) {
    SelectShown(window);
    window.Circle2(centre, radius);
    list->DrawLabel(window, centre, id);
}

// The depth range is inherited from the circle, so it covers the whole circle and not just the
// arc.
void DrawArc2D::Draw(Window3D &window) {
    SelectShown(window);
    window.Arc2(centre, radius, startAngle, endAngle);
    list->DrawLabel(window, centre, id);
}

Point2f DrawGrid2D::Corner(std::int32_t i, std::int32_t j) const {
    // Computed from the index in double precision and rounded once, so neighbouring cells share
    // exactly the same corner and no error builds up across the grid.
    return Point2f{float(origin.x + i * size), float(origin.y + j * size)};
}

void DrawGrid2D::Draw(Window3D &window) {
    // Equals i x ny + j: with ny = 3, cell (1, 0) is number 3.
    std::int32_t number = 0;
    for (std::int32_t i = 0; i < nx; ++i)
        for (std::int32_t j = 0; j < ny; ++j, ++number) {
            const Point2f low = Corner(i, j), high = Corner(i + 1, j + 1);
            // Each cell again, since its label is written in the foreground colour.
            SelectShown(window);
            window.Line2(low, Point2f{high.x, low.y});
            window.Line2(Point2f{low.x, high.y}, high);
            window.Line2(low, Point2f{low.x, high.y});
            window.Line2(Point2f{high.x, low.y}, high);
            const Point2f centre{float(origin.x + (i + 0.5) * size), float(origin.y + (j + 0.5) * size)};
            list->DrawLabel(window, centre, number);
        }
}

void DrawGrid2D::ComputeDepth(Window3D &w) {
    // Without points this only stores the window and sets the empty range, both of which
    // WidenDepth needs.
    DepthOfPoints(w, nullptr, 0);
    if (nx <= 0 || ny <= 0)
        return;
    // There is one more corner than cells each way, hence <=: a 2 x 3 grid visits 3 x 4 = 12
    // corners.
    for (std::int32_t i = 0; i <= nx; ++i)
        for (std::int32_t j = 0; j <= ny; ++j)
            WidenDepth(Corner(i, j));
}
