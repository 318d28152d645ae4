/*
 * Finds which part of a helical ribbon a ball touches, and the overlap and normal there.
 * Validate() has to run first, as it derives the length, turns, lead, axial start and frame that
 * the geometry reads. Evaluate() turns a ball's centre into gaps to the coils around it and two
 * candidate features, FeatureOverlap() measures both, and the larger overlap wins.
 * ContactGeometry() then hands the chosen type to the matching face, edge, line or corner method.
 * The evaluation is passed along by value or reference and never stored in the wall, while edits,
 * moves and restores do change the wall's own fields.
 */
#include "model/walls/axial/SpiralWall.h"

#include "kernel/commands/Command.h"
#include "kernel/core/String.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/VectorFile.h"
#include "model/walls/WallDrawList.h"
#include "model/walls/WallList.h"
#include "model/walls/WallTypeSupport.h"

#include <algorithm>
#include <cmath>

namespace {

const ModelCommandKeyword KwEnd1("end1");
const ModelCommandKeyword KwEnd2("end2");
const ModelCommandKeyword KwRadin("radin");
const ModelCommandKeyword KwRadout("radout");
const ModelCommandKeyword KwPitch("pitch");
const ModelCommandKeyword KwFormation("formation");
const ModelCommandKeyword KwRighthand("righthand");
const ModelCommandKeyword KwLefthand("lefthand");

const ModelErrorMessage PitchMessage("Must specify pitch : pitch ");
const ModelErrorMessage OuterRadiusMessage("Must specify outer radius : radout ");

enum TypeKeyword { End1Word = 1, End2Word, RadinWord, RadoutWord, PitchWord, FormationWord };

constexpr double FullTurn = 6.283185307179586;

double Overlap(double radius, const Vector3D &gap) { return radius - gap.Length(); }

} // namespace

SpiralWall::SpiralWall(uint32_t wallId, bool registration) : FiniteWall(wallId, registration) {}

Wall *SpiralWall::Create(uint32_t wallId) { return new SpiralWall(wallId, false); }

void SpiralWall::ParseTypeKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwEnd1,  &KwEnd2,      &KwRadin, &KwRadout,
                                           &KwPitch, &KwFormation, nullptr};
    int which = 0;
    result = command.MatchKeywordList(words, &which);
    if (result != ReadOk)
        return;
    switch (which) {
    case End1Word:
        ReadLooseVector(command, end1);
        break;
    case End2Word:
        ReadLooseVector(command, end2);
        break;
    case RadinWord:
        ReadLooseReal(command, innerRadius);
        break;
    case RadoutWord:
        ReadLooseReal(command, outerRadius);
        break;
    case PitchWord:
        ReadLooseReal(command, pitch);
        break;
    default: {
        static const Message *const hands[] = {&KwRighthand, &KwLefthand, nullptr};
        int hand = 0;
        // The result of this second match replaces the first, so an unknown hand is reported to
        // the caller and leaves the handedness as it was.
        result = command.MatchKeywordList(hands, &hand);
        if (result == ReadOk)
            handedness = hand == 1 ? 1 : -1;
        return;
    }
    }
    NotifyWallsChanged();
}

void SpiralWall::ParseExtraKeywords(Command &command, int &result) {
    ParseEdgeCheck(command, result, edgeCheck);
}

bool SpiralWall::Validate(String &message) {
    Wall::Validate(message);
    PlaceBetween(end1, end2, length);
    if (length == 0.0)
        return Refuse(message, TwoPointsMessage);
    if (pitch == 0.0)
        return Refuse(message, PitchMessage);
    // Must follow the pitch test, which keeps this division from being by 0.
    turns = length / pitch;
    // A radius below 0 is no more a radius than 0 is.
    if (!(outerRadius > 0.0))
        return Refuse(message, OuterRadiusMessage);
    lead = handedness * pitch / FullTurn;
    // Levels are counted from one pitch before the start end, so the ribbon itself runs from level
    // pitch to pitch * (turns + 1). With length 10 and pitch 4 there are 2.5 turns, axialStart is
    // -9, and the ends at z = -5 and 5 have levels 4 and 14.
    axialStart = -(length / 2.0 + pitch);
    BuildFrame(toLocal, toModel);
    return true;
}

