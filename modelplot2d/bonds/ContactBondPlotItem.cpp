/*
 * Draws each contact bond between two disks as a line from centre to centre. Local contacts are
 * scanned first; a partition master then broadcasts its request and reads pairs of centres from
 * the clients, which SendSlaveData picks by the same bond test and the received range. Only the
 * two points travel, so no record type is needed, but sender and reader must keep the same order.
 */
#include "modelplot2d/bonds/ContactBondPlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/Message.h"
#include "kernel/process/RemoteCall.h"
#include "model2d/balls/Ball.h"
#include "model2d/contacts/Contact.h"
#include "model2d/partition/PartitionRecords.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/PlanePoint.h"
#include "modelplot2d/contacts/ContactEnds2D.h"

#include <vector>

namespace plot2d {

namespace {

const GeneralMessage ScanningText("<< Scanning Contacts >>");
const GeneralMessage ReceivingText("<< Receiving CBonds >>");

// Both the local scan and the client's answer use this test, so they agree on what is drawn. It
// also guards FirstDisk and SecondDisk, which are called only for contacts that join two disks.
bool IsContactBond(const model2d::Contact &contact) { return contact.HasBond() && JoinsTwoDisks(contact); }

} // namespace

std::unique_ptr<PlotItem> ContactBondPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ContactBondPlotItem>(view);
}

void ContactBondPlotItem::BuildDisplayList() {
    PlaneList().Clear();
    {
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
             contact = model2d::ContactList::Next(contact)) {
            CheckInterrupt();
            if (IsContactBond(*contact) && PassesPlotFilter2D(*this, *contact))
                PlaneList().AddLine(ToPlane(FirstDisk(*contact).position),
                                    ToPlane(SecondDisk(*contact).position), Color(0), 0);
        }
    }
    if (ClientRecords::PartitionMaster())
        AddClientBonds();
}

void ContactBondPlotItem::AddClientBonds() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    RequestClients2D(DataCall(), *this);
    ClientRecords::ReadClients([&](std::int32_t client) {
        // The first point is read in a statement of its own because C++ does not fix the order in
        // which function arguments are evaluated. With both reads inside the AddLine call, the two
        // ends could be taken in either order.
        const Vector2D first = ReceivePlanePoint(client);
        PlaneList().AddLine(ToPlane(first), ToPlane(ReceivePlanePoint(client)), Color(0), 0);
    });
}

// The clients are read to their ends all the same, so that the group stays in step.
std::int32_t ContactBondPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                               std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    // Reading the clients appends their lines to the plane list, so the item is marked changed.
    // The picture sent below holds no vertices.
    if (ClientRecords::PartitionMaster()) {
        AddClientBonds();
        SetChanged();
    }
    // Any result other than 0 is turned into Failed, so the caller sees just these two outcomes.
    return SendPicture(client, &PlotClient::SendContactPoints, 0, picture, std::vector<GeometryVertex>{}) == 0
               ? 0
               : PlotClient::Failed;
}

void ContactBondPlotItem::SendSlaveData(std::int32_t requester) {
    Range range;
    ReceivePlotFilter2D(requester, range);
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        if (!IsContactBond(*contact) || !model2d::RangeContains(&range, *contact) ||
            !ContactCountedHere<Dim2>(*contact))
            continue;
        // The byte 1 announces another bond. ReadClients takes it off the stream before its
        // callback reads the two points, so it must come ahead of them, once for each bond.
        ClientRecords::SendByte(requester, 1);
        SendPlanePoint(requester, FirstDisk(*contact).position);
        SendPlanePoint(requester, SecondDisk(*contact).position);
    }
    // This closes the answer, also when no contact passed; without it the master would go on
    // waiting for this client.
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &ContactBondPlotItem::DataCall() {
    static RemoteFunctionCall call(&ContactBondPlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
