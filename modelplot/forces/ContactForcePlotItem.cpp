/*
 * Each loaded contact that passes the plot filter becomes one bar: its data are gathered in a
 * ForceRecord, Bar turns them into two ends and a signed magnitude, and DrawBar either draws the
 * bar or stores it for a picture being sent. The maximum is found by a separate walk over the
 * contacts. On a partition master both the maximum and the bars are completed by calls that run
 * SendSlaveData on the clients. Those exchanges carry no field names, so the sends and receives
 * here must keep the same order.
 */
#include "modelplot/forces/ContactForcePlotItem.h"

#include "graph/camera/Camera.h"
#include "graph/camera/ScreenRect.h"
#include "graph/modelitems/ClientGeometry.h"
#include "graph/modelitems/VectorDrawing.h"
#include "graph/subwindows/CaptionWindow.h"
#include "graph/window3d/Window3D.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/Scoped.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model/balls/BallList.h"
#include "model/contacts/Contact.h"
#include "model/partition/PartitionRecords3D.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot/clients/PlotFilter.h"
#include "modelplot/contacts/ContactEnds.h"

#include <algorithm>
#include <cmath>

namespace {

const Keyword KwCforce("cforce", ModelItemCategory);
const Keyword KwShear("shear", ModelItemCategory);
const Keyword KwNormal("normal", ModelItemCategory);
// The order matters: Parse takes choice 1 for shear and any other match for normal.
const Message *const OwnKeywords[] = {&KwShear, &KwNormal, nullptr};
const GeneralMessage ForceName("CForce Chains");
const GeneralMessage CompressionText("Compression");
const GeneralMessage TensionText("Tension");
const GeneralMessage ShearLabel("       Shear : ");
const GeneralMessage NormalLabel("      Normal : ");

constexpr float StartScale = 0.01f;
// Both modes travel as one byte from RequestClients to SendSlaveData, so master and clients must
// agree on their values.
constexpr std::uint8_t MaximumMode = 1;
constexpr std::uint8_t DrawMode = 2;

// Tests the contact's own forces, whatever the shear and normal flags say. With "normal off", a
// contact that carries only a normal force still counts as loaded, and its bar has magnitude 0.
bool Loaded(const Contact &contact) {
    return contact.NormalForce() != 0.0 || contact.ShearForce().Length() != 0.0;
}

// The largest magnitude over the contacts the filter passes whose projected ends count in the window.
template <class Project, class Counts, class Interrupt>
float LargestMagnitude(const PlotFilter &filter, bool withNormal, bool withShear, Project &&project,
                       Counts &&counts, Interrupt &&interrupt) {
    // Unloaded contacts need no test here, as their magnitude of 0 cannot raise the result. The
    // absolute value lets tension count by size: magnitudes of -5 and 3 give 5. With no contact
    // counted the answer is 0.
    float largest = 0.0f;
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        interrupt();
        if (!filter.PassesContact(*contact))
            continue;
        const ForceRecord record = ForceRecord::Of(*contact);
        if (!counts(ScreenRect::Spanned(project(record.centre1), project(record.end2))))
            continue;
        largest = std::max(largest, std::fabs(ContactForcePlotItem::Magnitude(record.normal, record.shear,
                                                                              withNormal, withShear)));
    }
    return largest;
}

} // namespace

ForceRecord ForceRecord::Of(const Contact &contact) {
    const ContactEnds ends = ContactEnds::Of(contact);
    return ForceRecord{ends.end1,    ends.end2,   contact.NormalForce(), contact.ShearForce(),
                       ends.radius1, ends.radius2};
}

void ForceRecord::Write(FieldBuffer &out) const {
    // Twelve doubles of 8 bytes make the 96 of Bytes. Receive reads them back by position, so a
    // field added or moved here must change there too, and Bytes with it.
    for (double v : {centre1.x, centre1.y, centre1.z, end2.x, end2.y, end2.z, normal, shear.x, shear.y,
                     shear.z, radius1, radius2})
        out.PutF64(v);
}

ForceRecord ForceRecord::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    ForceRecord r;
    for (double *v : {&r.centre1.x, &r.centre1.y, &r.centre1.z, &r.end2.x, &r.end2.y, &r.end2.z, &r.normal,
                      &r.shear.x, &r.shear.y, &r.shear.z, &r.radius1, &r.radius2})
        *v = in.GetF64();
    return r;
}

ContactForcePlotItem::ContactForcePlotItem(ModelView *view, bool prototype)
    : SignedVectorPlotItem(view, prototype, StartScale) {
    if (prototype)
        return;
    SubscribeBallsChanged(ChangeListener(), 0);
}

String ContactForcePlotItem::Name() { return String(ForceName.Text()); }
String ContactForcePlotItem::PositiveLabel() { return String(CompressionText.Text()); }
String ContactForcePlotItem::NegativeLabel() { return String(TensionText.Text()); }

