/*
 * Draws the force of each loaded contact as a bar through its contact point, and finds the largest
 * force in view. Each process handles its own contacts; the master of a partition also calls the
 * clients, which answer through AnswerForceCall with either one maximum or a run of records. A
 * request is the call, a mode byte and the plot filter, followed for a maximum by the window's
 * state and the option flags, and both sides must keep that order. Derived items reuse the
 * exchange by overriding the maximum, the options, the remote call and the record drawing.
 */
#include "modelplot2d/forces/ContactForcePlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/camera/Camera.h"
#include "graph/camera/ScreenRect.h"
#include "graph/window3d/Window3D.h"
#include "kernel/app/PlotClient.h"
#include "kernel/core/Scoped.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/process/ProcessComm.h"
#include "kernel/process/RemoteCall.h"
#include "model2d/contacts/Contact.h"
#include "model2d/partition/PartitionRecords.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"
#include "modelplot2d/clients/PlanePoint.h"
#include "modelplot2d/contacts/ContactEnds2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plot2d {

namespace {

// The mode is the first byte after the call: RequestClients sends it and AnswerForceCall chooses
// its answer by it.
constexpr std::uint8_t MaximumMode = 1;
constexpr std::uint8_t DrawMode = 2;

bool Loaded(const model2d::Contact &contact) {
    return contact.NormalForce() != 0.0 || contact.shearForce != 0.0;
}

// The force the flags admit: fn along n and the shear along the tangent (-n.y, n.x), and its signed
// size, negative when the normal part pulls.
struct AdmittedForce {
    Vector2D force;
    float value;
};

// With n = (1, 0), a normal force of -3 and a shear of 4, the force is (-3, 4) and the value -5.
// With the shear left out they become (-3, 0) and -3.
AdmittedForce Admitted(const Vector2D &n, double normal, double shear, bool withNormal, bool withShear) {
    const double fn = withNormal ? normal : 0.0;
    const double fs = withShear ? shear : 0.0;
    const double size = std::sqrt(fn * fn + fs * fs);
    return AdmittedForce{n * fn + Vector2D(-n.y, n.x) * fs, float(fn < 0.0 ? -size : size)};
}

// The largest size over the contacts the range passes whose box of ends meets the rectangle.
template <class Interrupt>
float LargestSize(const Range &range, const ScreenRect &shown, bool withNormal, bool withShear,
                  Interrupt &&interrupt) {
    float largest = 0.0f;
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        interrupt();
        if (!model2d::RangeContains(&range, *contact))
            continue;
        const ForceRecord2D record = ForceRecord2D::Of(*contact);
        if (!BoxMeets(shown, record.centre1, record.end2))
            continue;
        // The value does not depend on the direction, so a zero vector stands in for n. The
        // absolute value lets a pull count as much as a push: -5 outranks 4.
        const float value = Admitted(Vector2D(), record.normal, record.shear, withNormal, withShear).value;
        largest = std::max(largest, std::fabs(value));
    }
    return largest;
}

} // namespace

// The test takes the box spanned by the two points, not the line between them, so a slanted line
// that merely passes near a corner of the view may count as well.
bool BoxMeets(const ScreenRect &shown, const Vector2D &a, const Vector2D &b) {
    return ScreenRect::Spanned(ToPlane(a), ToPlane(b)).Touches(shown);
}

ForceRecord2D ForceRecord2D::Of(const model2d::Contact &contact) {
    const ContactEnds2D ends = ContactEnds2D::Of(contact);
    return ForceRecord2D{ends.end1,          ends.end2,    contact.NormalForce(),
                         contact.shearForce, ends.radius1, ends.radius2};
}

// Receive reads the eight doubles in this same order, so the two lists must change together.
void ForceRecord2D::Write(FieldBuffer &out) const {
    for (double v : {centre1.x, centre1.y, end2.x, end2.y, normal, shear, radius1, radius2})
        out.PutF64(v);
}

ForceRecord2D ForceRecord2D::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    ForceRecord2D r;
    for (double *v :
         {&r.centre1.x, &r.centre1.y, &r.end2.x, &r.end2.y, &r.normal, &r.shear, &r.radius1, &r.radius2})
        *v = in.GetF64();
    return r;
}

