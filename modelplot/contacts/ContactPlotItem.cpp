/*
 * Draws the model's contacts either as lines between their ends or, coloured by model, as spheres
 * at the contact points with a legend. A build clears list and legend, walks the contact list
 * through a PlotFilter, and on a partition master adds the contacts its clients report. AddContact
 * is the common outlet: it fills the display list, or the vector behind sending_ while the item is
 * gathered for a plot client. SendSlaveData is the client's half of AddClientContacts, and the two
 * must keep the same packet order.
 */
#include "modelplot/contacts/ContactPlotItem.h"

#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/CaptionWindow.h"
#include "kernel/app/SaveHeader.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "lawbase/ContactModel.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/contacts/contactmodels/DefaultContactModel.h"
#include "model/partition/PartitionRecords3D.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"
#include "modelplot/contacts/ContactEnds.h"

namespace {

const Keyword KwContact("contact", ModelItemCategory);
const Keyword KwVirtual("virtual", ModelItemCategory);
const Keyword KwModel("model", ModelItemCategory);
const GeneralMessage ContactName("Contact");
const GeneralMessage ScanningText("<< Scanning Contacts >>");
const GeneralMessage ReceivingText("<< Receiving Contacts >>");
const GeneralMessage VirtualLabel(" Virtual Con.: ");
const GeneralMessage ModelLabel("    Model:");

// The file's build from which the record holds the show-virtual byte.
constexpr std::int32_t VirtualByteBuild = 34;

} // namespace

ContactPlotItem::ContactPlotItem(ModelView *view, bool prototype) : Item3D(view, prototype) {
    // A prototype subscribes to nothing and takes no client handle.
    if (prototype)
        return;
    SetChanged();
    // The picture depends on the contacts and on the positions and radii of the balls, so the item
    // listens for changes to both.
    SubscribeContactsDeleted(ChangeListener(), 2);
    SubscribeBallsChanged(ChangeListener(), 2);
    AddClientHandles(1);
}

String ContactPlotItem::Name() { return String(ContactName.Text()); }

std::unique_ptr<PlotItem> ContactPlotItem::CreateFromKeyword(Command &command, int *position,
                                                             ModelView *view) {
    return MatchesKeyword(KwContact, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> ContactPlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ContactPlotItem>(view);
}

void ContactPlotItem::SetShowVirtual(bool on) {
    showVirtual_ = on;
    // The setting decides which contacts enter the display list, so the list has to be rebuilt.
    Touch();
}

void ContactPlotItem::SetColourByModel(bool on) {
    colourByModel_ = on;
    Touch();
}

int ContactPlotItem::Parse(Command &command, int *position) {
    const int code = Item3D::Parse(command, position);
    // The base class reads its own words first; only what it does not recognize is tried against
    // this item's two keywords.
    if (code != ReadUnrecognized)
        return code;
    if (MatchesKeyword(KwVirtual, command, position))
        SetShowVirtual(command.Bool(position));
    else if (MatchesKeyword(KwModel, command, position))
        SetColourByModel(command.Bool(position));
    else
        return ReadUnrecognized;
    return ReadOk;
}

void ContactPlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    console << VirtualLabel << OnOffText(ShowVirtual()) << " " << ModelLabel << OnOffText(ColourByModel())
            << "\n";
}

void ContactPlotItem::Save(File &stream) {
    Item3D::Save(stream);
    // Restore reads these two bytes back in this order, after the base class's part.
    stream.WriteU8(showVirtual_);
    stream.WriteU8(colourByModel_);
}

void ContactPlotItem::Restore(File &stream) {
    Item3D::Restore(stream);
    // Earlier builds wrote only the model byte. Without the test it would be taken for the virtual
    // flag and the next read would run past the item; showVirtual_ keeps the value it had.
    if (RestoredBuild() >= VirtualByteBuild)
        showVirtual_ = stream.ReadU8();
    colourByModel_ = stream.ReadU8();
}

void ContactPlotItem::CopyFrom(PlotItem &other) {
    Item3D::CopyFrom(other);
    if (auto *source = dynamic_cast<ContactPlotItem *>(&other)) {
        showVirtual_ = source->showVirtual_;
        colourByModel_ = source->colourByModel_;
    }
    Touch();
}

void ContactPlotItem::Draw() {
    DrawScaled();
    // In one colour the legend would say nothing about models, so the caption ends with the common
    // part.
    if (!ColourByModel())
        return;
    CaptionWindow *caption = Caption();
    if (!caption)
        return;
    caption->WriteLine(String(ModelLabel.Text()));
    // The index runs on across both lists: with two built-in models and one plug-in model the
    // entries take colours 0, 1 and 2.
    std::int32_t index = 0;
    for (const std::vector<LegendModel> *models : {&defaultModels_, &userModels_})
        for (const LegendModel &model : *models)
            caption->ColorEntry(model.name, Color(index++));
}

// Finds the type's place in the list, or appends it with its name. Places follow the order of
// first appearance and stay fixed until ClearLegend, so repeated contacts of one model get one
// colour.
std::int32_t ContactPlotItem::IndexIn(std::vector<LegendModel> &models, std::int32_t type, const char *name) {
    for (std::size_t i = 0; i < models.size(); ++i)
        if (models[i].type == type)
            return std::int32_t(i);
    models.push_back({type, String(name)});
    return std::int32_t(models.size() - 1);
}

std::int32_t ContactPlotItem::DefaultModelIndex(const DefaultContactModel &model) {
    return IndexIn(defaultModels_, model.TypeId(), model.Name());
}