void SpiralWall::AfterMove() { EndsAlongAxis(length, end1, end2); }

double SpiralWall::ReachDistance() const { return std::sqrt(length * length + outerRadius * outerRadius); }

// The root is the distance from the centre to the rim of the enclosing cylinder, so the cube fits
// for any axis direction. Length 6 and outer radius 4 give 5, widened to 6.
void SpiralWall::Extent(Vector3D &low, Vector3D &high) const {
    const double f = 1.2 * std::sqrt(length * length / 4.0 + outerRadius * outerRadius);
    low = origin - Vector3D(f, f, f);
    high = origin + Vector3D(f, f, f);
}

// Treats the spiral as a solid cylinder of the outer radius; the gaps between coils and the open
// core are not considered.
void SpiralWall::ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const {
    if (std::sqrt(x * x + y * y) > outerRadius)
        ++outside;
    if (std::fabs(z) > length / 2.0)
        ++beyond;
}

bool SpiralWall::CrossesCell(int outside, int beyond) const { return outside < 8 && beyond < 8; }

bool SpiralWall::AccumulateMove() {
    const ModelState &state = ModelState::Instance();
    const double dt = state.timestep;
    const Vector3D r = origin + ReachDistance() * axis - rotationCentre;
    // The wall's motion is judged at a point on the axis one reach from the origin, so that a
    // turning axis counts as well as a shift.
    const Vector3D q = Velocity() + Vector3D::Cross(Spin(), r);
    // Spun about its axis, the coils seem to travel along it like a screw's thread.
    const Vector3D s = (axis.Dot(Spin()) * pitch / FullTurn) * axis;
    // Takes the shift gathered so far plus this step's real motion, so it has to be computed
    // before MapShift() grows. The accumulated shift then receives the longer of the real and the
    // apparent motion, not their sum.
    const Vector3D moved = MapShift() + dt * q;
    MapShift() += dt * (s.Length() <= q.Length() ? q : s);
    if (MapShift().Length() < state.tolerance)
        return false;
    if (moved.Length() < state.tolerance)
        skipRemap = 1;
    return true;
}

double SpiralWall::FinishAngle() const { return StartAngle() + handedness * FullTurn * turns; }

SpiralWall::Evaluation SpiralWall::Evaluate(const Ball &ball) const {
    Evaluation ev;
    ev.local = LocalPoint(ball.Position());
    const double x = ev.local.x;
    const double y = ev.local.y;
    ev.rho = std::sqrt(x * x + y * y);
    ev.ell = std::sqrt(ev.rho * ev.rho + lead * lead);

    // The angle past the start, in the ribbon's sense of turning and within one turn.
    double turned = (x == 0.0 && y == 0.0 ? 0.0 : std::atan2(y, x)) - StartAngle();
    // The start angle may be of any size, hence loops and not a single correction. Right-handed
    // angles end in [0, FullTurn), left-handed ones in (-FullTurn, 0]; as lead has the same sign,
    // rise comes out from 0 to below one pitch for a positive pitch.
    if (handedness > 0) {
        while (turned < 0.0)
            turned += FullTurn;
        while (turned >= FullTurn)
            turned -= FullTurn;
    } else {
        while (turned > 0.0)
            turned -= FullTurn;
        while (turned <= -FullTurn)
            turned += FullTurn;
    }
    const double rise = lead * turned;
    // Picks the coil under the centre. With length 10 and pitch 4, a right-handed spiral and a
    // centre at z = 0 half a turn past the start, rise is 2 and (0 + 9 - 2) / 4 = 1.75 gives coil
    // 1. Its level is 6, so below is 3 and above is 1.
    double coil = std::trunc((ev.local.z - axialStart - rise) / pitch);
    // No coil lies past the finish: the last one reaches it only over the last part of a turn.
    const double whole = std::trunc(turns);
    // For 2.5 turns this is half a turn, signed like the turning. Up to that angle coil 3 still
    // exists; past it, coil 2 is the last.
    const double lastPart = (turns - whole) * pitch / lead;
    const bool withinLastPart = handedness > 0 ? turned <= lastPart : turned >= lastPart;
    if (coil > whole + 1.0 && withinLastPart)
        coil = whole + 1.0;
    if (coil > whole && !withinLastPart)
        coil = whole;
    const double level = rise + pitch * coil;
    ev.below = ev.local.z - axialStart - level;
    ev.above = pitch - ev.below;

    // Zone 0 lies over the last turn, with no coil above, and zone 2 has no ribbon under the ball,
    // so each offers an end feature in place of the missing coil's. A coil cut back above can make
    // `above` negative, but that happens only in zone 0, whose candidates do not use it.
    const int zone = level > pitch * turns ? 0 : (level >= pitch ? 1 : 2);
    const int band = ev.rho > outerRadius ? 0 : (ev.rho >= innerRadius ? 1 : 2);
    static const int32_t candidates[3][3][2] = {
        {{OuterEdgeBelow, OuterFinishCorner}, {FaceBelow, FinishLine}, {InnerEdgeBelow, InnerFinishCorner}},
        {{OuterEdgeBelow, OuterEdgeAbove}, {FaceBelow, FaceAbove}, {InnerEdgeBelow, InnerEdgeAbove}},
        {{OuterEdgeAbove, OuterStartCorner}, {FaceAbove, StartLine}, {InnerEdgeAbove, InnerStartCorner}}};
    ev.first = candidates[zone][band][0];
    ev.second = candidates[zone][band][1];
    return ev;
}