std::unique_ptr<PlotItem> ContactForcePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<ContactForcePlotItem>(view);
}

// The bar runs along the admitted force, back by the first radius and ahead by the second. At
// point (0, 0) with n = (1, 0), normal 3, shear 4 and radii 1 and 2, u is (0.6, 0.8) and the bar
// goes from (-0.6, -0.8) to (1.2, 1.6) with value 5.
ForceBar2D ContactForcePlotItem::Bar(const Vector2D &point, const Vector2D &n, const ForceRecord2D &record,
                                     bool withNormal, bool withShear) {
    const AdmittedForce f = Admitted(n, record.normal, record.shear, withNormal, withShear);
    const Vector2D u = UnitVector2D(f.force);
    return ForceBar2D{point - u * record.radius1, point + u * record.radius2, f.value};
}

// Without a window there is no view to search, so the result is 0. On a partition's master the
// clients search the same view, and the larger result wins.
float ContactForcePlotItem::FindMaximum() {
    Window3D *window = Window();
    if (!window)
        return 0.0f;
    float largest = LocalMaximum(ScreenRect::From(window->targetRange.Effective()));
    if (ClientRecords::PartitionMaster())
        largest = std::max(largest, ClientMaximum(*window));
    return largest;
}

float ContactForcePlotItem::LocalMaximum(const ScreenRect &shown) {
    return LargestSize(Objects(), shown, Normal(), Shear(), [this] { CheckInterrupt(); });
}

// Sends one byte per flag in the order the client indexes them. An override that adds flags must
// send them after these and raise the option count its client side passes to AnswerForceCall.
void ContactForcePlotItem::SendMaximumOptions() {
    ClientRecords::SendByte(AllClients, Normal() ? 1 : 0);
    ClientRecords::SendByte(AllClients, Shear() ? 1 : 0);
}

RemoteFunctionCall &ContactForcePlotItem::ClientCall() { return DataCall(); }

// Sends the part of the request common to both modes. It does not flush, because ClientMaximum
// still has the window's state and the flags to add; each caller flushes when its request is
// complete.
void ContactForcePlotItem::RequestClients(std::uint8_t mode) {
    ClientCall().Send(AllClients);
    ClientRecords::SendByte(AllClients, mode);
    SendPlotFilter2D(AllClients, *this);
}

// The order after the common part mirrors AnswerForceCall: first the window's state, which the
// client reads into a Camera, then the flags. The flush has to come before the first receive, or
// the master could wait for answers to a request still held back. Process 0 is left out, and each
// client owes exactly one float.
float ContactForcePlotItem::ClientMaximum(Window3D &window) {
    RequestClients(MaximumMode);
    window.SendState(AllClients);
    SendMaximumOptions();
    CommFlush(AllClients);
    float largest = 0.0f;
    for (std::int32_t client = 1; client < ProcessCount(); ++client)
        largest = std::max(largest, ClientRecords::ReceiveFloat(client));
    return largest;
}

// While headerOnly_ is set the bar is dropped here, after its record has been received, so the
// exchange runs its full course without drawing.
void ContactForcePlotItem::DrawBar(const ForceBar2D &bar) {
    if (!headerOnly_)
        DrawBar2D(bar.from, bar.to, bar.value);
}

void ContactForcePlotItem::DrawLocalBars() {
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        CheckInterrupt();
        if (!Loaded(*contact) || !PassesPlotFilter2D(*this, *contact))
            continue;
        const ForceRecord2D record = ForceRecord2D::Of(*contact);
        // The normal runs from the first end towards the contact point, both of which are known
        // for a local contact.
        const Vector2D n = UnitVector2D(contact->Point() - record.centre1);
        DrawBar(Bar(contact->Point(), n, record, Normal(), Shear()));
    }
}

// A client's bar lies about the middle of its ends.
void ContactForcePlotItem::DrawClientRecord(std::int32_t client) {
    const ForceRecord2D record = ForceRecord2D::Receive(client);
    // The record carries no contact point, so the direction is taken from one end to the other.
    const Vector2D n = UnitVector2D(record.end2 - record.centre1);
    DrawBar(Bar((record.centre1 + record.end2) * 0.5, n, record, Normal(), Shear()));
}

