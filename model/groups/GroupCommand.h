#pragma once

class Command;
class Console;
class Range;

// "group delete <name>", or "group <name> [owner <name>]" with the balls of the line's range.
void GroupCommand(Command &command, Console &console, const Range &range);
// "print group": name, owner, the group's own balls and those of the groups below it.
void PrintGroups(Console &console);
