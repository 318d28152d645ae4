/*
 * Implements a circular wall or an arc of one: it reads and checks the shape, finds the cells the
 * rim crosses, measures contact with disks, and moves, draws and saves the wall. Contact turns on
 * InArc: a disk whose centre lies in the arc's directions meets the rim, another meets the end
 * points. ContactTest records that choice as the feature kind, and ContactGeometry renews it when
 * the disk has changed sides. Angles are radians from 0 to a full turn; Validate demands that
 * range for an arc, AfterMove wraps back into it, and the arc test depends on it.
 */
#include "model2d/walls/CircleWall.h"

#include "kernel/commands/Command.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/walls/WallTypeSupport.h"
#include "model2d/ModelDrawList2D.h"
#include "model2d/contacts/Contact.h"
#include "model2d/walls/PointReach.h"
#include "model2d/walls/WallList.h"

#include <algorithm>
#include <cmath>

namespace model2d {

namespace {

constexpr double FullTurn = 6.283185307179586;
constexpr double Degree = 0.017453292519943295;

const ModelCommandKeyword KwCenter("center");
const ModelCommandKeyword KwRad("rad");
const ModelCommandKeyword KwAngle("angle");

const ModelErrorMessage SameAngles("Must specify different angle : begin, end");
const ModelErrorMessage AngleRange("Must specify angle : 0 - 360 deg.");

// The values follow the order of the keyword table in ParseTypeKeywords, counted from 1, so the
// two must change together.
enum TypeWord { CenterWord = 1, RadWord, AngleWord };

// The direction of the offset, from 0 to a full turn.
double DirectionOf(double x, double y) {
    // atan2 answers from minus half a turn to half a turn, so the lower half is lifted: the offset
    // (0, -1) gives -1.571 and becomes 4.712.
    const double theta = std::atan2(y, x);
    return theta < 0.0 ? theta + FullTurn : theta;
}

// Corrects by a single turn, which is enough while a step turns the wall by less than one: 6.2 +
// 0.2 = 6.4 becomes about 0.117.
double WithinTurn(double angle) {
    if (angle < 0.0)
        return angle + FullTurn;
    if (angle > FullTurn)
        return angle - FullTurn;
    return angle;
}

// An angle in degrees into radians, read loosely (ReadLooseReal).
void ReadDegrees(Command &command, double &angle) {
    double degrees = 0.0;
    if (ReadLooseReal(command, degrees))
        angle = degrees * Degree;
}

Vector2D PointAt(const Vector2D &centre, double radius, double angle) {
    return centre + radius * Vector2D(std::cos(angle), std::sin(angle));
}

} // namespace

CircleWall::CircleWall(uint32_t wallId, bool registration) : Wall(wallId, registration) {}

Wall *CircleWall::Create(uint32_t wallId) { return new CircleWall(wallId, false); }

void CircleWall::ParseTypeKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwCenter, &KwRad, &KwAngle, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    switch (which) {
    case CenterWord:
        ReadLooseVector(command, trackPoint);
        break;
    case RadWord:
        ReadLooseReal(command, radius);
        break;
    default:
        // The wall becomes an arc before the numbers are read. On a new wall, "angle" without
        // readable numbers therefore leaves both angles at 0, and Validate refuses them as equal.
        isArc = 1;
        ReadDegrees(command, beginAngle);
        ReadDegrees(command, endAngle);
        break;
    }
    // Sent after any matched keyword, even when its value could not be read.
    NotifyWallsChanged();
}

void CircleWall::ParseExtraKeywords(Command &command, int &result) {
    ParseEdgeCheck(command, result, edgeCheck);
}

bool CircleWall::Validate(String &message) {
    Wall::Validate(message);
    const Message *fault = nullptr;
    // Written as a negation so that a radius that is not a number is refused along with zero and
    // negative ones.
    if (!(radius > 0.0))
        fault = &RadiusMessage;
    else if (isArc && beginAngle == endAngle)
        fault = &SameAngles;
    else if ((isArc && (beginAngle < 0.0 || endAngle < 0.0 || endAngle > FullTurn)) || beginAngle > FullTurn)
        fault = &AngleRange;
    if (fault == nullptr)
        return true;
    message = fault->Text();
    Remove();
    return false;
}