std::int32_t ContactPlotItem::UserModelIndex(const ContactModel &model) {
    // The plug-in types have a list of their own, so a number that also occurs among the built-in
    // types does not merge the two models.
    return IndexIn(userModels_, std::int32_t(model.Type()), model.Name());
}

bool ContactPlotItem::Shows(const Contact &contact) const { return ShowVirtual() || contact.IsActive(); }

void ContactPlotItem::ClearLegend() {
    defaultModels_.clear();
    userModels_.clear();
}

void ContactPlotItem::AddContact(const ContactEnds &ends, const Vector3D &point, std::int32_t colourIndex) {
    using VectorDrawing::ToWindow;
    if (sending_) {
        // A plot client gets one vertex for each contact shown by model, otherwise two; the colour
        // index and radii are not used on this path.
        if (ColourByModel())
            sending_->push_back(ClientGeometry::Vertex(point));
        else
            sending_->insert(sending_->end(),
                             {ClientGeometry::Vertex(ends.end1), ClientGeometry::Vertex(ends.end2)});
        return;
    }
    if (!ColourByModel()) {
        OwnList().AddLine(ToWindow(ends.end1), ToWindow(ends.end2), Color(0), 0);
        return;
    }
    // The sphere's radius is the scale times the mean of the two radii: for radii 1 and 3 at scale
    // 0.5 it is 0.5 * 4 / 2 = 1. A wall contact carries the ball's radius twice, so its mean is
    // that radius.
    const double radius = Scale() * (ends.radius1 + ends.radius2) / 2.0;
    OwnList().AddSphere(ToWindow(point), float(radius), Color(colourIndex), 0);
}

// Coloured by model, a first walk lists the models, so that every plug-in model's colour follows
// all the built-in ones as the legend shows it.
void ContactPlotItem::BuildDisplayList() {
    OwnList().Clear();
    // The legend is found afresh in each build, so models whose contacts are gone or filtered out
    // drop out of it.
    ClearLegend();
    {
        CaptionNotice notice(Caption(), String(ScanningText.Text()));
        const PlotFilter filter(*this);
        // Both walks use this one loop and so the same test; a contact drawn in the second has had
        // its model listed in the first.
        const auto forEachShown = [&](const auto &action) {
            for (Contact *contact = ContactList::Instance().First(); contact;
                 contact = ContactList::Next(contact)) {
                CheckInterrupt();
                if (Shows(*contact) && filter.PassesContact(*contact))
                    action(*contact);
            }
        };
        // This walk is made for its side effect, the filling of the legend lists; the index it
        // yields is dropped.
        if (ColourByModel())
            forEachShown([&](const Contact &contact) { ModelIndex(contact); });
        forEachShown([&](const Contact &contact) {
            AddContact(ContactEnds::Of(contact), contact.Point(), ColourByModel() ? ModelIndex(contact) : 0);
        });
    }
    // The block above has closed, so the scanning notice ends before the receiving notice begins.
    if (ClientRecords::PartitionMaster())
        AddClientContacts();
}

std::int32_t ContactPlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                           std::int32_t itemNumber) {
    const ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    std::vector<GeometryVertex> points;
    GatherFromBuild(sending_, points);
    // The send function has to match what AddContact gathered: single points by model, pairs of
    // line ends otherwise.
    const std::int32_t status = ColourByModel()
                                    ? SendPicture(client, &PlotClient::SendContactPoints, 1, picture, points)
                                    : SendPicture(client, &PlotClient::SendContactLines, 0, picture, points);
    // Any nonzero status becomes the one value Failed.
    return status == 0 ? 0 : PlotClient::Failed;
}

// A client's contact is drawn at the middle of its ends, in colour 0.
void ContactPlotItem::AddClientContacts() {
    CaptionNotice notice(Caption(), String(ReceivingText.Text()));
    ClientRecords::Request(DataCall(), *this);
    // The show-virtual byte follows the filter because SendSlaveData reads it there. The filter's
    // own flush came earlier, so this byte needs another.
    CommSend(AllClients, &showVirtual_, 1, PacketType::Data, 0);
    CommFlush(AllClients);
    ClientRecords::ReadClients([&](std::int32_t client) {
        const ContactEnds ends = ContactEnds::Receive(client);
        // For a wall contact the middle is the contact point itself, since the second end was
        // mirrored through it. The record holds no model, which leaves colour 0.
        AddContact(ends, (ends.end1 + ends.end2) * 0.5, 0);
    });
}

void ContactPlotItem::SendSlaveData(std::int32_t requester) {
    // Starts with an empty range and no plane test; Receive must fill it before the walk.
    PlotFilter filter;
    filter.Receive(requester);
    std::uint8_t showVirtual = 0;
    CommReceiveBool(requester, &showVirtual);
    FieldBuffer record;
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        // The same conditions as the master's own walk, plus one: a contact that this process does
        // not count is left out.
        if (!filter.PassesContact(*contact) || (!showVirtual && !contact->IsActive()) ||
            !ContactCountedHere<Dim3>(*contact))
            continue;
        // The buffer is reused, so the previous contact's 64 bytes must go before the next are
        // written.
        record.Clear();
        ContactEnds::Of(*contact).Write(record);
        ClientRecords::SendRecord(requester, record);
    }
    // The end marker is sent even when no contact passed; the master keeps reading from this
    // client until it arrives.
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &ContactPlotItem::DataCall() {
    static RemoteFunctionCall call(&ContactPlotItem::SendSlaveData);
    return call;
}
