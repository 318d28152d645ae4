/*
 * Draws each parallel bond between two disks as two lines, one on either side of the contact
 * point. BondPlotRecord2D holds the nine numbers this needs and works out the bond's direction,
 * radius and reach from them. BuildDisplayList makes records from the local contacts; on a
 * partition master it also asks the clients, whose SendSlaveData writes the same records for
 * Receive to read. AddBond turns a record from either source into lines.
 */
#include "modelplot2d/bonds/BondPlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/PlotClient.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/RemoteCall.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/partition/PartitionRecords.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/PlanePoint.h"
#include "modelplot2d/contacts/ContactEnds2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plot2d {

namespace {

const Keyword KwShort("short", ModelItemCategory);
const GeneralMessage ShortLabel("       Short : ");
const GeneralMessage ScanningText("<< Scanning Balls >>");
const GeneralMessage ReceivingText("<< Receiving Bonds >>");

} // namespace

bool BondPlotRecord2D::Drawn(const model2d::Contact &contact) {
    return contact.GetParallelBond() && JoinsTwoDisks(contact);
}

// Drawn must have accepted the contact first: the bond pointer is dereferenced here without a
// test, and both ends are taken to be disks.
BondPlotRecord2D BondPlotRecord2D::Of(const model2d::Contact &contact) {
    const model2d::Ball &first = FirstDisk(contact);
    const model2d::Ball &second = SecondDisk(contact);
    return BondPlotRecord2D{contact.Point(), first.position,
                            second.position, contact.GetParallelBond()->radiusMultiplier,
                            first.radius,    second.radius};
}

void BondPlotRecord2D::Write(FieldBuffer &out) const {
    // Nine doubles of 8 bytes make the 72 of Bytes. Receive reads them back in the same order, so
    // a new field has to be added to both lists and to Bytes.
    for (double v :
         {point.x, point.y, centre1.x, centre1.y, centre2.x, centre2.y, multiplier, radius1, radius2})
        out.PutF64(v);
}

BondPlotRecord2D BondPlotRecord2D::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    BondPlotRecord2D r;
    for (double *v : {&r.point.x, &r.point.y, &r.centre1.x, &r.centre1.y, &r.centre2.x, &r.centre2.y,
                      &r.multiplier, &r.radius1, &r.radius2})
        *v = in.GetF64();
    return r;
}

Vector2D BondPlotRecord2D::Normal() const {
    const Vector2D d = centre2 - centre1;
    const double length = std::hypot(d.x, d.y);
    // Coincident centres have no direction; the zero vector is returned as it is, which avoids a
    // division by zero.
    return length > 0.0 ? d * (1.0 / length) : d;
}

double BondPlotRecord2D::Radius() const { return std::min(radius1, radius2) * multiplier; }

double BondPlotRecord2D::Reach(double diskRadius, bool shortBars) const {
    if (!shortBars)
        return diskRadius;
    // A bond edge at height R cuts a cap of depth r(1 - cos(asin(R/r))) off a disk of radius r.
    // With R = 0.6 and r = 1 the cosine is 0.8 and the depth 0.2. A multiplier above 1 can make R
    // larger than r; the ratio is then held at 1, since asin is not defined beyond it, and the
    // depth becomes the full radius.
    return (1.0 - std::cos(std::asin(std::min(Radius() / diskRadius, 1.0)))) * diskRadius;
}

std::unique_ptr<PlotItem> BondPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<BondPlotItem>(view);
}

int BondPlotItem::Parse(Command &command, int *position) {
    const int code = Item3D::Parse(command, position);
    return code != ReadUnrecognized ? code : ParseFlag(KwShort, command, position);
}

void BondPlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    ListFlag(console, ShortLabel);
}

void BondPlotItem::Save(File &stream) { PlotItemWithFlag::Save(stream); }

void BondPlotItem::Restore(File &stream) { PlotItemWithFlag::Restore(stream); }

// The edges at R w and -R w from the contact point, w the normal turned a quarter left.
void BondPlotItem::AddBond(const BondPlotRecord2D &bond) {
    // For centres (0, 0) and (2, 0), radii 1, multiplier 0.6 and contact point (1, 0), n is (1, 0)
    // and w is (0, 1). The lines run at y = 0.6 and y = -0.6 from x = 0 to x = 2, or with "short"
    // on from x = 0.8 to x = 1.2. With coincident centres both vectors are zero and each line
    // shrinks to the contact point.
    const Vector2D n = bond.Normal();
    const Vector2D w(-n.y, n.x);
    const double radius = bond.Radius();
    const Vector2D back = n * bond.Reach(bond.radius1, Short());
    const Vector2D ahead = n * bond.Reach(bond.radius2, Short());
    for (const double side : {radius, -radius}) {
        const Vector2D edge = bond.point + w * side;
        PlaneList().AddLine(ToPlane(edge - back), ToPlane(edge + ahead), Color(0), 0);
    }
}

void BondPlotItem::BuildDisplayList() {
    PlaneList().Clear();
    {
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
             contact = model2d::ContactList::Next(contact)) {
            CheckInterrupt();
            // Drawn is tested first, so that Of is reached only for a contact that has a bond to
            // read.
            if (BondPlotRecord2D::Drawn(*contact) && PassesPlotFilter2D(*this, *contact))
                AddBond(BondPlotRecord2D::Of(*contact));
        }
    }
    if (ClientRecords::PartitionMaster())
        AddClientBonds();
}

void BondPlotItem::AddClientBonds() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    RequestClients2D(DataCall(), *this);
    // ReadClients calls this once for each record, and one Receive takes exactly that record,
    // which keeps the reading in step with the client.
    ClientRecords::ReadClients([&](std::int32_t client) { AddBond(BondPlotRecord2D::Receive(client)); });
}

// The clients are read to their ends all the same, so that the group stays in step.
std::int32_t BondPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                        std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    // The bonds read here are added to the plane list without clearing it, and the item is marked
    // changed afterwards. The picture itself carries an empty list of bars.
    if (ClientRecords::PartitionMaster()) {
        AddClientBonds();
        SetChanged();
    }
    return SendPicture(client, &PlotClient::SendBars, 0, picture, std::vector<GeometryBar>{});
}

void BondPlotItem::SendSlaveData(std::int32_t requester) {
    Range range;
    ReceivePlotFilter2D(requester, range);
    FieldBuffer record;
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        if (!BondPlotRecord2D::Drawn(*contact) || !model2d::RangeContains(&range, *contact) ||
            !ContactCountedHere<Dim2>(*contact))
            continue;
        // One buffer serves all records, so it is emptied each time; otherwise a second bond would
        // be sent behind the first and exceed the 72 bytes the master expects.
        record.Clear();
        BondPlotRecord2D::Of(*contact).Write(record);
        ClientRecords::SendRecord(requester, record);
    }
    // The end is sent even when no bond passed, because the master reads each client until it
    // arrives.
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &BondPlotItem::DataCall() {
    static RemoteFunctionCall call(&BondPlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
