/*
 * Turns each shape given to the plane's list into a display item. Add yields the new item by
 * reference, and the calling method then fills in its geometry and id. Disks, circles, arcs and
 * grids also store the shade row found for their colour, while polygons and lines go without.
 */
#include "graph/display/DrawList2D.h"

#include "graph/display/DrawItems2D.h"

#include <algorithm>

void DrawList2D::AddDisk(const Point2f &centre, float size, const Color &colour, std::int32_t id) {
    DrawDisk2D &d = Add<DrawDisk2D>(colour);
    d.centre = centre;
    d.size = size;
    d.paletteIndex = ShadeRowOf(colour);
    d.id = id;
}

void DrawList2D::AddPolygon(const Point2f *points, std::int32_t count, const Color &colour, std::int32_t id) {
    DrawPolygon2D &p = Add<DrawPolygon2D>(colour);
    // A negative count would put the end of the range before its start; taken as 0 it leaves a
    // polygon without points, which draws nothing.
    p.points.assign(points, points + std::max(count, 0));
    p.id = id;
}

void DrawList2D::AddLine(const Point2f &first, const Point2f &second, const Color &colour, std::int32_t id) {
    DrawLine2D &l = Add<DrawLine2D>(colour);
    l.first = first;
    l.second = second;
    l.id = id;
}

void DrawList2D::AddCircle(const Point2f &centre, float radius, const Color &colour, std::int32_t id) {
    DrawCircle2D &c = Add<DrawCircle2D>(colour);
    c.centre = centre;
    c.radius = radius;
    c.paletteIndex = ShadeRowOf(colour);
    c.id = id;
}

void DrawList2D::AddArc(const Point2f &centre, float radius, float startAngle, float endAngle,
                        const Color &colour, std::int32_t id) {
    DrawArc2D &a = Add<DrawArc2D>(colour);
    a.centre = centre;
    a.radius = radius;
    a.startAngle = startAngle;
    a.endAngle = endAngle;
    a.paletteIndex = ShadeRowOf(colour);
    a.id = id;
}

void DrawList2D::AddGrid(const Vector2D &origin, std::int32_t nx, std::int32_t ny, double size,
                         const Color &colour, std::int32_t id) {
    // A single item whatever the number of cells: a 100 x 100 grid would otherwise need 40,000
    // lines in the list.
    DrawGrid2D &g = Add<DrawGrid2D>(colour);
    g.origin = origin;
    g.nx = nx;
    g.ny = ny;
    g.size = size;
    g.paletteIndex = ShadeRowOf(colour);
    g.id = id;
}
