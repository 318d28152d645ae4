/*
 * Decides which balls and contacts an item shows, on the master and on its clients alike. The
 * master's constructor takes range, side flags and plane from the item, and Send passes the same
 * data on; a client default-constructs a filter and calls Receive before testing anything. Each
 * test asks the range first and the plane only while it is active, by the signed distance normal ·
 * centre − offset. Send and Receive must keep the same packet order: range, on, front, behind,
 * plane record.
 */
#include "modelplot/clients/PlotFilter.h"

#include "graph/modelitems/ModelPlotItem.h"
#include "graph/views/ModelView.h"
#include "graph/window3d/Window3D.h"
#include "kernel/file/RangeFields.h"
#include "kernel/maths/Plane.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"

#include <cmath>
#include <vector>

namespace {

constexpr std::int32_t PlaneRecordBytes = 80;
// The plane record's doubles that turn with the viewer's side: the normal's three and the offset.
constexpr int SignedFields[] = {24, 32, 40, 64};

const Plane &ViewPlane(ModelPlotItem &item) {
    // An item without a view, or a view without a cutting plane, gets this default plane; it is
    // static because a reference to it is returned.
    static const Plane none;
    const Plane *plane = item.View() ? item.View()->CuttingPlaneRecord() : nullptr;
    return plane ? *plane : none;
}

// -1 when the viewer faces the cutting plane from behind.
double FacingSign(ModelPlotItem &item) {
    // Without a window, or with a sign of exactly zero, the plane keeps its own direction.
    const Window3D *window = item.View() ? item.View()->PlotWindow3D() : nullptr;
    return window && window->facingSign < 0.0f ? -1.0 : 1.0;
}

// The plane's record with its normal and offset times the sign: a sign bit flipped is an exact
// negation.
std::vector<std::uint8_t> SignedPlaneRecord(const Plane &plane, double sign) {
    std::vector<std::uint8_t> bytes;
    ByteFieldWriter writer(bytes);
    plane.Write(writer);
    // The doubles are stored low byte first, so the sign bit is the top bit of a field's eighth
    // byte: for the field at 24 that is byte 31.
    if (sign < 0.0)
        for (int field : SignedFields)
            bytes[std::size_t(field + 7)] ^= 0x80;
    return bytes;
}

void SendFlag(std::int32_t destination, std::uint8_t flag) {
    CommSend(destination, &flag, 1, PacketType::Data, 0);
}

std::uint8_t ReceiveFlag(std::int32_t source) {
    std::uint8_t flag = 0;
    CommReceiveBool(source, &flag);
    return flag;
}

} // namespace

PlotFilter::PlotFilter(ModelPlotItem &item) : range_(&item.Objects()), active_(item.CuttingPlaneActive()) {
    const std::int32_t mode = item.PlaneFlags();
    on_ = (mode & ModelPlotItem::PlaneOn) != 0;
    front_ = (mode & ModelPlotItem::PlaneFront) != 0;
    behind_ = (mode & ModelPlotItem::PlaneBehind) != 0;
    const Plane &plane = ViewPlane(item);
    // Normal and offset must turn together. With normal (0, 0, 1) and offset 2, a centre at z = 5
    // has distance 3; with sign -1 it has -5 + 2 = -3, so it changes from front to behind while
    // the plane stays in place.
    const double sign = FacingSign(item);
    normal_ = plane.Normal() * sign;
    offset_ = plane.Offset() * sign;
}

bool PlotFilter::BallOnKeptSide(const Vector3D &centre, double radius) const {
    const double d = normal_.Dot(centre) - offset_;
    // The three cases do not overlap: with radius 1, a distance of exactly 1 is on the plane and
    // not in front.
    return (front_ && d > radius) || (behind_ && d < -radius) || (on_ && std::fabs(d) <= radius);
}

bool PlotFilter::EndOnKeptSide(const Vector3D &centre, double radius) const {
    const double d = normal_.Dot(centre) - offset_;
    // Unlike the ball test, the cases share their limits: with radius 1, a distance of exactly 1
    // passes for front as well as for on.
    return (front_ && d >= radius) || (behind_ && d <= -radius) || (on_ && std::fabs(d) <= radius);
}

bool PlotFilter::PassesBall(Ball &ball) const { return PassesBallOf(ball, ball.Position(), ball); }

bool PlotFilter::PassesBallOf(Ball &ball, const Vector3D &ownerPosition, ListNode &owner) const {
    if (!range_->Contains(ownerPosition, &owner))
        return false;
    return !active_ || BallOnKeptSide(ball.Position(), ball.Radius());
}

bool PlotFilter::PassesContact(Contact &contact) const {
    if (!range_->Contains(contact.Point(), &contact))
        return false;
    if (!active_)
        return true;
    // The first end is cast without a check of its kind, so it must be a ball.
    const auto *first = static_cast<const Ball *>(contact.End1());
    if (EndOnKeptSide(first->Position(), first->Radius()))
        return true;
    // A second body that is no ball has no centre and radius to test, so the first ball alone
    // decides.
    if (contact.End2Kind() != BallKind)
        return false;
    const auto *second = static_cast<const Ball *>(contact.End2());
    return EndOnKeptSide(second->Position(), second->Radius());
}

void PlotFilter::Send(std::int32_t destination, ModelPlotItem &item) {
    item.Objects().Send(destination);
    const std::int32_t mode = item.PlaneFlags();
    SendFlag(destination, (mode & ModelPlotItem::PlaneOn) != 0);
    SendFlag(destination, (mode & ModelPlotItem::PlaneFront) != 0);
    SendFlag(destination, (mode & ModelPlotItem::PlaneBehind) != 0);
    const std::vector<std::uint8_t> record = SignedPlaneRecord(ViewPlane(item), FacingSign(item));
    CommSend(destination, record.data(), PlaneRecordBytes, PacketType::Data, 0);
    // The flush ends the filter's packets; a caller that sends more afterwards has to flush again.
    CommFlush(destination);
}

void PlotFilter::Receive(std::int32_t source) {
    received_.Receive(source);
    // The range now belongs to this filter, so it lives as long as the filter does.
    range_ = &received_;
    on_ = ReceiveFlag(source);
    front_ = ReceiveFlag(source);
    behind_ = ReceiveFlag(source);
    // The active state is not sent but follows from the flags: with all three off, the plane is
    // not tested.
    active_ = on_ || front_ || behind_;
    std::vector<std::uint8_t> record(PlaneRecordBytes);
    CommReceiveBytes80(source, record.data());
    ByteFieldReader reader(record);
    Plane plane;
    plane.Read(reader);
    // The sender has already applied the viewer's sign, so it must not be applied again here.
    normal_ = plane.Normal();
    offset_ = plane.Offset();
}
