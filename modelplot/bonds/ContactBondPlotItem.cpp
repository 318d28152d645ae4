/*
 * Draws each contact bond between two balls as a line joining their centres. BuildDisplayList
 * takes the local contacts first and then, on a partition master, the pairs of points its clients
 * send; both go through AddBond. While SendToClient gathers a picture, AddBond stores vertices
 * behind sending_ instead of adding lines. SendSlaveData writes the pairs in the order in which
 * the master's loop reads them.
 */
#include "modelplot/bonds/ContactBondPlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/core/Message.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/partition/PartitionRecords3D.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"

namespace {

const Keyword KwCbond("cbond", ModelItemCategory);
const GeneralMessage CbondName("Contact Bonds");
const GeneralMessage ScanningText("<< Scanning Contacts >>");
const GeneralMessage ReceivingText("<< Receiving CBonds >>");

// The test on the second end must come before CentreOf is used on it, since that function casts
// the body to a ball without checking its kind.
bool IsContactBond(const Contact &contact) { return contact.HasBond() && contact.End2Kind() == BallKind; }

const Vector3D &CentreOf(const Body *ball) { return static_cast<const Ball *>(ball)->Position(); }

} // namespace

ContactBondPlotItem::ContactBondPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype) {
    if (prototype)
        return;
    // Reached only by items that belong to a view. The lines end at ball centres, so the item has
    // to follow changes of the balls as well as of the bonds.
    SetChanged();
    SubscribeContactBondsChanged(ChangeListener(), 2);
    SubscribeBallsChanged(ChangeListener(), 2);
}

String ContactBondPlotItem::Name() { return String(CbondName.Text()); }

std::unique_ptr<PlotItem> ContactBondPlotItem::CreateFromKeyword(Command &command, int *position,
                                                                 ModelView *view) {
    return MatchesKeyword(KwCbond, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> ContactBondPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ContactBondPlotItem>(view);
}

void ContactBondPlotItem::AddBond(const Vector3D &first, const Vector3D &second) {
    // Vertices are stored flat, two for each bond: bond k, counted from 0, has its ends at 2k and
    // 2k + 1, and three bonds give six vertices. Adding both in one insert keeps the pairs whole.
    if (sending_)
        sending_->insert(sending_->end(), {ClientGeometry::Vertex(first), ClientGeometry::Vertex(second)});
    else
        OwnList().AddLine(VectorDrawing::ToWindow(first), VectorDrawing::ToWindow(second), Color(0), 0);
}

void ContactBondPlotItem::BuildDisplayList() {
    OwnList().Clear();
    {
        // This notice ends with its block, before the one for receiving is made.
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const PlotFilter filter(*this);
        for (Contact *contact = ContactList::Instance().First(); contact;
             contact = ContactList::Next(contact)) {
            CheckInterrupt();
            if (IsContactBond(*contact) && filter.PassesContact(*contact))
                AddBond(CentreOf(contact->End1()), CentreOf(contact->End2()));
        }
    }
    if (!ClientRecords::PartitionMaster())
        return;
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    ClientRecords::Request(DataCall(), *this);
    // The request is flushed to the clients before the master starts to read their answers.
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        // The first point is read into a variable because C++ does not fix the order in which
        // arguments are evaluated. With both reads inside the call, the second centre could be
        // taken for the first.
        const Vector3D first = ClientRecords::ReceivePoint(client);
        AddBond(first, ClientRecords::ReceivePoint(client));
    });
}

std::int32_t ContactBondPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                               std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    std::vector<GeometryVertex> points;
    GatherFromBuild(sending_, points);
    // Any result other than 0 is reported as PlotClient::Failed, so callers see just these two
    // values.
    return SendPicture(client, &PlotClient::SendContactPoints, 0, picture, points) == 0 ? 0
                                                                                        : PlotClient::Failed;
}

void ContactBondPlotItem::SendSlaveData(std::int32_t requester) {
    PlotFilter filter;
    filter.Receive(requester);
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        // IsContactBond makes sure the second end is a ball before its centre is sent, and
        // ContactCountedHere limits the answer to contacts counted on this process.
        if (!filter.PassesContact(*contact) || !IsContactBond(*contact) ||
            !ContactCountedHere<Dim3>(*contact))
            continue;
        // A byte of 1 announces a bond, and its two centres follow, first end before second.
        // SendEnd after the loop closes the answer, even when no bond was sent.
        ClientRecords::SendByte(requester, 1);
        ClientRecords::SendPoint(requester, CentreOf(contact->End1()));
        ClientRecords::SendPoint(requester, CentreOf(contact->End2()));
    }
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &ContactBondPlotItem::DataCall() {
    // One call object serves the whole program; it is built when first asked for.
    static RemoteFunctionCall call(&ContactBondPlotItem::SendSlaveData);
    return call;
}
