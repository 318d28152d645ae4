#pragma once

#include "model/groups/BallGroupOf.h"

#include <cstdint>

class Command;
class Console;
class Range;

// "group delete <name>", or "group <name> [owner <name>]" with the balls of the line's range.
void GroupCommand(Command &command, Console &console, const Range &range);
// "print group": name, owner, the group's own balls and those of the groups below it.
void PrintGroups(Console &console);

// GROUP written once for both programs, over the balls (disks) of dimension D.
template <class D> void GroupCommandOf(Command &command, Console &console, const Range &range);

// The dimension-free steps of GROUP.
bool IsGroupDelete(Command &command);
// The group the line names after "delete"; raises "Group %1 not found".
BallGroup &DeletedGroup(Command &command);
void ReportUngrouped(Console &console, std::int32_t removed);
// The group of the line's name and owner, made when it does not exist.
BallGroup &NamedGroup(Command &command);
void ReportAdded(Console &console, const BallGroup &group, std::int32_t added);

template <class D> void GroupCommandOf(Command &command, Console &console, const Range &range) {
    if (IsGroupDelete(command)) {
        ReportUngrouped(console, DeleteGroupOf<D>(&DeletedGroup(command)));
        return;
    }
    BallGroup &group = NamedGroup(command);
    ReportAdded(console, group, group.AddBallsOf<D>(range));
}
