/*
 * Draws parallel bonds from records that hold all the geometry needed, so that a bond found here
 * and one received from a client go through the same AddBond. BuildDisplayList scans the local
 * contacts and then, on a partition master, requests and reads the clients' records. During
 * SendToClient the same build fills a vector of bars through sending_ instead of the display list.
 * SendSlaveData is the client's side of the request and uses the same Drawn test as the local
 * scan.
 */
#include "modelplot/bonds/BondPlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/partition/PartitionRecords3D.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const Keyword KwPbond("pbond", ModelItemCategory);
const Keyword KwShort("short", ModelItemCategory);
const Keyword KwNumseg("numseg", ModelItemCategory);
const GeneralMessage BondName("PBond Locations");
const GeneralMessage ShortLabel("       Short : ");
const GeneralMessage SegmentsLabel("    Segments : ");
const GeneralMessage ScanningText("<< Scanning Balls >>");
const GeneralMessage ReceivingText("<< Receiving Bonds >>");

// Both conditions protect BondPlotRecord::Of, which reads through the bond pointer and casts the
// second end to a ball without testing either. Call it only for contacts that pass here.
bool Drawn(const Contact &contact) { return contact.GetParallelBond() && contact.End2Kind() == BallKind; }

// The length of a segment on the side of a ball of radius r: the cap the bond cuts out of it.
double CapLength(double r, float h) { return r * (1.0 - std::cos(std::asin(std::min(h / r, 1.0)))); }

} // namespace

BondPlotRecord BondPlotRecord::Of(const Contact &contact) {
    const auto &first = *static_cast<const Ball *>(contact.End1());
    const auto &second = *static_cast<const Ball *>(contact.End2());
    return BondPlotRecord{contact.Point(),   first.Position(),
                          second.Position(), contact.GetParallelBond()->radiusMultiplier,
                          first.Radius(),    second.Radius()};
}

// Three points of three doubles and three single doubles make 12 values of 8 bytes, the 96 of
// Bytes. Receive must read them in the same order.
void BondPlotRecord::Write(FieldBuffer &out) const {
    for (const Vector3D *v : {&point, &centre1, &centre2})
        for (double c : {v->x, v->y, v->z})
            out.PutF64(c);
    for (double v : {multiplier, radius1, radius2})
        out.PutF64(v);
}

BondPlotRecord BondPlotRecord::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    BondPlotRecord record;
    for (Vector3D *v : {&record.point, &record.centre1, &record.centre2})
        for (double *c : {&v->x, &v->y, &v->z})
            *c = in.GetF64();
    for (double *v : {&record.multiplier, &record.radius1, &record.radius2})
        *v = in.GetF64();
    return record;
}

BondPlotItem::BondPlotItem(ModelView *view, bool prototype) : PlotItemWithFlag(view, prototype) {
    // A prototype neither subscribes nor is marked as changed. A real item follows the balls as
    // well as the bonds, because its segments depend on ball positions and radii.
    if (prototype)
        return;
    SetChanged();
    SubscribeBallsChanged(ChangeListener(), 2);
    SubscribeParallelBondsChanged(ChangeListener(), 2);
}

String BondPlotItem::Name() { return String(BondName.Text()); }

std::unique_ptr<PlotItem> BondPlotItem::CreateFromKeyword(Command &command, int *position, ModelView *view) {
    return MatchesKeyword(KwPbond, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> BondPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<BondPlotItem>(view);
}

int BondPlotItem::Parse(Command &command, int *position) {
    int code = Item3D::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    code = ParseFlag(KwShort, command, position);
    // A "short" that was read returns here with its own code. When neither keyword matches, code
    // is still ReadUnrecognized, which tells the caller that the token was not taken.
    if (code != ReadUnrecognized || !MatchesKeyword(KwNumseg, command, position))
        return code;
    SetSegments(std::uint8_t(command.Int(position)));
    return ReadOk;
}

void BondPlotItem::SetSegments(std::uint8_t segments) {
    segments_ = segments;
    Touch();
}

void BondPlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    ListFlag(console, ShortLabel);
    console << SegmentsLabel << std::int32_t(segments_) << "\n";
}

void BondPlotItem::Save(File &stream) {
    PlotItemWithFlag::Save(stream);
    // The segment count follows the fields of the base classes, and Restore reads it back in that
    // order; swapping the two steps in one method alone would misread the stream.
    stream.WriteU8(segments_);
}

void BondPlotItem::Restore(File &stream) {
    PlotItemWithFlag::Restore(stream);
    segments_ = stream.ReadU8();
}