bool CircleWall::InArc(const Vector2D &point) const {
    if (!isArc)
        return true;
    const double theta = DirectionOf(point.x - trackPoint.x, point.y - trackPoint.y);
    if (beginAngle < endAngle)
        return beginAngle <= theta && theta <= endAngle;
    // The arc runs through direction 0. With begin 5.5 and end 0.5, the directions 6.0 and 0.2 lie
    // on it and 3.0 does not.
    return (beginAngle <= theta && theta <= FullTurn) || (0.0 <= theta && theta <= endAngle);
}

Vector2D CircleWall::BeginPoint() const { return PointAt(trackPoint, radius, beginAngle); }

Vector2D CircleWall::EndPoint() const { return PointAt(trackPoint, radius, endAngle); }

void CircleWall::Extent(Vector2D &low, Vector2D &high) const {
    // The box has a fifth to spare on each side: radius 10 reaches 12 from the centre. An arc
    // takes the box of its whole circle.
    const Vector2D reach(1.2 * radius, 1.2 * radius);
    low = Vector2D::Min(low, trackPoint - reach);
    high = Vector2D::Max(high, trackPoint + reach);
}

// The corner is given relative to the centre. Each call adds at most one to either counter, so the
// caller must start them at zero for a cell.
void CircleWall::ClassifyCorner(double x, double y, int &outside, int &beyond) const {
    if (std::sqrt(x * x + y * y) > radius)
        ++outside;
    if (!isArc)
        return;
    const double theta = DirectionOf(x, y);
    const bool before = theta < beginAngle;
    const bool after = theta > endAngle;
    // An arc through direction 0 is missed only by a direction that is both before and after: with
    // begin 5.5 and end 0.5, 3.0 is both, while 6.0 is only after and so on the arc.
    if (beginAngle < endAngle ? before || after : before && after)
        ++beyond;
}

// Cells wholly inside or wholly outside the circle hold none of the rim, nor those wholly off the arc.
bool CircleWall::CrossesCell(int outside, int beyond) const {
    return outside != 0 && outside != 4 && beyond < 4;
}

bool CircleWall::ContactTest(const Ball &ball, int32_t &featureKind, WallNode *&node) const {
    node = nullptr;
    if (InArc(ball.position)) {
        featureKind = RimFeature;
        // A gap narrower than WallReach() already counts as contact.
        return RimOverlap(ball) + WallReach() > 0.0;
    }
    featureKind = EndFeature;
    return ReachesPoint(ball, BeginPoint()) || ReachesPoint(ball, EndPoint());
}

double CircleWall::RimOverlap(const Ball &ball) const {
    // The distance to the rim is taken without sign, so both sides measure alike: for a wall of
    // radius 10 and a disk of radius 1, centres at 9.5 and 10.5 both overlap by 0.5. A gap comes
    // out negative.
    return ball.radius - std::fabs(radius - (ball.position - trackPoint).Length());
}

// A disk that has moved onto the arc or off it since the last step changes feature first.
void CircleWall::ContactGeometry(Contact &contact, Vector2D &normal, double &overlap) {
    const Ball &ball = static_cast<const Ball &>(*contact.end1);
    const Vector2D q = ball.position;
    const bool onArc = InArc(q);
    if ((onArc && contact.featureKind == EndFeature) || (!onArc && contact.featureKind == RimFeature)) {
        // The feature kind is passed by reference, so the switch below already measures the new
        // feature. When nothing is touched, the forces go and the normal and overlap stay as the
        // caller set them.
        const bool touches = ContactTest(ball, contact.featureKind, contact.segment2);
        if (!touches) {
            contact.ClearForces();
            return;
        }
    }
    switch (contact.featureKind) {
    case RimFeature: {
        // The normal points from the disk towards the rim: outwards for a disk inside, towards the
        // centre for one outside. The end points below keep the same sense.
        const bool inside = radius - (q - trackPoint).Length() > 0.0;
        overlap = RimOverlap(ball);
        normal = UnitVector2D(inside ? q - trackPoint : trackPoint - q);
        return;
    }
    case EndFeature: {
        // With the check off, the normal and overlap are left as the caller set them.
        if (!edgeCheck)
            return;
        const Vector2D first = BeginPoint();
        const Vector2D second = EndPoint();
        const double toFirst = (first - q).Length();
        const double toSecond = (second - q).Length();
        // The larger overlap belongs to the nearer end, the one the normal is taken to.
        overlap = std::max(ball.radius - toFirst, ball.radius - toSecond);
        normal = UnitVector2D((toFirst < toSecond ? first : second) - q);
        return;
    }
    default:
        throw TVRExcept(UnknownContactTypeMessage.Text());
    }
}

