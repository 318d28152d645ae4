#pragma once

#include "model2d/space/CellSpace.h"

class ModelDrawList2D;

namespace model2d {

// The grid of the cell space as one grid shape (no cells while there is no grid).
void DrawCellSpace(const CellSpace &space, ModelDrawList2D &list);

} // namespace model2d
