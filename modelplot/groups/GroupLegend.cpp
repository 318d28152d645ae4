/*
 * Turns groups into small colour numbers and writes the matching caption. An item clears the
 * legend, resolves each ball's group with At and takes its colour from Index while it builds its
 * spheres; Draw later lists the same numbers with their colours. The groups are held as bare
 * pointers, so the list is valid only as long as they live.
 */
#include "modelplot/groups/GroupLegend.h"

#include "graph/items/PlotItem.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "model/groups/BallGroup.h"
#include "modelplot/ModelItemKeyword.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

const Keyword KwLevel("level", ModelItemCategory);
const GeneralMessage LevelLabel("       Level : ");
const GeneralMessage LevelCaption("  Level %1");
const GeneralMessage NoneText("None");

} // namespace

bool GroupLegend::Parse(Command &command, int *position) {
    if (!MatchesKeyword(KwLevel, command, position))
        return false;
    SetLevel(std::uint32_t(command.Int(position)));
    return true;
}

void GroupLegend::List(Console &console) const {
    console << LevelLabel << String(std::to_string(level_).c_str()) << "\n";
}

void GroupLegend::Save(File &stream) const { stream.WriteU32(level_); }

void GroupLegend::Restore(File &stream) { level_ = stream.ReadU32(); }

BallGroup *GroupLegend::At(BallGroup *own) const {
    // The level is capped before it becomes signed. A typed -1 is stored as 4294967295 and gives
    // 2147483647 here instead of turning negative.
    const auto steps =
        std::int32_t(std::min<std::uint32_t>(level_, std::numeric_limits<std::int32_t>::max()));
    return own ? own->OwnerAt(steps) : nullptr;
}

std::int32_t GroupLegend::Index(BallGroup *group) {
    // Meeting groups A, none, A, B gives 0, 1, 0, 2; null is searched for like a real group.
    const auto found = std::find(groups_.begin(), groups_.end(), group);
    if (found != groups_.end())
        return std::int32_t(found - groups_.begin());
    groups_.push_back(group);
    return std::int32_t(groups_.size() - 1);
}

std::int32_t GroupLegend::IndexOfName(const String &name) {
    return Index(name.IsEmpty() ? nullptr : LookupGroup(name));
}

void GroupLegend::Draw(CaptionWindow *caption, PlotItem &item) const {
    if (!caption)
        return;
    if (level_ > 1)
        caption->WriteLine(FormatMessageArgs(LevelCaption.Text(), std::to_string(level_).c_str()));
    // The place i is the number Index gave out, so each name gets the colour of its spheres.
    for (std::size_t i = 0; i < groups_.size(); ++i)
        caption->ColorEntry(groups_[i] ? groups_[i]->name : String(NoneText.Text()),
                            item.Color(std::int32_t(i)));
}
