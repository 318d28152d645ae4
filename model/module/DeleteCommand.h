#pragma once

class Command;
class Console;
class Range;

// "delete": "balls" [id] (the balls in the range, or the one ball with the id, which ends the
// line), "walls" ids or pairs "a to b" (to the end of the line), "histories" and "clump" id.
void DeleteCommand(Command &command, Console &console, const Range *range);
