/*
 * Passes the model's lines, circles, arcs and grids on to the plane's drawing list unchanged,
 * adding to each the one colour given at construction, so that the code adding the shapes need not
 * deal with colours.
 */
#include "graph/display/ModelDrawing2D.h"

#include "graph/display/DrawList2D.h"

void ModelDrawing2D::AddLine(const Point2f &first, const Point2f &second, std::int32_t id) {
    list_.AddLine(first, second, colour_, id);
}

void ModelDrawing2D::AddCircle(const Point2f &centre, float radius, std::int32_t id) {
    list_.AddCircle(centre, radius, colour_, id);
}

void ModelDrawing2D::AddArc(const Point2f &centre, float radius, float startAngle, float endAngle,
                            std::int32_t id) {
    list_.AddArc(centre, radius, startAngle, endAngle, colour_, id);
}

void ModelDrawing2D::AddGrid(const Vector2D &origin, std::int32_t nx, std::int32_t ny, double size,
                             std::int32_t id) {
    list_.AddGrid(origin, nx, ny, size, colour_, id);
}