std::unique_ptr<PlotItem> ContactForcePlotItem::CreateFromKeyword(Command &command, int *position,
                                                                  ModelView *view) {
    return MatchesKeyword(KwCforce, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> ContactForcePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ContactForcePlotItem>(view);
}

// Nothing is kept from one draw to the next, so nothing is marked changed.
int ContactForcePlotItem::Parse(Command &command, int *position) {
    // The display-list options come first; only a word they do not recognise is tried as "shear"
    // or "normal", and any other code goes back unchanged.
    const int code = Item3D::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    int choice = 0;
    if (command.MatchKeywordList(OwnKeywords, &choice, position) != ReadOk)
        return ReadUnrecognized;
    (choice == 1 ? shear_ : normal_) = command.Bool(position);
    return ReadOk;
}

void ContactForcePlotItem::SetShear(bool on) {
    shear_ = on;
    Touch();
}

void ContactForcePlotItem::SetNormal(bool on) {
    normal_ = on;
    Touch();
}

void ContactForcePlotItem::List(Console &console) {
    PaginationScope scope(console);
    Item3D::List(console);
    console << ShearLabel << OnOffText(Shear()) << "\n" << NormalLabel << OnOffText(Normal()) << "\n";
}

void ContactForcePlotItem::Save(File &stream) {
    Item3D::Save(stream);
    stream.WriteU8(shear_);
    stream.WriteU8(normal_);
}

void ContactForcePlotItem::Restore(File &stream) {
    SignedVectorPlotItem::Restore(stream);
    shear_ = stream.ReadU8();
    normal_ = stream.ReadU8();
}

void ContactForcePlotItem::CopyFrom(PlotItem &other) {
    Item3D::CopyFrom(other);
    // An item of another kind has no such flags to give, so this one keeps its own.
    if (auto *source = dynamic_cast<ContactForcePlotItem *>(&other)) {
        shear_ = source->shear_;
        normal_ = source->normal_;
    }
}

// The root of the squares of the admitted parts, with the sign of the admitted normal force. A
// normal force of -3 with a shear of length 4 gives -5; with the normal part off it gives 4, as fn
// is then 0 and the sign is lost.
float ContactForcePlotItem::Magnitude(double normal, const Vector3D &shear, bool withNormal, bool withShear) {
    const double fn = withNormal ? normal : 0.0;
    const double fs = withShear ? shear.Length() : 0.0;
    const double m = std::sqrt(fn * fn + fs * fs);
    return float(fn < 0.0 ? -m : m);
}

// The force sets only the direction and the magnitude; the length comes from the radii. With n =
// (1,0,0), normal 3, shear (0,4,0) and radii 1 and 2, b is (0.6,0.8,0), so the bar runs from
// centre - (0.6,0.8,0) to centre + (1.2,1.6,0) with magnitude 5.
ForceBar ContactForcePlotItem::Bar(const Vector3D &centre, const Vector3D &n, const ForceRecord &record,
                                   bool withNormal, bool withShear) {
    const Vector3D shear = withShear ? record.shear : Vector3D();
    const double normal = withNormal ? record.normal : 0.0;
    const Vector3D b = Vector3D::Unit(shear + normal * n);
    return ForceBar{centre - record.radius1 * b, centre + record.radius2 * b,
                    Magnitude(record.normal, record.shear, withNormal, withShear)};
}

float ContactForcePlotItem::FindMaximum() {
    Window3D *window = Window();
    if (!window)
        return 0.0f;
    float largest = LocalMaximum(*window);
    if (ClientRecords::PartitionMaster())
        largest = std::max(largest, ClientMaximum(*window));
    return largest;
}

// A contact counts when the rectangle of its projected ends touches the window's. (A client asked
// for a positive overlap would leave out every contact seen along a window axis, whose rectangle
// has no height or width, and the bars would be scaled to the master's contacts alone.)
float ContactForcePlotItem::LocalMaximum(Window3D &window) {
    const ScreenRect shown = ScreenRect::From(window.targetRange.Effective());
    const PlotFilter filter(*this);
    return LargestMagnitude(
        filter, Normal(), Shear(),
        [&](const Vector3D &p) { return window.Transform(VectorDrawing::ToWindow(p)); },
        [&](const ScreenRect &span) { return span.Touches(shown); }, [this] { CheckInterrupt(); });
}

// The call and the mode byte, then the filter.
void ContactForcePlotItem::RequestClients(std::uint8_t mode) {
    DataCall().Send(AllClients);
    ClientRecords::SendByte(AllClients, mode);
    PlotFilter::Send(AllClients, *this);
}

float ContactForcePlotItem::ClientMaximum(Window3D &window) {
    // SendSlaveData reads the window state, then the normal flag, then the shear flag, in the
    // order sent here. The flags go along because the client works out the magnitudes itself. The
    // flush comes before the wait for one float from each client.
    RequestClients(MaximumMode);
    window.SendState(AllClients);
    ClientRecords::SendByte(AllClients, normal_);
    ClientRecords::SendByte(AllClients, shear_);
    CommFlush(AllClients);
    float largest = 0.0f;
    for (std::int32_t client = 1; client < ProcessCount(); ++client)
        largest = std::max(largest, ClientRecords::ReceiveFloat(client));
    return largest;
}

// A client's bar lies about the middle of its ends.
void ContactForcePlotItem::DrawClientBars() {
    RequestClients(DrawMode);
    CommFlush(AllClients);
    // The records hold both forces in full, so the flags are applied here and are not sent in this
    // mode. A record has no contact point, hence the midpoint: ends at 0 and 4 with radii of 2 put
    // the bar's centre at 2.
    ClientRecords::ReadClients([&](std::int32_t client) {
        const ForceRecord record = ForceRecord::Receive(client);
        const Vector3D n = Vector3D::Unit(record.end2 - record.centre1);
        DrawBar(Bar((record.centre1 + record.end2) * 0.5, n, record, Normal(), Shear()), record.normal);
    });
}

void ContactForcePlotItem::SendSlaveData(std::int32_t requester) {
    // An unknown mode ends the call with nothing more read and nothing answered.
    const std::uint8_t mode = ClientRecords::ReceiveByte(requester);
    if (mode != MaximumMode && mode != DrawMode)
        return;
    PlotFilter filter;
    filter.Receive(requester);
    if (mode == MaximumMode) {
        // The projection is rebuilt from the master's window state, so that the client judges its
        // contacts against the same view.
        Camera camera;
        camera.ReceiveState(requester);
        const bool withNormal = ClientRecords::ReceiveByte(requester) != 0;
        const bool withShear = ClientRecords::ReceiveByte(requester) != 0;
        const ScreenRect shown = ScreenRect::From(camera.targetRange.Effective());
        ClientRecords::SendFloat(
            requester, LargestMagnitude(
                           filter, withNormal, withShear,
                           [&](const Vector3D &p) { return camera.Project(VectorDrawing::ToWindow(p)); },
                           [&](const ScreenRect &span) { return span.Touches(shown); }, [] {}));
        return;
    }
    FieldBuffer record;
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        // The maximum does without the ContactCountedHere test: a contact reported twice leaves a
        // maximum unchanged, but here it would give two bars.
        if (!Loaded(*contact) || !filter.PassesContact(*contact) || !ContactCountedHere<Dim3>(*contact))
            continue;
        // The buffer is reused, so it must be emptied before each record or the earlier one would
        // be sent again with it.
        record.Clear();
        ForceRecord::Of(*contact).Write(record);
        ClientRecords::SendRecord(requester, record);
    }
    // Sent even when no contact qualified, so that the master can tell that this client has
    // finished.
    ClientRecords::SendEnd(requester);
}