// The flush sends the request off before reading starts. ClientCall and DrawClientRecord are
// virtual, so a derived item asks for and reads its own kind of record here.
void ContactForcePlotItem::DrawClientBars() {
    RequestClients(DrawMode);
    CommFlush(AllClients);
    ClientRecords::ReadClients([this](std::int32_t client) { DrawClientRecord(client); });
}

void ContactForcePlotItem::DrawSegments() {
    DrawLocalBars();
    if (ClientRecords::PartitionMaster())
        DrawClientBars();
}

// The clients are read to their ends all the same, so that the group stays in step.
std::int32_t ContactForcePlotItem::SendToClient(PlotClient &client, std::int32_t viewNumber,
                                                std::int32_t itemNumber) {
    // FindMaximum may run a complete exchange with the clients of its own, so it has to finish
    // before DrawClientBars starts the next one.
    ClientPicture picture = StartPicture(viewNumber, itemNumber, FixedClientFlags());
    picture.value = AutoMaximum() ? FindMaximum() : Maximum();
    if (ClientRecords::PartitionMaster()) {
        // The flag is raised for this block, so DrawBar discards what DrawClientBars reads; the
        // picture goes out with an empty list of bars.
        Scoped<bool> headerOnly(headerOnly_, true);
        DrawClientBars();
    }
    return SendPicture(client, &PlotClient::SendBars, 0, picture, std::vector<GeometryBar>{});
}

// The client's side of both requests, shared by the items that show forces. The caller supplies
// what differs: the number of flags, the search for the maximum, the test for a contact worth
// drawing and the writing of its record. Reads must follow the order in which the master sends.
void AnswerForceCall(
    std::int32_t requester, int optionCount,
    const std::function<float(const Range &, const ScreenRect &, const ForceOptions &)> &largest,
    const std::function<bool(const model2d::Contact &)> &drawn,
    const std::function<void(const model2d::Contact &, FieldBuffer &)> &write) {
    const std::uint8_t mode = ClientRecords::ReceiveByte(requester);
    // An unknown mode ends the call with nothing more read and no answer sent.
    if (mode != MaximumMode && mode != DrawMode)
        return;
    Range range;
    ReceivePlotFilter2D(requester, range);
    if (mode == MaximumMode) {
        Camera camera;
        camera.ReceiveState(requester);
        // The flags start out false, so those beyond optionCount read as off.
        ForceOptions options{};
        for (int i = 0; i < optionCount; ++i)
            options[i] = ClientRecords::ReceiveByte(requester) != 0;
        ClientRecords::SendFloat(requester,
                                 largest(range, ScreenRect::From(camera.targetRange.Effective()), options));
        return;
    }
    FieldBuffer record;
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        // ContactCountedHere is asked for drawing but not for the maximum: a contact reported by
        // two processes would give two bars, whereas a repeated value leaves a maximum unchanged.
        if (!drawn(*contact) || !model2d::RangeContains(&range, *contact) ||
            !ContactCountedHere<Dim2>(*contact))
            continue;
        // One buffer serves all the records, so it is emptied first; otherwise each message would
        // also carry the earlier ones.
        record.Clear();
        write(*contact, record);
        ClientRecords::SendRecord(requester, record);
    }
    // The end is sent even when no contact passed, so that the master's reading of this client can
    // finish.
    ClientRecords::SendEnd(requester);
}

// The count of 2 matches the normal and shear bytes of SendMaximumOptions, which arrive as
// options[0] and options[1]. Loaded keeps contacts without force out of the records, as
// DrawLocalBars does on the master.
void ContactForcePlotItem::SendSlaveData(std::int32_t requester) {
    AnswerForceCall(
        requester, 2,
        [](const Range &range, const ScreenRect &shown, const ForceOptions &options) {
            return LargestSize(range, shown, options[0], options[1], [] {});
        },
        Loaded,
        [](const model2d::Contact &contact, FieldBuffer &out) { ForceRecord2D::Of(contact).Write(out); });
}

RemoteFunctionCall &ContactForcePlotItem::DataCall() {
    static RemoteFunctionCall call(&ContactForcePlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
