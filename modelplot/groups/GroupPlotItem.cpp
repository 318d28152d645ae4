/*
 * Draws balls coloured by group, from this process and, on a partition master, from its clients
 * too. BuildDisplayList scans the local balls first, then AddClientBalls asks the clients to run
 * SendSlaveData and reads their answers. A group pointer means nothing in another process, so
 * names travel instead and the master turns them back into legend entries. The two sides must send
 * and read the same fields in the same order.
 */
#include "modelplot/groups/GroupPlotItem.h"

#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/groups/BallGroup.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"

namespace {

const Keyword KwGroup("group", ModelItemCategory);
const GeneralMessage GroupTitle("Group");
const GeneralMessage ScanningText("<< Scanning Balls >>");
const GeneralMessage ReceivingText("<< Receiving Balls >>");

} // namespace

String GroupPlotItem::Name() { return String(GroupTitle.Text()); }

std::unique_ptr<PlotItem> GroupPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwGroup, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> GroupPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<GroupPlotItem>(view);
}

void GroupPlotItem::BuildDisplayList() {
    OwnList().Clear();
    // The colour numbers in the display list are places in the legend, so both are emptied
    // together.
    legend_.Clear();
    {
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const PlotFilter filter(*this);
        for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball)) {
            CheckInterrupt();
            if (filter.PassesBall(*ball))
                AddSphere(ball->Position(), ball->Radius(), legend_.Index(legend_.At(ball->Rare().group)),
                          ball->id);
        }
    }
    if (ClientRecords::PartitionMaster())
        AddClientBalls();
}

// A group the master does not know, or no group, is the legend's null entry.
void GroupPlotItem::AddClientBalls() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    ClientRecords::Request(DataCall(), *this);
    // The level follows the request because SendSlaveData reads the filter first and then this
    // integer.
    ClientRecords::SendInt(AllClients, std::int32_t(legend_.Level()));
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        // The record is read before the name, matching the order in which the client sends them.
        const BallPlotRecord record = BallPlotRecord::Receive(client);
        AddSphere(record.centre, record.radius, legend_.IndexOfName(CommReceiveString(client)), record.id);
    });
}

void GroupPlotItem::SendSlaveData(std::int32_t requester) {
    PlotFilter filter;
    filter.Receive(requester);
    // Only the level of this legend is used: the client climbs the group tree itself, so the
    // master receives the name of the group already taken at that level.
    GroupLegend legend;
    legend.SetLevel(std::uint32_t(CommReceiveInt(requester)));
    FieldBuffer record;
    for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball)) {
        if (!filter.PassesBall(*ball))
            continue;
        record.Clear();
        BallPlotRecord::Of(*ball).Write(record);
        ClientRecords::SendRecord(requester, record);
        const BallGroup *group = legend.At(ball->Rare().group);
        // An empty name means no group, which IndexOfName maps to the null entry.
        CommSendString(requester, group ? group->name : String());
    }
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &GroupPlotItem::DataCall() {
    static RemoteFunctionCall call(&GroupPlotItem::SendSlaveData);
    return call;
}
