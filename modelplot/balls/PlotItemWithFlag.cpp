/*
 * Carries one on/off option through parsing, listing, saving and copying for the items derived
 * from it. SetFlag touches the item, while Restore sets the stored byte without doing so.
 */
#include "modelplot/balls/PlotItemWithFlag.h"

#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "modelplot/ModelItemKeyword.h"

void PlotItemWithFlag::SetFlag(bool on) {
    flag_ = on;
    Touch();
}

int PlotItemWithFlag::ParseFlag(const Message &keyword, Command &command, int *position) {
    if (!MatchesKeyword(keyword, command, position))
        return ReadUnrecognized;
    SetFlag(command.Bool(position));
    return ReadOk;
}

void PlotItemWithFlag::ListFlag(Console &console, const Message &label) {
    console << label << OnOffText(Flag()) << "\n";
}

void PlotItemWithFlag::Save(File &stream) {
    Item3D::Save(stream);
    stream.WriteU8(flag_);
}

void PlotItemWithFlag::Restore(File &stream) {
    Item3D::Restore(stream);
    flag_ = stream.ReadU8();
}

void PlotItemWithFlag::CopyFrom(PlotItem &other) {
    Item3D::CopyFrom(other);
    // A source that has no such flag leaves this item's own as it was; the item is touched in both
    // cases.
    if (auto *source = dynamic_cast<PlotItemWithFlag *>(&other))
        flag_ = source->flag_;
    Touch();
}
