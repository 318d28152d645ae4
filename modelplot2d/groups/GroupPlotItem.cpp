/*
 * Draws each disk that passes the item's filter as a plain disk whose colour index comes from a
 * legend of groups. The legend is cleared and filled again with each build, first from the local
 * disks and then, on a partition master, from the clients' disks. A client looks groups up in a
 * legend of its own and answers with names, which the master turns into indices of its own legend.
 * Both sides must keep the same order: filter, level, then a record and a name for each disk.
 */
#include "modelplot2d/groups/GroupPlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/groups/BallGroup.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/DiskPlotRecord.h"

namespace plot2d {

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
    PlaneList().Clear();
    legend_.Clear();
    {
        // The inner scope ends this notice before AddClientDisks puts its own on the same caption.
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        for (model2d::Ball *ball = model2d::BallList::Instance().First(); ball;
             ball = model2d::BallList::Next(ball)) {
            CheckInterrupt();
            if (PassesPlotFilter2D(*this, *ball))
                AddPlainDisk(DiskPlotRecord::Of(*ball), legend_.Index(legend_.At(ball->Rare().group)));
        }
    }
    if (ClientRecords::PartitionMaster())
        AddClientDisks();
}

void GroupPlotItem::AddClientDisks() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    RequestClients2D(DataCall(), *this);
    ClientRecords::SendInt(AllClients, std::int32_t(legend_.Level()));
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        const DiskPlotRecord record = DiskPlotRecord::Receive(client, false);
        // The name follows its record in the stream, so it is read even though only the legend
        // needs it.
        AddPlainDisk(record, legend_.IndexOfName(CommReceiveString(client)));
    });
}

void GroupPlotItem::SendSlaveData(std::int32_t requester) {
    Range range;
    ReceivePlotFilter2D(requester, range);
    GroupLegend legend;
    legend.SetLevel(std::uint32_t(CommReceiveInt(requester)));
    SendClientDisks(requester, range, false, [&](const model2d::Ball &ball) {
        // A null group still sends an empty name, which keeps one string behind each record for
        // the master to read.
        const BallGroup *group = legend.At(ball.Rare().group);
        CommSendString(requester, group ? group->name : String());
    });
}

RemoteFunctionCall &GroupPlotItem::DataCall() {
    static RemoteFunctionCall call(&GroupPlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
