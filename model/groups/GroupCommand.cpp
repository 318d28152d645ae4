/*
 * Holds the steps of GROUP that are the same in both dimensions, and prints the table of groups.
 * GroupCommandOf asks IsGroupDelete first; a match leads to DeletedGroup and ReportUngrouped,
 * anything else to NamedGroup and ReportAdded. The steps share the command's reading position, so
 * they must run in that order, and NamedGroup relies on a failed match for "delete" leaving the
 * word unread.
 */
#include "model/groups/GroupCommand.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/dimension/Dim3.h"

#include <iomanip>

namespace {

const ModelCommandKeyword KwDelete("delete");
const ModelCommandKeyword KwOwner("owner");
const ModelGeneralMessage BallsUngrouped("%1 balls no longer have a group designation");
const ModelGeneralMessage BallsAdded("%1 balls added to group %2");
const ModelGeneralMessage GroupsHeader("               Group                Owner  Unique   Union\n"
                                       "-------------------- -------------------- ------- -------\n");

bool NextIs(Command &command, const Message &keyword) {
    const Message *const list[] = {&keyword, nullptr};
    int which = 0;
    // HasMore comes first, so a line that has run out answers false without a match being tried.
    return command.HasMore() && command.MatchKeywordList(list, &which) == ReadOk;
}

BallGroup &ExistingGroup(const String &name) {
    BallGroup *group = LookupGroup(name);
    if (group == nullptr)
        throw GroupNotFoundExcept(name);
    return *group;
}

} // namespace

bool IsGroupDelete(Command &command) { return NextIs(command, KwDelete); }

BallGroup &DeletedGroup(Command &command) { return ExistingGroup(command.Text()); }

void ReportUngrouped(Console &console, std::int32_t removed) {
    console.WriteNoticeLine(FormatMessageArgs(BallsUngrouped.Text(), IntToString(removed).Text()).Text());
}

BallGroup &NamedGroup(Command &command) {
    const String name = command.Text();
    BallGroup *owner = nullptr;
    if (command.HasMore()) {
        // Only "owner" may follow the name: the range's words stand after "range", and a stray
        // word would otherwise leave the range empty and group every ball.
        const Message *const list[] = {&KwOwner, nullptr};
        int which = 0;
        command.CheckParameters(command.MatchKeywordList(list, &which));
        // The owner is looked up before the new group is made, so an unknown owner raises while
        // the group list is still unchanged.
        owner = &ExistingGroup(command.Text());
        if (command.HasMore())
            command.CheckParameters(ReadUnrecognized);
    }
    // A null owner makes no demand: an existing group is then returned whatever its owner is.
    return FindOrCreateGroup(name, owner);
}

void ReportAdded(Console &console, const BallGroup &group, std::int32_t added) {
    console.WriteNoticeLine(
        FormatMessageArgs(BallsAdded.Text(), IntToString(added).Text(), group.name.Text()).Text());
}

void GroupCommand(Command &command, Console &console, const Range &range) {
    GroupCommandOf<Dim3>(command, console, range);
}

void PrintGroups(Console &console) {
    PaginationScope scope(console);
    console << GroupsHeader;
    // The widths repeat the dashes of the header; setw pads but does not cut, so a name over 20
    // characters shifts its row. Union is the sum of both counts: 5 own balls and 7 below print as
    // 5 and 12.
    for (BallGroup *group = GroupList::Instance().First(); group != nullptr; group = GroupList::Next(group))
        console << std::setw(20) << group->name.Text() << ' ' << std::setw(20) << GroupName(group->owner)
                << ' ' << std::setw(7) << group->count << ' ' << std::setw(7)
                << group->count + group->subCount << '\n';
}
