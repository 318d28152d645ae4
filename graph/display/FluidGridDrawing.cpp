#include "graph/display/FluidGridDrawing.h"

#include "graph/display/DisplayList3D.h"

// A line's width of 0 takes the place of the id.
void FluidGridDrawing::AddLine(const Vec3f &first, const Vec3f &second, bool nonactive) {
    list_.AddLine(first, second, nonactive ? nonactive_ : grid_, 0);
}