// Works in local coordinates, where the ribbon is centred on z = 0. The finish angle may exceed a
// full turn, which the sine and cosine absorb.
void SpiralWall::EndLine(bool finish, Vector3D &inner, Vector3D &outer) const {
    const double angle = finish ? FinishAngle() : StartAngle();
    const double z = finish ? length / 2.0 : -length / 2.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    inner = Vector3D(innerRadius * c, innerRadius * s, z);
    outer = Vector3D(outerRadius * c, outerRadius * s, z);
}

// Must agree with the geometry methods, since it decides which of them runs. Across a face the
// axial gap shrinks by the cosine of the helix slope: rho 3, lead 4 and gap 2 give 2 * 3 / 5 =
// 1.2.
double SpiralWall::FeatureOverlap(const Ball &ball, const Evaluation &ev, int32_t type) const {
    Vector3D n;
    double overlap = 0.0;
    const double r = ball.Radius();
    switch (type) {
    case FaceBelow:
        return r - ev.below * ev.rho / ev.ell;
    case FaceAbove:
        return r - ev.above * ev.rho / ev.ell;
    case InnerEdgeBelow:
    case InnerEdgeAbove:
    case OuterEdgeBelow:
    case OuterEdgeAbove: {
        const bool inner = type == InnerEdgeBelow || type == InnerEdgeAbove;
        const double edge = inner ? innerRadius : outerRadius;
        // The same slope factor taken at the edge's own radius, then combined with the radial gap.
        // Edge 3, lead 4, axial gap 2 and radial gap 0.5 give a distance of sqrt(1.2 * 1.2 + 0.5 *
        // 0.5) = 1.3.
        const double w = edge / std::sqrt(edge * edge + lead * lead);
        const double t = type == InnerEdgeBelow || type == OuterEdgeBelow ? ev.below : ev.above;
        return r - std::sqrt(t * t * w * w + (edge - ev.rho) * (edge - ev.rho));
    }
    case StartLine:
    case FinishLine:
        LineGeometry(ball, ev, type, n, overlap);
        return overlap;
    default:
        CornerGeometry(ball, ev, type, n, overlap);
        return overlap;
    }
}

// Ties go to the first feature, just as in ContactTest(). If the two rules differed, a tied
// contact would be judged invalid right after being given its type.
bool SpiralWall::ContactTypeValid(const Ball &ball, const Evaluation &ev, int32_t type) const {
    const double first = FeatureOverlap(ball, ev, ev.first);
    const double second = FeatureOverlap(ball, ev, ev.second);
    return (type == ev.first && first >= second) || (type == ev.second && second > first);
}

