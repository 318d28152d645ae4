/*
 * Draws the load of each parallel bond as two bars along the bond's edges, and finds the largest
 * load in view. A bond is read into a BondForceRecord2D, either from this process's contacts or
 * from a client's message, and DrawBars turns the record into bars for the base class to draw. The
 * base class runs the exchange with the clients; this item adds the moment flag, its own record
 * and its own remote call. Flags and record fields must keep the same order on the sending and the
 * receiving side.
 */
#include "modelplot2d/forces/BondForcePlotItem.h"

#include "durv/ranges/Range.h"
#include "graph/camera/ScreenRect.h"
#include "kernel/commands/Command.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/file/FieldBuffer.h"
#include "kernel/file/File.h"
#include "kernel/process/RemoteCall.h"
#include "model/contacts/Contact.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "modelplot/ModelItemKeyword.h"
#include "modelplot/clients/ClientRecords.h"
#include "modelplot2d/PlotFilter2D.h"

#include <algorithm>
#include <cmath>

namespace plot2d {

namespace {

const Keyword KwPforce("pforce", ModelItemCategory);
const Keyword KwMoment("moment", ModelItemCategory);
const Keyword KwShort("short", ModelItemCategory);
// Parse takes match 1 as the moment and the other as the short bars, so the order of this list
// matters; the null ends it.
const Message *const OwnKeywords[] = {&KwMoment, &KwShort, nullptr};
const GeneralMessage BondForceName("PForce Chains");
const GeneralMessage MomentLabel("      Moment : ");
const GeneralMessage ShortLabel("       Short : ");

// The moment over the bond's radius; a bond of no radius turns no edge.
double EdgeMoment(const BondForceRecord2D &record) {
    const double radius = record.bond.Radius();
    return radius > 0.0 ? record.moment / radius : 0.0;
}

// Gives the largest Load among the drawn bonds that the range passes and whose box of centres
// meets the shown rectangle, or 0 if there are none. The caller supplies the interrupt check: the
// item's own search passes one that calls CheckInterrupt, a client's answer an empty one.
template <class Interrupt>
float LargestLoad(const Range &range, const ScreenRect &shown, bool withNormal, bool withShear,
                  bool withMoment, Interrupt &&interrupt) {
    float largest = 0.0f;
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        interrupt();
        // Drawn is asked before the record is made, because Of dereferences the contact's parallel
        // bond without testing the pointer.
        if (!BondPlotRecord2D::Drawn(*contact) || !model2d::RangeContains(&range, *contact))
            continue;
        const BondForceRecord2D record = BondForceRecord2D::Of(*contact);
        if (BoxMeets(shown, record.bond.centre1, record.bond.centre2))
            largest = std::max(largest, record.Load(withNormal, withShear, withMoment));
    }
    return largest;
}

} // namespace

BondForceRecord2D BondForceRecord2D::Of(const model2d::Contact &contact) {
    const model2d::ParallelBond &bond = *contact.GetParallelBond();
    return BondForceRecord2D{BondPlotRecord2D::Of(contact), bond.normalForce, bond.shearForce, bond.moment};
}

// Ten doubles make up the 80 bytes of Bytes. Receive reads them in this same order, so a field
// added or moved here must change there too, and Bytes must follow their number.
void BondForceRecord2D::Write(FieldBuffer &out) const {
    for (double v : {bond.centre1.x, bond.centre1.y, bond.centre2.x, bond.centre2.y, normal, shear, moment,
                     bond.multiplier, bond.radius1, bond.radius2})
        out.PutF64(v);
}

BondForceRecord2D BondForceRecord2D::Receive(std::int32_t source) {
    const std::vector<std::uint8_t> bytes = ClientRecords::ReceiveRecord(source, Bytes);
    FieldReader in(bytes.data(), int(bytes.size()));
    BondForceRecord2D r;
    for (double *v : {&r.bond.centre1.x, &r.bond.centre1.y, &r.bond.centre2.x, &r.bond.centre2.y, &r.normal,
                      &r.shear, &r.moment, &r.bond.multiplier, &r.bond.radius1, &r.bond.radius2})
        *v = in.GetF64();
    r.bond.point = (r.bond.centre1 + r.bond.centre2) * 0.5;
    return r;
}

