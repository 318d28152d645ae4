/*
 * Draws the disks of the plane into the item's plane list and handles the item's options, saved
 * state and automation picture. BuildDisplayList clears the list, adds this process's own disks
 * and then, on a partition master, those of the clients. For these the master broadcasts DataCall
 * with its range, each client answers in SendSlaveData, and the master reads the records until
 * each client signals its end. Local and received disks both go through AddDisk as a
 * DiskPlotRecord, so they look the same.
 */
#include "modelplot2d/balls/BallPlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/views/ModelView.h"
#include "kernel/app/PlotClient.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/BallList.h"
#include "model/cycle/Cycle.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/DiskPlotRecord.h"

#include <cmath>

namespace plot2d {

namespace {

const Keyword KwBall("ball", ModelItemCategory);
const Keyword KwProcessor("processor", ModelItemCategory);
const Keyword KwAngle("angle", ModelItemCategory);
const GeneralMessage BallName("Ball");
const GeneralMessage ProcessorLabel("Color by Proc: ");
const GeneralMessage AngleLabel("       Angle : ");
const GeneralMessage AngleColorLabel(" Angle Color : ");
const GeneralMessage ScanningText("<< Scanning Balls >>");
const GeneralMessage ReceivingText("<< Receiving Balls >>");

constexpr float StartScale = 0.015f;

Point2f ToPlane(const Vector2D &v) { return Point2f{float(v.x), float(v.y)}; }

} // namespace

BallPlotItem::BallPlotItem(ModelView *view, bool prototype)
    : PlotItemWithFlag(view, prototype, StartScale), angleColor_(NamedColors::At(NamedColors::Black)) {
    SetShade(false);
    SetOutline(true);
    // A prototype stops here: it has no view and must not be told of ball changes. Only a real
    // item gets its starting colour and the subscription below.
    if (prototype)
        return;
    PlotItem::SetColor(0, NamedColors::At(NamedColors::Blue));
    SetChanged();
    SubscribeBallsChanged(ChangeListener(), 2);
}

String BallPlotItem::Name() { return String(BallName.Text()); }

std::unique_ptr<PlotItem> BallPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwBall, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> BallPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<BallPlotItem>(view);
}

bool BallPlotItem::OffersProcessor() { return HasProcessorOption() && ParallelActive(); }

int BallPlotItem::Parse(Command &command, int *position) {
    int code = Item3D::Parse(command, position);
    // Each further option is tried only while the word is still unrecognised, so a success or an
    // error from an earlier parser is passed on unchanged.
    if (code == ReadUnrecognized && OffersProcessor())
        code = ParseFlag(KwProcessor, command, position);
    if (code == ReadUnrecognized && HasAngleOption())
        code = ParseAngle(command, position);
    return code;
}

// "angle on|off" sets the mark; any other word after it is the mark's colour.
int BallPlotItem::ParseAngle(Command &command, int *position) {
    if (!MatchesKeyword(KwAngle, command, position))
        return ReadUnrecognized;
    bool on = false;
    // "angle on" sets the mark and leaves its colour alone; "angle red" sets the colour and leaves
    // the mark as it was, so a colour alone does not make the mark appear.
    if (command.GetBool(&on, position) == ReadOk)
        SetAngle(on);
    else
        SetAngleColor(ReadColor(command, position));
    return ReadOk;
}

void BallPlotItem::SetAngle(bool on) {
    // Setting the value it already has does not touch the view, which spares a redraw.
    // SetAngleColor makes no such comparison and touches the view each time.
    if (AngleMark() == on)
        return;
    angleMark_ = on;
    Touch();
}

void BallPlotItem::SetAngleColor(const ::Color &color) {
    angleColor_ = color;
    Touch();
}

void BallPlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    if (OffersProcessor())
        ListFlag(console, ProcessorLabel);
    if (HasAngleOption() && AngleMark()) {
        console << AngleLabel << OnOffText(true) << "\n";
        console << AngleColorLabel << DescribeColor(angleColor_) << "\n";
    }
}

void BallPlotItem::Save(File &stream) {
    PlotItemWithFlag::Save(stream);
    // Restore reads the fields in this same order: the base item, one byte for the mark, then the
    // colour record. A change to one must be made in the other, or everything after it in the file
    // is read out of place.
    stream.WriteU8(angleMark_);
    WriteColorRecord(stream, angleColor_);
}

