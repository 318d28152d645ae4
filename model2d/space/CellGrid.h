#pragma once

#include "kernel/maths/Vector2D.h"
#include "model/space/CellGrid.h"

#include <cstdint>

namespace model2d {

// The geometry of the cell grid of the plane: nx x ny square cells centred on the box of the bodies;
// cell (i, j) is i + nx j.
struct CellGrid {
    int32_t cellCount = 0;
    Vector2D low;
    Vector2D high;
    Vector2D extent;
    double cellSize = 0.0;
    int32_t nx = 0;
    int32_t ny = 0;
};

// Lays a grid of at most listCount cells over the box [low, high] with a margin of the tolerance: the
// cells as nearly square as the count allows, stretched to cover both sides, or one row (column) of
// listCount cells along a box too thin for two. Answers false, leaving the grid untouched, for an
// empty or flat box or no tolerance.
bool LayOutGrid(const Vector2D &low, const Vector2D &high, double tolerance, int32_t listCount, CellGrid &grid);

// The column and row of a cell.
inline void CellAxes(const CellGrid &grid, int32_t cell, int32_t (&at)[2]) {
    at[0] = cell % grid.nx;
    at[1] = cell / grid.nx;
}

} // namespace model2d
