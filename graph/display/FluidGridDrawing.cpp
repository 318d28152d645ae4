#include "graph/display/FluidGridDrawing.h"

#include "graph/display/DisplayList3D.h"
#include "graph/display/DrawList2D.h"

// A line's width of 0 takes the place of the id.
void FluidGridDrawing::AddLine(const Vec3f &first, const Vec3f &second, bool nonactive) {
    list_.AddLine(first, second, nonactive ? nonactive_ : grid_, 0);
}

void FluidGridDrawing2D::AddLine(const Vec3f &first, const Vec3f &second, bool nonactive) {
    list_.AddLine(Point2f{first.x, first.y}, Point2f{second.x, second.y}, nonactive ? nonactive_ : grid_, 0);
}
