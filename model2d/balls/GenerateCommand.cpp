#include "model2d/balls/GenerateCommand.h"

#include "model/balls/GenerateCommandOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/space/CellSpace.h"
#include "model2d/walls/Wall.h"
#include "model2d/walls/WallList.h"

namespace model2d {

void GenerateCommand(Command &command, Console &console) { GenerateCommandOf<Dim2>(command, console); }

bool GenerateTry(Ball &candidate, bool noShadow) { return GenerateTryOf<Dim2>(candidate, noShadow); }

// No command of the plane makes old walls; they come with the files that hold them.
bool GenerateOverlapsOldWalls(const Ball &, bool) { return false; }

} // namespace model2d
