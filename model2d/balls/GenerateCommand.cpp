/*
 * Binds the shared GENERATE command and its overlap test to the plane's disks, cells and walls.
 */
#include "model2d/balls/GenerateCommand.h"

#include "model/balls/GenerateCommandOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/OldWall.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

namespace model2d {

void GenerateCommand(Command &command, Console &console) { GenerateCommandOf<Dim2>(command, console); }

bool GenerateTry(Ball &candidate, bool noShadow) { return GenerateTryOf<Dim2>(candidate, noShadow); }

// Old walls are asked through their own list, apart from the walls and disks that the cells hold.
bool GenerateOverlapsOldWalls(const Ball &candidate, bool noShadow) {
    return OldWallList::Instance().Overlaps(candidate, noShadow);
}

} // namespace model2d
