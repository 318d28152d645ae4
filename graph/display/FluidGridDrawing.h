#pragma once

#include "graph/style/Color.h"
#include "model/cycle/FluidDrawSinks.h"

class DisplayList3D;
class DrawList2D;

// A display list as the fluid grid draws into it: its lines in the plot item's first colour, the
// edges of nonactive cells in its second.
class FluidGridDrawing : public FluidGridSink {
public:
    FluidGridDrawing(DisplayList3D &list, const Color &grid, const Color &nonactive)
        : list_(list), grid_(grid), nonactive_(nonactive) {}

    void AddLine(const Vec3f &first, const Vec3f &second, bool nonactive) override;

private:
    DisplayList3D &list_;
    Color grid_;
    Color nonactive_;
};

// The same for a drawing list of the plane, whose grid lies in z = 0.
class FluidGridDrawing2D : public FluidGridSink {
public:
    FluidGridDrawing2D(DrawList2D &list, const Color &grid, const Color &nonactive)
        : list_(list), grid_(grid), nonactive_(nonactive) {}

    void AddLine(const Vec3f &first, const Vec3f &second, bool nonactive) override;

private:
    DrawList2D &list_;
    Color grid_;
    Color nonactive_;
};
