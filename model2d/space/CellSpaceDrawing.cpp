/*
 * Draws the grid from its low corner, counts and cell size, without visiting cells.
 */
#include "model2d/space/CellSpaceDrawing.h"

#include "model2d/ModelDrawList2D.h"

namespace model2d {

void DrawCellSpace(const CellSpace &space, ModelDrawList2D &list) {
    const CellGrid &grid = space.Grid();
    list.AddGrid(grid.low, grid.nx, grid.ny, grid.cellSize, 0);
}

} // namespace model2d