void CircleWall::AddRadialForce(const Vector2D &force, const Vector2D &normal) {
    // The projection keeps its sign, so a force against the normal lowers the sum.
    normalForceSum += force.Dot(normal);
}

// Chooses between rim and ends as ContactTest does; the second argument makes no difference here.
double CircleWall::BallOverlap(const Ball &ball, bool) const {
    if (InArc(ball.position))
        return RimOverlap(ball);
    return std::max(PointOverlap(ball, BeginPoint()), PointOverlap(ball, EndPoint()));
}

void CircleWall::AfterMove() {
    const double dt = ModelState::Instance().timestep;
    // Both angles turn by the same amount, which keeps the arc's span; either may wrap past 0
    // before the other, and InArc handles that order.
    beginAngle = WithinTurn(beginAngle + spin * dt);
    endAngle = WithinTurn(endAngle + spin * dt);
    if (radiusRate != 0.0)
        radius += radiusRate * dt;
}

// The rim turns about the origin too: a point just beyond it moves farthest.
bool CircleWall::AccumulateMove() {
    const ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    const double arm = radius + 1.0;
    mapShift.x += dt * (velocity.x - spin * arm * (trackPoint.y - origin.y));
    mapShift.y += dt * (velocity.y + spin * arm * (trackPoint.x - origin.x));
    // The shift adds up over the steps as a vector, so moving back cancels it; the answer turns
    // true once its length reaches the tolerance.
    return mapShift.Length() >= state.tolerance;
}

void CircleWall::ClearForces() {
    Wall::ClearForces();
    normalForceSum = 0.0;
}

void CircleWall::Draw(ModelDrawList2D &list) {
    const Point2f centre{static_cast<float>(trackPoint.x), static_cast<float>(trackPoint.y)};
    if (isArc)
        list.AddArc(centre, static_cast<float>(radius), static_cast<float>(beginAngle),
                    static_cast<float>(endAngle), id);
    else
        list.AddCircle(centre, static_cast<float>(radius), id);
}

// Restore reads the fields in this same order, so a change here needs its match there.
void CircleWall::Save(File &stream) {
    Wall::Save(stream);
    stream.WriteF64(radius);
    stream.WriteF64(beginAngle);
    stream.WriteF64(endAngle);
    stream.WriteU8(isArc);
    stream.WriteF64(radiusRate);
    stream.WriteF64(normalForceSum);
}

void CircleWall::Restore(File &stream) {
    Wall::Restore(stream);
    radius = stream.ReadF64();
    beginAngle = stream.ReadF64();
    endAngle = stream.ReadF64();
    isArc = stream.ReadU8();
    // A damaged shape must not reach the cycle.
    for (const double value : {radius, beginAngle, endAngle})
        RequireFinite(stream, value);
    // Both conditions must hold: version 300, or a build before 190, leaves the rate and the force
    // sum at the values they had, and nothing is read for them.
    if (RestoredFileVersion() > 300 && RestoredFileBuild() >= 190) {
        radiusRate = stream.ReadF64();
        normalForceSum = stream.ReadF64();
        RequireFinite(stream, radiusRate);
    }
}

} // namespace model2d
