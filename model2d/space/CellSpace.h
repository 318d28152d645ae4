#pragma once

#include "model/space/CellSpace.h"
#include "model2d/Dim2.h"
#include "model2d/space/CellGrid.h"

extern template class CellSpaceOf<Dim2>;

namespace model2d {

// The cell space of the plane: the disks and the walls listed in square cells.
using CellEntry = CellEntryOf<Dim2>;
using CellSpace = CellSpaceOf<Dim2>;

} // namespace model2d
