#pragma once

#include "kernel/maths/Vector3D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The geometry of the cell grid: a regular grid of cubic cells centred on the box of the bodies.
struct CellGrid {
    int32_t cellCount = 0;
    Vector3D low;
    Vector3D high;
    Vector3D extent;
    double cellSize = 0.0;
    int32_t nx = 0;
    int32_t ny = 0;
    int32_t nz = 0;

    bool operator==(const CellGrid &) const = default;
};

// Number of cell lists for an expected ball count: one per five balls, at least 16; 500 when unknown.
int32_t CellListCount(int32_t maxBalls);

// Lays a grid of about listCount cells over the box [low, high] with a margin of the tolerance.
// Answers false, leaving the grid untouched, for an empty or flat box or no tolerance.
bool LayOutGrid(const Vector3D &low, const Vector3D &high, double tolerance, int32_t listCount,
                CellGrid &grid);

// The index along an axis of the cell holding a coordinate, clamped to [-1, n]: a body far outside
// the grid (or a damaged value, NaN included) lands just beyond its edge instead of overflowing.
inline int32_t CellCoordinate(double value, double low, double size, int32_t n) {
    const double cell = std::floor((value - low) / size);
    if (!(cell >= -1.0))
        return -1;
    return cell > double(n) ? n : static_cast<int32_t>(cell);
}

// The column, row and layer of a cell (x fastest) of a grid with cells; a cell past the last layer
// lands in it.
inline void CellAxes(const CellGrid &grid, int32_t cell, int32_t (&at)[3]) {
    at[0] = cell % grid.nx;
    at[1] = cell / grid.nx % grid.ny;
    at[2] = std::min(cell / grid.nx / grid.ny, grid.nz - 1);
}

// The cells that the cube of half-side reach around c touches, clipped to the grid: from low to high
// along each axis (empty along an axis where low is above high). Inlined into the contact searches,
// where the bounds stay in registers.
[[gnu::always_inline]] inline void CellsAround(const CellGrid &grid, const Vector3D &c, double reach,
                                               int32_t (&low)[3], int32_t (&high)[3]) {
    const double h = grid.cellSize;
    low[0] = std::max(CellCoordinate(c.x - reach, grid.low.x, h, grid.nx), 0);
    high[0] = std::min(CellCoordinate(c.x + reach, grid.low.x, h, grid.nx), grid.nx - 1);
    low[1] = std::max(CellCoordinate(c.y - reach, grid.low.y, h, grid.ny), 0);
    high[1] = std::min(CellCoordinate(c.y + reach, grid.low.y, h, grid.ny), grid.ny - 1);
    low[2] = std::max(CellCoordinate(c.z - reach, grid.low.z, h, grid.nz), 0);
    high[2] = std::min(CellCoordinate(c.z + reach, grid.low.z, h, grid.nz), grid.nz - 1);
}

// Calls visit(cell) for every cell of CellsAround(grid, c, reach), x slowest and z fastest (the order the
// contact searches make their contacts in); stops and returns false as soon as visit does.
template <class Visit>
[[gnu::always_inline]] inline bool ForEachCellAround(const CellGrid &grid, const Vector3D &c, double reach,
                                                     const Visit &visit) {
    int32_t low[3];
    int32_t high[3];
    CellsAround(grid, c, reach, low, high);
    for (int32_t i = low[0]; i <= high[0]; ++i)
        for (int32_t j = low[1]; j <= high[1]; ++j)
            for (int32_t k = low[2]; k <= high[2]; ++k)
                if (!visit(i + grid.nx * (j + grid.ny * k)))
                    return false;
    return true;
}