void BallPlotItem::Restore(File &stream) {
    PlotItemWithFlag::Restore(stream);
    angleMark_ = stream.ReadU8();
    angleColor_ = ReadColorRecord(stream);
}

void BallPlotItem::CopyFrom(PlotItem &other) {
    PlotItemWithFlag::CopyFrom(other);
    // The source may be another kind of item; then the cast gives null and only the base settings
    // are copied.
    if (auto *source = dynamic_cast<BallPlotItem *>(&other)) {
        angleMark_ = source->angleMark_;
        angleColor_ = source->angleColor_;
    }
}

bool BallPlotItem::KeepsClientDisks() {
    return ClientRecords::PartitionMaster() && ModelView::RedrawingAfterCommand() && IdleFlag() != 0;
}

// The redraw after a command between runs leaves the list as it was rather than ask every client.
void BallPlotItem::BuildDisplayList() {
    // The return has to come before Clear, because the client disks already in the list would
    // otherwise be lost with nothing to replace them.
    if (KeepsClientDisks())
        return;
    PlaneList().Clear();
    {
        // The inner block ends this notice before AddClientDisks puts up its own.
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const std::int32_t process = ProcessId();
        for (model2d::Ball *ball = model2d::BallList::Instance().First(); ball;
             ball = model2d::BallList::Next(ball)) {
            CheckInterrupt();
            // With "processor" on, a local disk takes this process's number as its colour index;
            // AddClientDisks uses the sending client's number in the same way.
            if (PassesPlotFilter2D(*this, *ball))
                AddDisk(DiskPlotRecord::Of(*ball), ColorByProcessor() ? process : ball->color);
        }
    }
    if (ClientRecords::PartitionMaster())
        AddClientDisks();
}

void BallPlotItem::AddPlainDisk(const DiskPlotRecord &disk, std::int32_t colourIndex) {
    PlaneList().AddDisk(ToPlane(disk.centre), float(disk.radius), Color(colourIndex), disk.id);
}

void BallPlotItem::AddDisk(const DiskPlotRecord &disk, std::int32_t colourIndex) {
    AddPlainDisk(disk, colourIndex);
    if (!AngleMark())
        return;
    // The rim point lies one radius from the centre in the direction of the rotation, in radians.
    // For centre (1, 2), radius 0.5 and angle pi/2 it is (1, 2.5), so the mark points straight up.
    const Vector2D rim(disk.centre.x + disk.radius * std::cos(disk.angle),
                       disk.centre.y + disk.radius * std::sin(disk.angle));
    PlaneList().AddLine(ToPlane(disk.centre), ToPlane(rim), angleColor_, 0);
}

void BallPlotItem::AddClientDisks() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    // The request must go out before the reading starts, since the clients send disks only in
    // answer to it.
    RequestClients2D(DataCall(), *this);
    const bool byProcess = ColorByProcessor();
    ClientRecords::ReadClients([&](std::int32_t client) {
        // Each call takes one whole record off the client's stream. The argument true asks for the
        // angle as well and has to match the true given to SendClientDisks, or the two sides
        // disagree on the record's layout.
        const DiskPlotRecord record = DiskPlotRecord::Receive(client, true);
        AddDisk(record, byProcess ? client : record.colour);
    });
}

// The clients are read to their ends all the same, so that the group stays in step.
std::int32_t BallPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    // The same condition as in BuildDisplayList decides whether the clients are asked. The disks
    // read here are appended to the plane list without clearing it, and the item is then marked
    // changed.
    if (ClientRecords::PartitionMaster() && !KeepsClientDisks()) {
        AddClientDisks();
        SetChanged();
    }
    return SendPicture(client, &PlotClient::SendBalls, 0, picture, std::vector<GeometryCircle>{});
}

void BallPlotItem::SendSlaveData(std::int32_t requester) {
    Range range;
    // The range must be read before anything is sent: it follows the call on the same connection
    // and decides which disks go into the answer.
    ReceivePlotFilter2D(requester, range);
    SendClientDisks(requester, range, true, [](const model2d::Ball &) {});
}

RemoteFunctionCall &BallPlotItem::DataCall() {
    static RemoteFunctionCall call(&BallPlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
