/*
 * Turns balls into labelled spheres. BuildDisplayList runs AddBalls, which walks this process's
 * ball list and, on a partition master, then asks the clients for theirs; both paths end in
 * AddSphere. That method adds to the display list, or to the vectors behind sending_ while
 * SendToClient gathers a picture. A client answers the master in SendSlaveData: it takes over the
 * master's filter first, then sends one record for each ball and an end mark.
 */
#include "modelplot/balls/BallPlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/style/NamedColors.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/Scoped.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/partition/BallImage.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"

namespace {

const Keyword KwBall("ball", ModelItemCategory);
const Keyword KwProcessor("processor", ModelItemCategory);
const GeneralMessage BallName("Ball");
const GeneralMessage ProcessorLabel("Color by Proc: ");
const GeneralMessage ProcessorCaption("  Colored by processor");
const GeneralMessage ScanningText("<< Scanning Balls >>");
const GeneralMessage ReceivingText("<< Receiving Balls >>");

constexpr float StartScale = 0.015f;

} // namespace

BallPlotRecord BallPlotRecord::Of(const Ball &ball) {
    return BallPlotRecord{ball.Position(), ball.Radius(), ball.color, ball.id};
}

// Four doubles take 32 bytes, the colour 1, the padding 3 and the id 4, which makes the 40 of
// Bytes. Receive reads the fields in this same order, so a change of layout must be made in both
// methods and in Bytes.
void BallPlotRecord::Write(FieldBuffer &out) const {
    for (double v : {centre.x, centre.y, centre.z, radius})
        out.PutF64(v);
    out.PutU8(colour);
    for (int i = 0; i < 3; ++i)
        out.PutU8(0);
    out.PutI32(id);
}

BallPlotRecord BallPlotRecord::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    BallPlotRecord record;
    for (double *v : {&record.centre.x, &record.centre.y, &record.centre.z, &record.radius})
        *v = in.GetF64();
    record.colour = in.GetU8();
    // Steps over the three zero bytes that Write puts after the colour, so that the id is read
    // from offset 36.
    in.Skip(3);
    record.id = in.GetI32();
    return record;
}

BallPlotItem::BallPlotItem(ModelView *view, bool prototype) : PlotItemWithFlag(view, prototype, StartScale) {
    OwnList().SetOutline(false, OwnList().OutlineColor());
    OwnList().SetSort(true);
    SetLink(true);
    // A prototype stops here: it is given no colour, is not marked as changed and does not listen
    // for changes of the balls.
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

bool BallPlotItem::OffersProcessor() { return ParallelActive(); }

int BallPlotItem::Parse(Command &command, int *position) {
    // The display-list options see the token first. Only ReadUnrecognized lets "processor" be
    // tried; a success or an error goes straight back to the caller.
    const int code = Item3D::Parse(command, position);
    if (code != ReadUnrecognized || !OffersProcessor())
        return code;
    return ParseFlag(KwProcessor, command, position);
}

void BallPlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    if (OffersProcessor())
        ListFlag(console, ProcessorLabel);
}

void BallPlotItem::Draw() {
    DrawScaled();
    if (ColorByProcessor())
        if (CaptionWindow *caption = Caption())
            caption->WriteLine(String(ProcessorCaption.Text()));
}

void BallPlotItem::AddSphere(const Vector3D &centre, double radius, std::int32_t colourIndex,
                             std::int32_t label) {
    // The three vectors grow together, so the same index in each belongs to the same ball. The
    // colour is kept as an index here, while the display list below gets the colour looked up from
    // it.
    if (sending_) {
        sending_->spheres.push_back(ClientGeometry::Sphere(centre, radius));
        sending_->ids.push_back(label);
        sending_->colours.push_back(colourIndex);
        return;
    }
    OwnList().AddSphere(VectorDrawing::ToWindow(centre), float(radius), Color(colourIndex), label);
}

void BallPlotItem::BuildDisplayList() {
    OwnList().Clear();
    AddBalls();
}

void BallPlotItem::AddBalls() {
    {
        // The enclosing block ends this notice before AddClientBalls puts up its own.
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const PlotFilter filter(*this);
        const bool byProcess = ColorByProcessor();
        const std::int32_t process = ProcessId();
        for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball)) {
            CheckInterrupt();
            // With "processor" on, a ball of colour 5 held by process 2 gets colour index 2; with
            // it off, index 5. The label is the ball's id either way.
            if (filter.PassesBall(*ball))
                AddSphere(ball->Position(), ball->Radius(), byProcess ? process : ball->color, ball->id);
        }
    }
    if (ClientRecords::PartitionMaster())
        AddClientBalls();
}

// The spheres are gathered as the display list is built; the list is built again at the next draw.
std::int32_t BallPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    ClientPicture picture = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    SentSpheres sent;
    {
        // BuildDisplayList must run while sending_ points at the local vectors, and the pointer
        // must not outlive them.
        Scoped<SentSpheres *> sending(sending_, &sent);
        BuildDisplayList();
    }
    // The build above cleared the display list and diverted the spheres into the vectors, so
    // without this mark the item would be left with an empty list.
    SetChanged();
    picture.ids = std::move(sent.ids);
    picture.indices = std::move(sent.colours);
    return SendPicture(client, &PlotClient::SendBalls, 0, picture, sent.spheres);
}

void BallPlotItem::AddClientBalls() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    ClientRecords::Request(DataCall(), *this);
    const bool byProcess = ColorByProcessor();
    ClientRecords::ReadClients([&](std::int32_t client) {
        // The record carries no process number, so the number of the client it came from serves as
        // the colour index when colouring by process.
        const BallPlotRecord record = BallPlotRecord::Receive(client);
        AddSphere(record.centre, record.radius, byProcess ? client : record.colour, record.id);
    });
}

// A ball that straddles a slab face lives on two processes; the lower-numbered one sends it.
void BallPlotItem::SendSlaveData(std::int32_t requester) {
    PlotFilter filter;
    filter.Receive(requester);
    FieldBuffer record;
    const std::int32_t process = ProcessId();
    for (Ball *ball = BallList::Instance().First(); ball; ball = BallList::Next(ball)) {
        // For a ball shared by processes 1 and 2, process 2 sees neighbour 1 and skips it, while
        // process 1 sees neighbour 2 and sends it. A ball without an image needs only to pass the
        // filter.
        if (!filter.PassesBall(*ball) || (ball->image && ball->image->neighbour < process))
            continue;
        record.Clear();
        BallPlotRecord::Of(*ball).Write(record);
        ClientRecords::SendRecord(requester, record);
    }
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &BallPlotItem::DataCall() {
    static RemoteFunctionCall call(&BallPlotItem::SendSlaveData);
    return call;
}
