#pragma once

#include "model/walls/WallList.h"
#include "model2d/Dim2.h"

extern template class WallListOf<Dim2>;
extern template class WallPrototypesOf<Dim2>;

namespace model2d {

// The walls of the plane, in creation order, and the prototypes of their types.
using WallList = WallListOf<Dim2>;
using WallPrototypes = WallPrototypesOf<Dim2>;

// Builds the prototype of every wall type of the plane once, in the order of the WALL command's
// types; the plain wall is none.
void RegisterWallTypes();

} // namespace model2d