// Absolute values are summed so that loads of opposite sign do not cancel: a normal force of -10
// and a shear of 4, with the moment left out, give 7.
float BondForceRecord2D::Load(bool withNormal, bool withShear, bool withMoment) const {
    const double total = (withNormal ? std::fabs(normal) : 0.0) + (withShear ? std::fabs(shear) : 0.0) +
                         (withMoment ? std::fabs(EdgeMoment(*this)) : 0.0);
    return float(total / 2.0);
}

BondForcePlotItem::BondForcePlotItem(ModelView *view, bool prototype)
    : ContactForcePlotItem(view, prototype) {
    // A prototype is not subscribed to changes of the contact bonds.
    if (prototype)
        return;
    SubscribeContactBondsChanged(ChangeListener(), 0);
}

String BondForcePlotItem::Name() { return String(BondForceName.Text()); }

std::unique_ptr<PlotItem> BondForcePlotItem::CreateFromKeyword(Command &command, int *position,
                                                               ModelView *view) {
    return MatchesKeyword(KwPforce, command, position) ? CreateDefault(view) : nullptr;
}

std::unique_ptr<PlotItem> BondForcePlotItem::CreateDefault(ModelView *view) {
    return std::make_unique<BondForcePlotItem>(view);
}

// The base class is tried first, and any code other than ReadUnrecognized, success or error, is
// final. Only a word it does not know is looked up among this item's own keywords.
int BondForcePlotItem::Parse(Command &command, int *position) {
    const int code = ContactForcePlotItem::Parse(command, position);
    if (code != ReadUnrecognized)
        return code;
    int choice = 0;
    if (command.MatchKeywordList(OwnKeywords, &choice, position) != ReadOk)
        return ReadUnrecognized;
    const bool on = command.Bool(position);
    if (choice == 1)
        SetUseMoment(on);
    else
        SetShortBars(on);
    return ReadOk;
}

void BondForcePlotItem::SetUseMoment(bool on) {
    useMoment_ = on;
    MarkViewChanged();
}

void BondForcePlotItem::SetShortBars(bool on) {
    shortBars_ = on;
    MarkViewChanged();
}

void BondForcePlotItem::List(Console &console) {
    PaginationScope scope(console);
    ContactForcePlotItem::List(console);
    console << MomentLabel << OnOffText(UseMoment()) << "\n" << ShortLabel << OnOffText(ShortBars()) << "\n";
}

// The two flags follow the base class's record, the moment first. Restore reads in the same order,
// so a change to one method must be matched in the other.
void BondForcePlotItem::Save(File &stream) {
    ContactForcePlotItem::Save(stream);
    stream.WriteU8(useMoment_);
    stream.WriteU8(shortBars_);
}

void BondForcePlotItem::Restore(File &stream) {
    ContactForcePlotItem::Restore(stream);
    useMoment_ = stream.ReadU8();
    shortBars_ = stream.ReadU8();
}

void BondForcePlotItem::CopyFrom(PlotItem &other) {
    ContactForcePlotItem::CopyFrom(other);
    // From another kind of item just the base class's part is copied, and the two flags here keep
    // their values.
    if (auto *source = dynamic_cast<BondForcePlotItem *>(&other)) {
        useMoment_ = source->useMoment_;
        shortBars_ = source->shortBars_;
    }
}