bool SpiralWall::ContactTest(Ball &ball, int32_t &type, void *&datum) {
    type = 0;
    datum = nullptr;
    const double z = LocalPoint(ball.Position()).z;
    const double r = ball.Radius();
    // Cheap rejection before the full evaluation: the ball lies wholly past the finish or before
    // the start. With length 10, pitch 4 and ball radius 1, only centres with z from -6 to 6 go
    // on.
    if (z - r - axialStart > (turns + 1.0) * pitch || z + r - axialStart < pitch)
        return false;
    const Evaluation ev = Evaluate(ball);
    const double reach = WallContactReach();
    const double a = FeatureOverlap(ball, ev, ev.first) + reach;
    const double b = FeatureOverlap(ball, ev, ev.second) + reach;
    if (a <= 0.0 && b <= 0.0)
        return false;
    type = a >= b ? ev.first : ev.second;
    return true;
}

// Includes the contact reach, so the result exceeds the larger feature overlap by that amount.
double SpiralWall::BallOverlap(Ball &ball, bool) {
    const Evaluation ev = Evaluate(ball);
    return std::max(FeatureOverlap(ball, ev, ev.first), FeatureOverlap(ball, ev, ev.second)) +
           WallContactReach();
}

void SpiralWall::ContactGeometry(Contact &contact, Vector3D &n, double &overlap) {
    Ball &ball = static_cast<Ball &>(*contact.End1());
    const Evaluation ev = Evaluate(ball);
    // The full test runs only when the stored type has gone stale, and writes the new type
    // straight into the contact. A type that is still valid is not checked for touching, so the
    // overlap computed below can be negative.
    if (!ContactTypeValid(ball, ev, contact.Rare().wallElementKind) &&
        !ContactTest(ball, contact.MakeRare().wallElementKind, contact.MakeRare().wallElement)) {
        contact.ClearForces();
        return;
    }
    // Either test leaves one of the spiral's own types on the contact.
    const int32_t type = contact.Rare().wallElementKind;
    // These comparisons depend on the order of the Feature values: faces, edges, lines, corners.
    // With edgeCheck off, all but the faces are skipped and n and overlap stay as passed in.
    if (type <= FaceAbove)
        FaceGeometry(ball, ev, type, n, overlap);
    else if (!edgeCheck)
        return;
    else if (type <= OuterEdgeAbove)
        EdgeGeometry(ball, ev, type, n, overlap);
    else if (type <= FinishLine)
        LineGeometry(ball, ev, type, n, overlap);
    else
        CornerGeometry(ball, ev, type, n, overlap);
}

// A centre on the axis (an open ribbon reaching it) has no direction across the faces and edges:
// it gets no contact there.
void SpiralWall::FaceGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                              double &overlap) const {
    if (ev.rho == 0.0)
        return;
    const double t = type == FaceBelow ? ev.below : ev.above;
    overlap = ball.Radius() - t * ev.rho / ev.ell;
    const double scale = ev.rho * ev.ell;
    // A unit vector square to both the radius and the helix direction, pointing from the ball to
    // the coil below. At (3, 0) with lead 4 it is (0, 0.8, -0.6).
    const Vector3D down(-lead * ev.local.y / scale, lead * ev.local.x / scale, -ev.rho / ev.ell);
    n = type == FaceBelow ? down : -1.0 * down;
}

