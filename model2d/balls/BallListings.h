#pragma once

class Command;
class Console;
class Range;

namespace model2d {

// PRINT "ball" in the plane: one table of disk data, newest disk first, for the disks the range
// accepts.
void PrintBalls(Command &command, Console &console, const Range *range);
// PRINT "bc" in the plane: the ids of each disk's contact partners.
void PrintBallNeighbours(Console &console, const Range *range);

} // namespace model2d
