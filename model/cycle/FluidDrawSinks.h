#pragma once

#include "kernel/maths/Vec3f.h"
#include "kernel/maths/Vector3D.h"

// Where the fluid grid draws: the plot items above the model implement these (the display list's
// lines in the item's two colours, the vector item's arrows).
class FluidGridSink {
public:
    virtual ~FluidGridSink() = default;
    // A line of width 0 in the grid colour, or in the nonactive colour for a nonactive cell's edge.
    virtual void AddLine(const Vec3f &first, const Vec3f &second, bool nonactive) = 0;
};

class FluidArrowSink {
public:
    virtual ~FluidArrowSink() = default;
    virtual void DrawArrow(const Vector3D &point, const Vector3D &vector) = 0;
};

// An interior cell as the scalar maps paint it: its centre, half its size on each axis (z 0 in the
// plane), the relaxed porosity the equations use and the pressure.
struct FluidCellValue {
    Vector3D centre;
    Vector3D halfSize;
    double porosity = 1.0;
    double pressure = 0.0;
};

class FluidCellValueSink {
public:
    virtual ~FluidCellValueSink() = default;
    virtual void Cell(const FluidCellValue &cell) = 0;
};
