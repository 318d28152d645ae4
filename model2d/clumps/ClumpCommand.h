#pragma once

class Command;
class Console;
class Range;

namespace model2d {

// CLUMP of the plane: clumps of the range's disks, added to, released, with their update interval,
// full update and permanent flag.
void ClumpCommand(Command &command, const Range &range);
// PRINT clump "information" (the default), "balls" or "extra" n, for the clumps whose centres the
// range accepts.
void PrintClump(Command &command, Console &console, const Range &range);

} // namespace model2d
