/*
 * Detects and measures contacts between balls and a torus. Keywords set the origin, axis and two
 * radii, then Validate() refuses unusable values and builds the frame the geometry works in.
 * ContactTest(), ContactGeometry() and BallOverlap() take the ball's centre in local coordinates,
 * with the ring's axis along z, and start from the signed result of SurfaceDistance(). Extent()
 * and the corner tests bound the tube for the cell mapping.
 */
#include "model/walls/axial/RingWall.h"

#include "kernel/commands/Command.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/walls/WallDrawList.h"
#include "model/walls/WallList.h"
#include "model/walls/WallTypeSupport.h"

#include <cmath>

namespace {

const ModelCommandKeyword KwXc("xc");
const ModelCommandKeyword KwYc("yc");
const ModelCommandKeyword KwZc("zc");
const ModelCommandKeyword KwNormal("normal");
const ModelCommandKeyword KwRad("rad");
const ModelCommandKeyword KwRadring("radring");

const ModelErrorMessage RingRadiusMessage("Must specify ring radius : radring ");
const ModelErrorMessage TubeTooWide("Ring radius : radring should be larger than radius : rad ");

// The switch relies on these values following the order of the words table, counted from 1.
enum ExtraKeyword { XcWord = 1, YcWord, ZcWord, NormalWord, RadWord, RadringWord };

constexpr double CellMargin = 1.2;

} // namespace

RingWall::RingWall(uint32_t wallId, bool registration) : FiniteWall(wallId, registration) {}

Wall *RingWall::Create(uint32_t wallId) { return new RingWall(wallId, false); }

void RingWall::ParseExtraKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwXc, &KwYc, &KwZc, &KwNormal, &KwRad, &KwRadring, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    switch (which) {
    case XcWord:
        origin.x = command.Real();
        break;
    case YcWord:
        origin.y = command.Real();
        break;
    case ZcWord:
        origin.z = command.Real();
        break;
    case NormalWord: {
        double v[3];
        command.Vec3(v);
        axis = Vector3D::Unit(Vector3D(v[0], v[1], v[2]));
        break;
    }
    case RadWord:
        tubeRadius = command.Real();
        break;
    default:
        ringRadius = command.Real();
        break;
    }
    NotifyWallsChanged();
}

// Writing the tests as !(x > 0.0) refuses a NaN too. The frame is rebuilt only once every check
// has passed.
bool RingWall::Validate(String &message) {
    if (axis == Vector3D())
        return Refuse(message, NormalMessage);
    // A radius below 0 is no more a radius than 0 is.
    if (!(tubeRadius > 0.0))
        return Refuse(message, RadiusMessage);
    if (!(ringRadius > 0.0))
        return Refuse(message, RingRadiusMessage);
    if (tubeRadius > ringRadius)
        return Refuse(message, TubeTooWide);
    BuildFrame(toLocal, toModel);
    return true;
}

// A cube that holds the ring whichever way its axis points: radii 1 and 5 give a half side of 7.2.
void RingWall::Extent(Vector3D &low, Vector3D &high) const {
    const double f = 1.2 * (tubeRadius + ringRadius);
    low = origin - Vector3D(f, f, f);
    high = origin + Vector3D(f, f, f);
}

void RingWall::ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const {
    // With tube radius 1 and ring radius 5, a corner counts as outside when s is below 3.8 or
    // above 6.2.
    const double s = std::sqrt(x * x + y * y);
    if (s < ringRadius - CellMargin * tubeRadius || s > ringRadius + CellMargin * tubeRadius)
        ++outside;
    if (CellMargin * std::fabs(z) > tubeRadius)
        ++beyond;
}

bool RingWall::CrossesCell(int outside, int beyond) const { return outside != 8 && beyond != 8; }

// Reduces the torus to two dimensions: the distance to the centre circle less the tube radius.
// With radii 1 and 5, (7, 0, 0) gives 1 and (5, 0, 0.5) gives -0.5.
double RingWall::SurfaceDistance(const Vector3D &q) const {
    const double rho = std::sqrt(q.x * q.x + q.y * q.y) - ringRadius;
    return std::sqrt(q.z * q.z + rho * rho) - tubeRadius;
}

bool RingWall::ContactTest(Ball &ball, int32_t &type, void *&datum) {
    type = TubeContact;
    datum = nullptr;
    return ball.Radius() + WallContactReach() - std::fabs(SurfaceDistance(LocalPoint(ball.Position()))) > 0.0;
}

void RingWall::ContactGeometry(Contact &contact, Vector3D &n, double &overlap) {
    Ball &ball = static_cast<Ball &>(*contact.End1());
    int32_t type = 0;
    void *datum = nullptr;
    // The ball may have moved since the contact was made, so it is tested again; on failure n and
    // overlap stay as passed in.
    if (!ContactTest(ball, type, datum)) {
        contact.ClearForces();
        return;
    }
    if (contact.Rare().wallElementKind != TubeContact)
        throw TVRExcept(UnknownContactTypeMessage.Text());
    const Vector3D q = LocalPoint(ball.Position());
    const double s = std::sqrt(q.x * q.x + q.y * q.y);
    const double e = s - ringRadius;
    const double d = SurfaceDistance(q);
    const bool outside = d > 0.0;
    overlap = outside ? ball.Radius() - d : ball.Radius() + d;
    // Straight above or below the centre circle, or on the ring's axis, the nearest points of the
    // circle lie along the axis.
    if (e == 0.0 || s == 0.0) {
        const bool up = outside ? q.z < 0.0 : q.z > 0.0;
        n = Vector3D(0, 0, up ? 1.0 : -1.0);
        return;
    }
    // Stretches the direction to the centre circle so that q.x and q.y serve unchanged as its
    // horizontal part. For ring radius 5 and q = (8, 0, 4), f is 10.67 and l 13.33, giving (-0.6,
    // 0, -0.8) outside the tube. The branch above keeps both divisors from being 0.
    const double f = q.z * s / std::fabs(e);
    const double l = std::sqrt(f * f + s * s);
    // Outside the tube the normal points towards the centre circle, inside away from it.
    const double radial = (e < 0.0) == outside ? 1.0 : -1.0;
    n = Vector3D(radial * q.x / l, radial * q.y / l, (outside ? -f : f) / l);
}

// The radius less the unsigned distance, so negative when apart; the contact reach is not added
// here.
double RingWall::BallOverlap(Ball &ball, bool) {
    const double d = SurfaceDistance(LocalPoint(ball.Position()));
    return d > 0.0 ? ball.Radius() - d : ball.Radius() + d;
}

void RingWall::Save(File &stream) {
    FiniteWall::Save(stream);
    stream.WriteF64(tubeRadius);
    stream.WriteF64(ringRadius);
}

void RingWall::Restore(File &stream) {
    FiniteWall::Restore(stream);
    tubeRadius = stream.ReadF64();
    ringRadius = stream.ReadF64();
}

void RingWall::Draw(WallDrawList &list) {
    list.AddRing(origin, tubeRadius, ringRadius, axialAngle, toModel, id);
}
