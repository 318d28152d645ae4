#include "modelplot/groups/GroupPlotItem.h"

#include "graph/subwindows/CaptionWindow.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/groups/BallGroup.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"

#include <algorithm>
#include <limits>

namespace {

const Keyword KwGroup("group", ModelItemCategory);
const Keyword KwLevel("level", ModelItemCategory);
const GeneralMessage GroupTitle("Group");
const GeneralMessage LevelLabel("       Level : ");
const GeneralMessage LevelCaption("  Level %1");
const GeneralMessage NoneText("None");
const GeneralMessage ScanningText("<< Scanning Balls >>");
const GeneralMessage ReceivingText("<< Receiving Balls >>");

// The ball's group at the level, counting its own as 1; null without a group.
BallGroup *GroupAt(const Ball &ball, std::uint32_t level) {
    BallGroup *group = ball.Rare().group;
    const auto steps = std::int32_t(std::min<std::uint32_t>(level, std::numeric_limits<std::int32_t>::max()));
    return group ? group->OwnerAt(steps) : nullptr;
}

} // namespace

GroupPlotItem::GroupPlotItem(ModelView *view, bool prototype) : BallPlotItem(view, prototype) {
    if (prototype)
        return;
    SetAutoColors(true);
    SubscribeGroups(ChangeListener(), 2);
}

String GroupPlotItem::Name() { return String(GroupTitle.Text()); }

std::unique_ptr<PlotItem> GroupPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwGroup, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> GroupPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<GroupPlotItem>(view);
}

int GroupPlotItem::Parse(Command &command, int *position) {
    const int code = BallPlotItem::Parse(command, position);
    if (code != ReadUnrecognized || !MatchesKeyword(KwLevel, command, position))
        return code;
    SetLevel(std::uint32_t(command.Int(position)));
    return ReadOk;
}

void GroupPlotItem::SetLevel(std::uint32_t level) {
    level_ = level == 0 ? 1 : level;
    Touch();
}

void GroupPlotItem::List(Console &console) {
    PaginationScope scope(console);
    BallPlotItem::List(console);
    console << LevelLabel << String(std::to_string(level_).c_str()) << "\n";
}

void GroupPlotItem::Save(File &stream) {
    BallPlotItem::Save(stream);
    stream.WriteU32(level_);
}

void GroupPlotItem::Restore(File &stream) {
    BallPlotItem::Restore(stream);
    level_ = stream.ReadU32();
}

void GroupPlotItem::CopyFrom(PlotItem &other) {
    BallPlotItem::CopyFrom(other);
    if (auto *source = dynamic_cast<GroupPlotItem *>(&other))
        level_ = source->level_;
}

std::int32_t GroupPlotItem::GroupIndex(BallGroup *group) {
    const auto found = std::find(groups_.begin(), groups_.end(), group);
    if (found != groups_.end())
        return std::int32_t(found - groups_.begin());
    groups_.push_back(group);
    return std::int32_t(groups_.size() - 1);
}

void GroupPlotItem::Draw() {
    BallPlotItem::Draw();
    CaptionWindow *caption = Caption();
    if (!caption)
        return;
    if (level_ > 1)
        caption->WriteLine(FormatMessageArgs(LevelCaption.Text(), std::to_string(level_).c_str()));
    for (std::size_t i = 0; i < groups_.size(); ++i)
        caption->ColorEntry(groups_[i] ? groups_[i]->name : String(NoneText.Text()), Color(std::int32_t(i)));
}

void GroupPlotItem::BuildDisplayList() {
    OwnList().Clear();
    groups_.clear();
    {
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const PlotFilter filter(*this);
        for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball)) {
            CheckInterrupt();
            if (filter.PassesBall(*ball))
                AddSphere(ball->position, ball->radius, GroupIndex(GroupAt(*ball, level_)), ball->id);
        }
    }
    if (ClientRecords::PartitionMaster())
        AddClientBalls();
}

// A group the master does not know, or no group, is the legend's null entry.
void GroupPlotItem::AddClientBalls() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    ClientRecords::Request(DataCall(), *this);
    ClientRecords::SendInt(AllClients, std::int32_t(level_));
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        const BallPlotRecord record = BallPlotRecord::Receive(client);
        const String name = CommReceiveString(client);
        BallGroup *group = name.IsEmpty() ? nullptr : LookupGroup(name);
        AddSphere(record.centre, record.radius, GroupIndex(group), record.id);
    });
}

void GroupPlotItem::SendSlaveData(std::int32_t requester) {
    PlotFilter filter;
    filter.Receive(requester);
    const auto level = std::uint32_t(CommReceiveInt(requester));
    FieldBuffer record;
    for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball)) {
        if (!filter.PassesBall(*ball))
            continue;
        record.Clear();
        BallPlotRecord::Of(*ball).Write(record);
        ClientRecords::SendRecord(requester, record);
        const BallGroup *group = GroupAt(*ball, level);
        CommSendString(requester, group ? group->name : String());
    }
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &GroupPlotItem::DataCall() {
    static RemoteFunctionCall call(&GroupPlotItem::SendSlaveData);
    return call;
}