// A normal force of 10, a shear of 4, a moment of 6 and a radius of 2 give half = 5, s = 2 and m =
// 3: the edge at +w carries a normal part of 2 and the edge at -w one of 8, for bar values of
// about 2.83 and 8.25. With the moment off both edges carry 5, and the two bars are parallel and
// equal in value.
std::vector<ForceBar2D> BondForcePlotItem::Bars(const BondForceRecord2D &record, bool withNormal,
                                                bool withShear, bool withMoment, bool shortBars) {
    const BondPlotRecord2D &bond = record.bond;
    const double half = withNormal ? record.normal / 2.0 : 0.0;
    const double s = withShear ? record.shear / 2.0 : 0.0;
    const double m = withMoment ? EdgeMoment(record) : 0.0;
    const double fA = half - m;
    const double fB = half + m;
    if (fA == 0.0 && fB == 0.0 && s == 0.0)
        return {};
    const Vector2D n = bond.Normal();
    const Vector2D w(-n.y, n.x);
    const double back = bond.Reach(bond.radius1, shortBars);
    const double ahead = bond.Reach(bond.radius2, shortBars);
    const auto edgeBar = [&](const Vector2D &at, double f) {
        // The direction uses the size of f, so the bar of a pulling edge still points from the
        // first disk towards the second; the pull shows in the sign of the value. An f of -3 with
        // s = 4 gives -5.
        const Vector2D d = UnitVector2D(n * std::fabs(f) + w * s);
        const double size = std::sqrt(f * f + s * s);
        return ForceBar2D{at - d * back, at + d * ahead, float(f < 0.0 ? -size : size)};
    };
    const Vector2D side = w * bond.Radius();
    return {edgeBar(bond.point + side, fA), edgeBar(bond.point - side, fB)};
}

float BondForcePlotItem::LocalMaximum(const ScreenRect &shown) {
    return LargestLoad(Objects(), shown, Normal(), Shear(), UseMoment(), [this] { CheckInterrupt(); });
}

// The moment flag goes out after the base class's normal and shear flags, so a client finds it as
// options[2].
void BondForcePlotItem::SendMaximumOptions() {
    ContactForcePlotItem::SendMaximumOptions();
    ClientRecords::SendByte(AllClients, UseMoment() ? 1 : 0);
}

// Local and received records both pass through here, so the master's current flags decide how a
// client's bond is drawn, and the record has to carry the full loads.
void BondForcePlotItem::DrawBars(const BondForceRecord2D &record) {
    for (const ForceBar2D &bar : Bars(record, Normal(), Shear(), UseMoment(), ShortBars()))
        DrawBar(bar);
}

void BondForcePlotItem::DrawLocalBars() {
    for (model2d::Contact *contact = model2d::ContactList::Instance().First(); contact;
         contact = model2d::ContactList::Next(contact)) {
        CheckInterrupt();
        if (BondPlotRecord2D::Drawn(*contact) && PassesPlotFilter2D(*this, *contact))
            DrawBars(BondForceRecord2D::Of(*contact));
    }
}

// Takes exactly one record from the client; DrawClientBars in the base class hands this method to
// ReadClients.
void BondForcePlotItem::DrawClientRecord(std::int32_t client) {
    DrawBars(BondForceRecord2D::Receive(client));
}

// Answers the master on a client. The count of 3 must equal the number of bytes SendMaximumOptions
// sends: a client expecting more would wait for them, and one expecting fewer would leave a byte
// to be misread by a later receive.
void BondForcePlotItem::SendSlaveData(std::int32_t requester) {
    AnswerForceCall(
        requester, 3,
        [](const Range &range, const ScreenRect &shown, const ForceOptions &options) {
            return LargestLoad(range, shown, options[0], options[1], options[2], [] {});
        },
        BondPlotRecord2D::Drawn,
        [](const model2d::Contact &contact, FieldBuffer &out) { BondForceRecord2D::Of(contact).Write(out); });
}

// ClientCall returns this object, which is how the base class's RequestClients reaches this
// class's SendSlaveData instead of the contact-force one. The static is made at the first call and
// shared from then on.
RemoteFunctionCall &BondForcePlotItem::DataCall() {
    static RemoteFunctionCall call(&BondForcePlotItem::SendSlaveData);
    return call;
}

} // namespace plot2d