void BondPlotItem::CopyFrom(PlotItem &other) {
    PlotItemWithFlag::CopyFrom(other);
    if (auto *source = dynamic_cast<BondPlotItem *>(&other))
        segments_ = source->segments_;
}

// The ring's axes: p1 = n x a and p2 = n x p1, a the z axis for a bond along y, else the y axis.
void BondPlotItem::AddBond(const BondPlotRecord &bond) {
    // The smaller ball sets the bond's radius: radii 1 and 2 with a multiplier of 0.5 give 0.5.
    const double radius = std::min(bond.radius1, bond.radius2) * bond.multiplier;
    // The picture takes the bond as one bar, so neither "short" nor the segment count affects it,
    // and a count of 0 still sends the bond.
    if (sending_) {
        sending_->push_back(ClientGeometry::Bar(bond.centre1, bond.centre2, radius));
        return;
    }
    if (segments_ == 0)
        return;
    const Vector3D n = Vector3D::Unit(bond.centre2 - bond.centre1);
    const float h = float(radius);
    // For a ball of radius 1 and a bond radius of 0.6, the sine is 0.6, the cosine 0.8 and the cap
    // 0.2 long. CapLength limits the ratio to 1 because asin has no value above it; a bond as wide
    // as the ball or wider thus gets the full ball radius.
    const double a1 = Short() ? CapLength(bond.radius1, h) : bond.radius1;
    const double a2 = Short() ? CapLength(bond.radius2, h) : bond.radius2;
    // The cross product of n with an axis nearly parallel to it shrinks towards zero and would
    // leave the ring no usable direction, so a bond close to the y axis switches to the z axis.
    const Vector3D axis = std::fabs(n.y) > 0.9 ? Vector3D(0, 0, 1) : Vector3D(0, 1, 0);
    const Vector3D p1 = Vector3D::Cross(n, axis);
    const Vector3D p2 = Vector3D::Cross(n, p1);
    for (int i = 0; i < segments_; ++i) {
        const double theta = 2.0 * std::numbers::pi * i / segments_;
        // Take centres (0,0,0) and (2,0,0), radii 1, contact point (1,0,0) and multiplier 0.5.
        // Then n is (1,0,0), p1 is (0,0,1) and p2 is (0,-1,0). At theta 0, q is (1,-0.5,0), and
        // without "short" the line runs from (0,-0.5,0) to (2,-0.5,0). Three segments stand at 0,
        // 120 and 240 degrees.
        const Vector3D q = bond.point + double(h) * (std::cos(theta) * p2 + std::sin(theta) * p1);
        OwnList().AddLine(VectorDrawing::ToWindow(q - a1 * n), VectorDrawing::ToWindow(q + a2 * n), Color(0),
                          0);
    }
}

void BondPlotItem::BuildDisplayList() {
    OwnList().Clear();
    {
        // The notice lives only for this block, so it is gone before the receiving notice below is
        // made.
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const PlotFilter filter(*this);
        for (Contact *contact = ContactList::Instance().First(); contact;
             contact = ContactList::Next(contact)) {
            CheckInterrupt();
            if (Drawn(*contact) && filter.PassesContact(*contact))
                AddBond(BondPlotRecord::Of(*contact));
        }
    }
    if (!ClientRecords::PartitionMaster())
        return;
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    ClientRecords::Request(DataCall(), *this);
    ClientRecords::ReadClients([&](std::int32_t client) { AddBond(BondPlotRecord::Receive(client)); });
}

std::int32_t BondPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    std::vector<GeometryBar> bonds;
    // The build runs with sending_ aimed at this vector, so AddBond stores bars and adds no lines.
    GatherFromBuild(sending_, bonds);
    return SendPicture(client, &PlotClient::SendBars, 0, picture, bonds);
}

void BondPlotItem::SendSlaveData(std::int32_t requester) {
    PlotFilter filter;
    filter.Receive(requester);
    FieldBuffer record;
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        // The local scan in BuildDisplayList has no ContactCountedHere test; a client applies it
        // so that it sends only the contacts counted on its own process. Drawn must hold before
        // the record is made below.
        if (!filter.PassesContact(*contact) || !Drawn(*contact) || !ContactCountedHere<Dim3>(*contact))
            continue;
        record.Clear();
        BondPlotRecord::Of(*contact).Write(record);
        ClientRecords::SendRecord(requester, record);
    }
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &BondPlotItem::DataCall() {
    // Built on the first call; later calls return the same object.
    static RemoteFunctionCall call(&BondPlotItem::SendSlaveData);
    return call;
}
