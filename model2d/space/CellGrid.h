#pragma once

#include "kernel/maths/Vector2D.h"
#include "model/space/CellGrid.h"

#include <algorithm>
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
bool LayOutGrid(const Vector2D &low, const Vector2D &high, double tolerance, int32_t listCount,
                CellGrid &grid);

// The column and row of a cell.
inline void CellAxes(const CellGrid &grid, int32_t cell, int32_t (&at)[2]) {
    at[0] = cell % grid.nx;
    at[1] = cell / grid.nx;
}

// Calls visit(cell) for every cell that the square of half-side reach around c touches, clipped to the
// grid, column by column.
template <class Visit>
inline void ForEachCellAround(const CellGrid &grid, const Vector2D &c, double reach, const Visit &visit) {
    const double h = grid.cellSize;
    const int32_t i0 = std::max(CellCoordinate(c.x - reach, grid.low.x, h, grid.nx), 0);
    const int32_t i1 = std::min(CellCoordinate(c.x + reach, grid.low.x, h, grid.nx), grid.nx - 1);
    const int32_t j0 = std::max(CellCoordinate(c.y - reach, grid.low.y, h, grid.ny), 0);
    const int32_t j1 = std::min(CellCoordinate(c.y + reach, grid.low.y, h, grid.ny), grid.ny - 1);
    for (int32_t i = i0; i <= i1; ++i)
        for (int32_t j = j0; j <= j1; ++j)
            visit(i + grid.nx * j);
}

} // namespace model2d
