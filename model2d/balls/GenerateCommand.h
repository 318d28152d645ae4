#pragma once

class Command;
class Console;

namespace model2d {

class Ball;

// GENERATE of the plane: disks in a box or an annulus, overlapping no disk and no wall.
void GenerateCommand(Command &command, Console &console);

// True when the disk overlaps an old wall, a wall, or a disk or wall listed in the cells near it.
bool GenerateTry(Ball &candidate, bool noShadow);
// True when an old wall of the plane overlaps the disk: the first question of GenerateTry, which the
// plane's old walls answer.
bool GenerateOverlapsOldWalls(const Ball &candidate, bool noShadow);

} // namespace model2d