RemoteFunctionCall &ContactForcePlotItem::DataCall() {
    static RemoteFunctionCall call(&ContactForcePlotItem::SendSlaveData);
    return call;
}

void ContactForcePlotItem::DrawBar(const ForceBar &bar, double normalForce) {
    if (!sending_) {
        DrawSegment(bar.from, bar.to, bar.magnitude, bar.magnitude);
        return;
    }
    // The two lists grow together, so one index finds a bar and its flag. The magnitude loses its
    // sign here, and the flag carries the tension instead.
    sending_->bars.push_back(ClientGeometry::Bar(bar.from, bar.to, std::fabs(bar.magnitude)));
    sending_->tension.push_back(normalForce < 0.0 ? 1 : 0);
}

std::int32_t ContactForcePlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                                std::int32_t itemNumber) {
    ClientPicture picture = StartPicture(viewNumber, itemNumber, ClientFlags(Shade()));
    picture.value = AutoMaximum() ? FindMaximum() : Maximum();
    SentBars sent;
    {
        // While this scope lasts, DrawSegments fills sent through DrawBar instead of drawing, and
        // on a partition master the clients' bars land there too. The scope must close before sent
        // goes away, or sending_ would point at a dead local and later draws would store bars in
        // it.
        Scoped<SentBars *> sending(sending_, &sent);
        DrawSegments();
    }
    picture.indices = std::move(sent.tension);
    return SendPicture(client, &PlotClient::SendBars, 0, picture, sent.bars);
}

void ContactForcePlotItem::DrawSegments() {
    const PlotFilter filter(*this);
    for (Contact *contact = ContactList::Instance().First(); contact; contact = ContactList::Next(contact)) {
        CheckInterrupt();
        if (!Loaded(*contact) || !filter.PassesContact(*contact))
            continue;
        // Points from the first end to the contact point, the direction along which Bar lays the
        // normal force.
        const Vector3D n = Vector3D::Unit(contact->Point() - ContactEnds::Of(*contact).end1);
        const ForceRecord record = ForceRecord::Of(*contact);
        DrawBar(Bar(contact->Point(), n, record, Normal(), Shear()), record.normal);
    }
    if (ClientRecords::PartitionMaster())
        DrawClientBars();
}