void SpiralWall::EdgeGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                              double &overlap) const {
    if (ev.rho == 0.0)
        return;
    const bool inner = type == InnerEdgeBelow || type == InnerEdgeAbove;
    const bool below = type == InnerEdgeBelow || type == OuterEdgeBelow;
    const double edge = inner ? innerRadius : outerRadius;
    const double h = std::sqrt(lead * lead + edge * edge);
    const double c = lead / h;
    const double s = edge / h;
    const double t = below ? ev.below : ev.above;
    const double across = edge - ev.rho;
    const double delta = std::sqrt(s * s * t * t + across * across);
    overlap = ball.Radius() - delta;
    const double a = ev.local.x / ev.rho;
    const double b = ev.local.y / ev.rho;
    // The offset to the edge has a radial part, across, and a part square to the helix of length s
    // * t. The latter splits into this tangential piece and the axial piece s * s * t. For s =
    // 0.6, c = 0.8 and t = 2 they are 0.96 and 0.72, together 1.2, so dividing by delta gives a
    // unit normal.
    const double turn = below ? s * c * t : -s * c * t;
    n = Vector3D((across * a - turn * b) / delta, (across * b + turn * a) / delta,
                 (below ? -s * s * t : s * s * t) / delta);
}

void SpiralWall::LineGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                              double &overlap) const {
    Vector3D inner;
    Vector3D outer;
    EndLine(type == FinishLine, inner, outer);
    const Vector3D e = Vector3D::Unit(outer - inner);
    // Runs from the centre to its foot on the line, which is not limited to the stretch between
    // the corners. For a line along x at z = -5 and a centre at (2, 0.6, -5.8), the gap is (0,
    // -0.6, 0.8).
    const Vector3D gap = inner + (ev.local - inner).Dot(e) * e - ev.local;
    overlap = Overlap(ball.Radius(), gap);
    n = Vector3D::Unit(gap);
}

void SpiralWall::CornerGeometry(const Ball &ball, const Evaluation &ev, int32_t type, Vector3D &n,
                                double &overlap) const {
    Vector3D inner;
    Vector3D outer;
    EndLine(type == InnerFinishCorner || type == OuterFinishCorner, inner, outer);
    // A corner is a single point, so the gap to it gives both the distance and the normal,
    // directed from the ball to the wall.
    const Vector3D gap = (type == InnerStartCorner || type == InnerFinishCorner ? inner : outer) - ev.local;
    overlap = Overlap(ball.Radius(), gap);
    n = Vector3D::Unit(gap);
}

// The fields carry no names in the stream, so Restore() has to read them in this same order and
// with the same types, the base part first.
void SpiralWall::Save(File &stream) {
    FiniteWall::Save(stream);
    WriteVector(stream, end1);
    WriteVector(stream, end2);
    stream.WriteF64(length);
    stream.WriteF64(innerRadius);
    stream.WriteF64(outerRadius);
    stream.WriteF64(pitch);
    stream.WriteF64(turns);
    stream.WriteI32(handedness);
    stream.WriteF64(axialStart);
    stream.WriteF64(axisDistance);
    stream.WriteF64(lead);
    stream.WriteF64(helixLength);
    stream.WriteF64(coilLevel);
}

void SpiralWall::Restore(File &stream) {
    FiniteWall::Restore(stream);
    end1 = ReadVector(stream);
    end2 = ReadVector(stream);
    length = stream.ReadF64();
    innerRadius = stream.ReadF64();
    outerRadius = stream.ReadF64();
    pitch = stream.ReadF64();
    // The derived values turns, axialStart and lead come back from the stream and are not computed
    // again here.
    turns = stream.ReadF64();
    handedness = stream.ReadI32();
    axialStart = stream.ReadF64();
    axisDistance = stream.ReadF64();
    lead = stream.ReadF64();
    helixLength = stream.ReadF64();
    coilLevel = stream.ReadF64();
}

void SpiralWall::Draw(WallDrawList &list) {
    list.AddSpiral(origin, end1, length, outerRadius, innerRadius, pitch, axialAngle, handedness, toModel,
                   id);
}

void SpiralWall::AppendDrawRecord(std::vector<int32_t> &ids, std::vector<int32_t> &colours,
                                  std::vector<double> &records) const {
    // The ten numbers are told apart by position alone, so their order matters; the handedness is
    // not among them.
    AppendWallRecord(
        ids, colours, records, id, color,
        {end1.x, end1.y, end1.z, end2.x, end2.y, end2.z, innerRadius, outerRadius, pitch, axialAngle});
}
