#include "model2d/walls/LineWall.h"
#include "model2d/walls/WallList.h"

namespace model2d {

void RegisterWallTypes() { static LineWall line(0, true); }

} // namespace model2d
