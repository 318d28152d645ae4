#pragma once

class Command;
class Console;
class Range;

// CLUMP: makes clumps of the range's balls, adds to or releases from them, and sets their update
// interval, full-tensor rotation and permanent flag; then removes the contacts inside permanent
// clumps.
void ClumpCommand(Command &command, const Range &range);
// PRINT clump "information" (the default), "balls" or "extra" n, for the clumps whose centres the
// range accepts.
void PrintClump(Command &command, Console &console, const Range &range);
