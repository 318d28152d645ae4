/*
 * Draws contacts in the plane as lines between their ends or, coloured by model, as disks at the
 * contact points. BuildDisplayList adds the local contacts and then, on the partition master,
 * those read from the clients. AddClientContacts sends the request and SendSlaveData answers it on
 * the client, so the two must agree on what is sent and in which order. Both sides describe a
 * contact through ContactEnds2D.
 */
#include "modelplot2d/contacts/ContactPlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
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
const GeneralMessage ReceivingText("<< Receiving Contacts >>");

} // namespace

std::unique_ptr<PlotItem> ContactPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ContactPlotItem>(view);
}

bool ContactPlotItem::Shows(const model2d::Contact &contact) const {
    return ShowVirtual() || contact.IsActive();
}

void ContactPlotItem::AddContact(const ContactEnds2D &ends, const Vector2D &point, std::int32_t colourIndex) {
    // The disk's radius is the mean of the two radii times the item's scale: radii 1 and 3 at
    // scale 1 give 2.
    if (ColourByModel())
        PlaneList().AddDisk(ToPlane(point), float(Scale() * (ends.radius1 + ends.radius2) / 2.0),
                            Color(colourIndex), 0);
    else
        PlaneList().AddLine(ToPlane(ends.end1), ToPlane(ends.end2), Color(0), 0);
}

// Coloured by model, a first walk lists the models, so that every plug-in model's colour follows
// all the built-in ones as the legend shows it.
void ContactPlotItem::BuildDisplayList() {
    PlaneList().Clear();
    // The legend is emptied along with the list, since the walks below assign the model indices
    // again.
    ClearLegend();
    {
        // The inner block ends this notice before AddClientContacts puts up its own.
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const auto forEachShown = [&](const auto &action) {
            for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
                 contact = model2d::ContactList::Next(contact)) {
                CheckInterrupt();
                if (Shows(*contact) && PassesPlotFilter2D(*this, *contact))
                    action(*contact);
            }
        };
        if (ColourByModel())
            forEachShown([&](const model2d::Contact &contact) { ModelIndex(contact); });
        // By now the first walk has met each shown model, so ModelIndex only looks up indices
        // already given out.
        forEachShown([&](const model2d::Contact &contact) {
            AddContact(ContactEnds2D::Of(contact), contact.Point(),
                       ColourByModel() ? ModelIndex(contact) : 0);
        });
    }
    // Only the master asks, after its own contacts are in the list, so the clients' contacts are
    // added behind them.
    if (ClientRecords::PartitionMaster())
        AddClientContacts();
}

void ContactPlotItem::AddClientContacts() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    // The filter goes first and the virtual flag second, as SendSlaveData reads them; the flush
    // comes before the reading, so that the clients have the whole request to answer.
    RequestClients2D(DataCall(), *this);
    std::uint8_t showVirtual = ShowVirtual();
    CommSend(AllClients, &showVirtual, 1, PacketType::Data, 0);
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        const ContactEnds2D ends = ContactEnds2D::Receive(client);
        // The record carries neither the model nor the contact point, so a client's contact is
        // placed at the middle of its ends with colour index 0.
        AddContact(ends, ends.Middle(), 0);
    });
}

// The clients are read to their ends all the same, so that the group stays in step.
std::int32_t ContactPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    if (ClientRecords::PartitionMaster()) {
        AddClientContacts();
        SetChanged();
    }
    const std::vector<GeometryVertex> none;
    // The vertex list is empty in both cases; the colouring only chooses whether the client is
    // told of points or of lines.
    const std::int32_t status = ColourByModel()
                                    ? SendPicture(client, &PlotClient::SendContactPoints, 1, picture, none)
                                    : SendPicture(client, &PlotClient::SendContactLines, 0, picture, none);
    // Callers see 0 or Failed, whatever other status SendPicture gave.
    return status == 0 ? 0 : PlotClient::Failed;
}

void ContactPlotItem::SendSlaveData(std::int32_t requester) {
    Range range;
    // These two reads take up the request in the order AddClientContacts sent it and must finish
    // before any record goes back.
    ReceivePlotFilter2D(requester, range);
    std::uint8_t showVirtual = 0;
    CommReceiveBool(requester, &showVirtual);
    FieldBuffer record;
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        // The first test repeats Shows with the flag received, as there is no item here to ask;
        // ContactCountedHere then decides whether this process is the one to send the contact.
        if ((!showVirtual && !contact->IsActive()) || !model2d::RangeContains(&range, *contact) ||
            !ContactCountedHere<Dim2>(*contact))
            continue;
        // One buffer serves all records, so it is emptied before each, or a record would grow
        // beyond its 48 bytes.
        record.Clear();
        ContactEnds2D::Of(*contact).Write(record);
        ClientRecords::SendRecord(requester, record);
    }
    // Sent even when no contact passed, so the reader learns that this client is done.
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &ContactPlotItem::DataCall() {
    // The static is built on the first call and the same object is returned from then on.
    static RemoteFunctionCall call(&ContactPlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
