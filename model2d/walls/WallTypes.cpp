/*
 * Builds one static object of each of three wall kinds on the first call; later calls change
 * nothing.
 */
#include "model2d/walls/CircleWall.h"
#include "model2d/walls/LineWall.h"
#include "model2d/walls/PointWall.h"
#include "model2d/walls/WallList.h"

namespace model2d {

void RegisterWallTypes() {
    static LineWall line(0, true);
    static CircleWall circle(0, true);
    static PointWall point(0, true);
}

} // namespace model2d
