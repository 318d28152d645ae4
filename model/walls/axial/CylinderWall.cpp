/*
 * Models an open cylinder, a truncated cone or an infinite cylinder, and finds how balls touch it.
 * Keywords fill in the ends, radii or axis; Validate then derives the mean radius, the frame and,
 * for a cone, coneRotation, which the contact code relies on. ConeCoordinates takes a ball's
 * centre into the local frame, and Distances turns that into a gap across the surface and an
 * excess past the end, whose sign picks lateral or rim contact. ContactGeometry gives a normal
 * from the ball towards the wall and an overlap that is positive when they touch.
 */
#include "model/walls/axial/CylinderWall.h"

#include "kernel/commands/Command.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallDrawList.h"
#include "model/walls/WallList.h"
#include "model/walls/WallTypeSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const ModelCommandKeyword KwEnd1("end1");
const ModelCommandKeyword KwEnd2("end2");
const ModelCommandKeyword KwRad("rad");
const ModelCommandKeyword KwNorm("norm");
const ModelCommandKeyword KwXc("xc");

// MatchKeywordList counts from 1, so these values must keep the order of words in
// ParseTypeKeywords; a word added to one has to be added at the same place in the other.
enum TypeKeyword { End1Word = 1, End2Word, RadWord, NormWord, XcWord };

constexpr double TwoPi = 2.0 * std::numbers::pi;

bool RadialForceSaved() { return RestoredFileBuild() > 117; }

// The build limit depends on the version: build 160 has the flag in a version 300 file, but a
// version 301 file needs build 163.
bool InfiniteFlagSaved() {
    const int32_t v = RestoredFileVersion();
    const int32_t b = RestoredFileBuild();
    return (v == 300 && b > 159) || (v > 300 && b > 162);
}

// The axial unit normal: towards -z past the end at +z, towards +z otherwise.
Vector3D AxialNormal(bool pastUpperEnd) { return Vector3D(0, 0, pastUpperEnd ? -1.0 : 1.0); }

} // namespace

CylinderWall::CylinderWall(uint32_t wallId, bool registration) : FiniteWall(wallId, registration) {}

Wall *CylinderWall::Create(uint32_t wallId) { return new CylinderWall(wallId, false); }

void CylinderWall::ParseTypeKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwEnd1, &KwEnd2, &KwRad, &KwNorm, &KwXc, nullptr};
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
    // The second radius is read by GetReal directly, not by ReadLooseReal, so a line ending after
    // the first raises nothing.
    case RadWord:
        // The second radius may be left out.
        if (ReadLooseReal(command, radius1))
            command.GetReal(&radius2);
        break;
    case NormWord:
        // The frame needs a unit axis; a zero axis is refused at validation.
        ReadLooseVector(command, axis);
        axis = Vector3D::Unit(axis);
        infinite = 1;
        break;
    default:
        ReadLooseVector(command, origin);
        infinite = 1;
        break;
    }
    NotifyWallsChanged();
}

void CylinderWall::ParseExtraKeywords(Command &command, int &result) {
    ParseEndChecks(command, result, edgeACheck, edgeBCheck, edgeCheck);
}

bool CylinderWall::Validate(String &message) {
    Wall::Validate(message);
    if (!PlaceOrCheckAxis(message, infinite, end1, end2, length))
        return false;
    meanRadius = (radius1 + radius2) / 2.0;
    if (const Message *fault = RadiiFault(radius1, radius2))
        return Refuse(message, *fault);
    ApplyEndChecks(edgeCheck, edgeACheck, edgeBCheck);
    // The order counts: the radii have passed their check by now, and TurnCone divides by a root
    // of length and radius difference, so it follows PlaceOrCheckAxis, which handles the length.
    BuildFrame(toLocal, toModel);
    if (IsCone())
        TurnCone();
    return true;
}

// An infinite cylinder has no length over which its radius could change, so its radii must be
// equal. One radius of a finite wall may be 0, which closes the cone to a point, but not both.
const Message *CylinderWall::RadiiFault(double r1, double r2) const {
    if (infinite && r1 != r2)
        return &TwoPointsMessage;
    if (r1 < 0.0 || r2 < 0.0 || (r1 == 0.0 && r2 == 0.0))
        return &RadiusMessage;
    return nullptr;
}

void CylinderWall::SetEndRadius(int end, double radius) {
    // The pair is tried on copies, so a throw leaves the wall as it was. An end other than 1
    // counts as end 2.
    const double r1 = end == 1 ? radius : radius1;
    const double r2 = end == 1 ? radius2 : radius;
    if (const Message *fault = RadiiFault(r1, r2))
        throw TVRExcept(fault->Text());
    radius1 = r1;
    radius2 = r2;
    meanRadius = (radius1 + radius2) / 2.0;
    if (IsCone())
        TurnCone();
    // Comes after the new radii are stored, because Extent and ClassifyCorner read them when the
    // wall is mapped to cells.
    CellSpace::Instance().OnObjectMoved(*this);
    NotifyWallsChanged();
}

// With length 4 and radii 4 and 1, delta is 3 and q is 1/5, giving (0.8, 0.6, -0.6, 0.8). The sine
// is positive when the cone narrows towards +z. The values are not refreshed for a straight
// cylinder, so read them only when IsCone() holds.
void CylinderWall::TurnCone() {
    const double delta = radius1 - radius2;
    const double q = 1.0 / std::sqrt(length * length + delta * delta);
    coneRotation[0] = length * q;
    coneRotation[1] = delta * q;
    coneRotation[2] = -delta * q;
    coneRotation[3] = length * q;
}

void CylinderWall::AfterMove() {
    if (!infinite)
        EndsAlongAxis(length, end1, end2);
    // Both radii change by the same amount, so their difference, and with it coneRotation, stays
    // valid; only the mean has to be worked out again.
    if (radiusRate != 0.0) {
        const double change = radiusRate * ModelState::Instance().timestep;
        radius1 += change;
        radius2 += change;
        meanRadius = (radius1 + radius2) / 2.0;
    }
}

double CylinderWall::ReachDistance() const { return std::sqrt(length * length + meanRadius * meanRadius); }

void CylinderWall::Extent(Vector3D &low, Vector3D &high) const {
    if (infinite)
        return;
    const double larger = std::max(radius1, radius2);
    // Half the diagonal of the enclosing cylinder plus a fifth, which holds for any direction of
    // the axis: length 8 and larger radius 3 give 5, so f is 6. For an infinite cylinder low and
    // high are left untouched.
    const double f = 1.2 * std::sqrt(length * length / 4.0 + larger * larger);
    low = origin - Vector3D(f, f, f);
    high = origin + Vector3D(f, f, f);
}

// Adds one cell corner to the counts that CrossesCell judges. For a cone the corner is first
// turned into the surface line's coordinates, by the same formulas as in ConeCoordinates. An
// infinite cylinder adds to neither count.
void CylinderWall::ClassifyCorner(double x, double y, double z, int &outside, int &beyond) const {
    const double d = std::sqrt(x * x + y * y);
    if (IsCone()) {
        const double c = coneRotation[0];
        const double s = coneRotation[1];
        if (std::fabs(z * s + d * c) > meanRadius * c)
            ++outside;
        if (std::fabs(z * c - d * s + meanRadius * s) > length / c / 2.0)
            ++beyond;
        return;
    }
    if (infinite)
        return;
    if (d > meanRadius)
        ++outside;
    if (std::fabs(z) > length / 2.0)
        ++beyond;
}

bool CylinderWall::CrossesCell(int outside, int beyond) const {
    // A cell has eight corners: 1 to 7 outside means the surface passes between them, and 8 beyond
    // means none lies within the axial extent.
    return outside != 0 && outside != 8 && beyond < 8;
}

CylinderWall::Place CylinderWall::ConeCoordinates(const Ball &ball) const {
    Place p;
    p.local = LocalPoint(ball.Position());
    p.axisDistance = std::sqrt(p.local.x * p.local.x + p.local.y * p.local.y);
    p.across = 0.0;
    p.along = 0.0;
    p.lineLength = length;
    // The turn makes the surface a line of constant across = meanRadius * c, with along running
    // from -lineLength / 2 to lineLength / 2. The term meanRadius * s puts along = 0 at the middle
    // of the line. A straight cylinder leaves both at 0, and they must not be used there.
    if (IsCone()) {
        const double c = coneRotation[0];
        const double s = coneRotation[1];
        p.across = p.local.z * s + p.axisDistance * c;
        p.along = p.local.z * c - p.axisDistance * s + meanRadius * s;
        p.lineLength = length / c;
    }
    return p;
}

void CylinderWall::Distances(const Place &p, double &gap, double &beyond) const {
    if (IsCone()) {
        gap = meanRadius * coneRotation[0] - p.across;
        beyond = std::fabs(p.along) - p.lineLength / 2.0;
        return;
    }
    gap = meanRadius - p.axisDistance;
    // The fixed -1 keeps an infinite cylinder from having a rim contact.
    beyond = infinite ? -1.0 : std::fabs(p.local.z) - length / 2.0;
}

bool CylinderWall::ContactTest(Ball &ball, int32_t &type, void *&datum) {
    datum = nullptr;
    double gap = 0.0;
    double beyond = 0.0;
    Distances(ConeCoordinates(ball), gap, beyond);
    double distance = std::fabs(gap);
    type = LateralContact;
    // Past the end the nearest point is on the rim, so the distance combines both offsets: gap 3
    // and beyond 4 give 5. The type is written even when the result is false.
    if (beyond > 0.0) {
        type = RimContact;
        distance = std::sqrt(gap * gap + beyond * beyond);
    }
    return ball.Radius() - distance + WallContactReach() > 0.0;
}

double CylinderWall::BallOverlap(Ball &ball, bool) {
    double gap = 0.0;
    double beyond = 0.0;
    Distances(ConeCoordinates(ball), gap, beyond);
    if (beyond > 0.0)
        return ball.Radius() - std::sqrt(gap * gap + beyond * beyond);
    return ball.Radius() - std::fabs(gap);
}

// Uses the same limits as Distances, so a type just set by ContactTest passes. A type that is
// neither lateral nor rim passes too, and is refused by the switch in ContactGeometry.
bool CylinderWall::ContactTypeValid(const Place &p, int32_t type) const {
    if (infinite)
        return type != RimContact;
    const double past =
        IsCone() ? std::fabs(p.along) - p.lineLength / 2.0 : std::fabs(p.local.z) - length / 2.0;
    return !((past > 0.0 && type == LateralContact) || (past <= 0.0 && type == RimContact));
}

void CylinderWall::ContactGeometry(Contact &contact, Vector3D &normal, double &overlap) {
    Ball &ball = static_cast<Ball &>(*contact.End1());
    const Place place = ConeCoordinates(ball);
    // A ball that has rolled from the surface to the rim, or back, still carries the old type.
    // ContactTest then stores the new one, and the switch below reads it again. If the ball is out
    // of reach, the forces are cleared and normal and overlap stay as the caller set them.
    if (!ContactTypeValid(place, contact.Rare().wallElementKind) &&
        !ContactTest(ball, contact.MakeRare().wallElementKind, contact.MakeRare().wallElement)) {
        contact.ClearForces();
        return;
    }
    switch (contact.Rare().wallElementKind) {
    case LateralContact:
        LateralGeometry(ball, place, normal, overlap);
        break;
    case RimContact:
        if (edgeCheck)
            RimGeometry(ball, place, normal, overlap);
        break;
    default:
        throw TVRExcept(UnknownContactTypeMessage.Text());
    }
}

void CylinderWall::LateralGeometry(const Ball &ball, const Place &p, Vector3D &n, double &overlap) const {
    const double r = ball.Radius();
    const double d = p.axisDistance;
    const Vector3D &q = p.local;
    if (IsCone()) {
        const double c = coneRotation[0];
        const double s = coneRotation[1];
        const double gap = meanRadius * c - p.across;
        const double m = std::fabs(gap);
        if (d != 0.0) {
            const double side = gap > 0.0 ? 1.0 : -1.0;
            overlap = r - m;
            n = side * Vector3D(c * q.x / d, c * q.y / d, s);
        } else {
            // On the axis the radial parts of the surface normals cancel and only their axial
            // parts, of size |s|, remain. The result keeps the sign of r - m, and the normal
            // points towards the narrower end.
            overlap = std::fabs(s) * (r - m) * ((r + m) * c / 2.0) * TwoPi;
            n = Vector3D(0, 0, radius1 > radius2 ? 1.0 : -1.0);
        }
        return;
    }
    // A ball centred on the axis is pushed equally all round: no force.
    if (d == 0.0) {
        overlap = -1.0;
        n = Vector3D();
        return;
    }
    // With mean radius 5, a ball of radius 0.5 at distance 4.7 overlaps by 0.2 and its normal
    // points outwards; at 5.3 the overlap is the same and the normal points inwards.
    overlap = r - std::fabs(meanRadius - d);
    const double side = meanRadius - d > 0.0 ? 1.0 : -1.0;
    n = side * Vector3D(q.x / d, q.y / d, 0.0);
}

void CylinderWall::RimGeometry(const Ball &ball, const Place &p, Vector3D &n, double &overlap) const {
    const Vector3D &q = p.local;
    // End 1 lies at negative local z and end 2 at positive. When an end's check is off, normal and
    // overlap are left untouched.
    if ((q.z < 0.0 && !edgeACheck) || (q.z >= 0.0 && !edgeBCheck))
        return;
    const double r = ball.Radius();
    const double d = p.axisDistance;
    const double f = std::fabs(q.z) - length / 2.0;
    if (IsCone()) {
        const double e = q.z > 0.0 ? radius2 : radius1;
        const double g = e - d;
        const double l = std::sqrt(g * g + f * f);
        if (d != 0.0) {
            const double gap = meanRadius * coneRotation[0] - p.across;
            const double past = std::fabs(p.along) - p.lineLength / 2.0;
            // A turn keeps lengths, so this distance in line coordinates equals l, the distance to
            // the rim in the plane through the axis.
            overlap = r - std::sqrt(gap * gap + past * past);
            n = Vector3D(g * q.x / (d * l), g * q.y / (d * l), (q.z > 0.0 ? -f : f) / l);
            return;
        }
        const double k = std::fabs(g) / l;
        // k is 0 when the end has radius 0: the rim is then a single point at distance f.
        // Otherwise the ball is equally far from the whole rim and only the axial push is left.
        overlap = k == 0.0 ? r - f : (std::fabs(f) / l) * (r - l) * (k * (l + r) / 2.0) * TwoPi;
        n = AxialNormal(q.z > 0.0);
        return;
    }
    if (d == 0.0) {
        // The rim is equally far all round, so its radial pushes cancel. The depth is multiplied
        // by the rim's circumference, and the normal runs along the axis.
        overlap = TwoPi * meanRadius * (r - std::sqrt(meanRadius * meanRadius + f * f));
        n = AxialNormal(q.z > 0.0);
        return;
    }
    const double gap = meanRadius - d;
    overlap = r - std::sqrt(gap * gap + f * f);
    // The centre is straight above or below the rim; the general case would divide by this gap.
    if (gap == 0.0) {
        n = AxialNormal(q.z - length / 2.0 > 0.0);
        return;
    }
    // Scales the triangle of gap and f by d / |gap|, so that q.x and q.y can be used directly.
    // Mean radius 5, d = 2 and f = 4 give h = 2.667 and l = 3.333: a radial part of 0.6 and an
    // axial part of 0.8.
    const double h = d * f / std::fabs(gap);
    const double l = std::sqrt(h * h + d * d);
    const double toward = gap > 0.0 ? l : -l;
    n = Vector3D(q.x / toward, q.y / toward, (q.z > 0.0 ? -h : h) / l);
}

void CylinderWall::AddRadialForce(const Vector3D &force, const Vector3D &normal) {
    if (IsCone())
        return;
    // A normal along the axis (a ball centred on it touching a rim) has no radial part.
    const double across = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    // Dividing by across makes the radial direction a unit vector: a normal (0.6, 0, 0.8) and a
    // force (10, 0, 0) add 10, not 6.
    if (across != 0.0)
        radialForce += (normal.x * force.x + normal.y * force.y) / across;
}

void CylinderWall::ClearForces() {
    Wall::ClearForces();
    // AddRadialForce only adds, so the sum has to start from zero together with the base class's
    // forces.
    radialForce = 0.0;
}

// The order of the fields is the file format, and Restore must read them in the same order.
void CylinderWall::Save(File &stream) {
    FiniteWall::Save(stream);
    WriteVector(stream, end1);
    WriteVector(stream, end2);
    stream.WriteF64(length);
    stream.WriteF64(meanRadius);
    stream.WriteF64(radius1);
    stream.WriteF64(radius2);
    for (double value : coneRotation)
        stream.WriteF64(value);
    stream.WriteU8(edgeACheck);
    stream.WriteU8(edgeBCheck);
    stream.WriteF64(radiusRate);
    stream.WriteF64(radialForce);
    stream.WriteU8(infinite);
}

void CylinderWall::Restore(File &stream) {
    FiniteWall::Restore(stream);
    end1 = ReadVector(stream);
    end2 = ReadVector(stream);
    length = stream.ReadF64();
    meanRadius = stream.ReadF64();
    radius1 = stream.ReadF64();
    radius2 = stream.ReadF64();
    // The turn comes from the file and is not derived again here.
    for (double &value : coneRotation)
        value = stream.ReadF64();
    edgeACheck = stream.ReadU8();
    edgeBCheck = stream.ReadU8();
    radiusRate = stream.ReadF64();
    // Older files lack these two fields. Reading them regardless would shift whatever follows in
    // the stream; skipped, they keep their present values.
    if (RadialForceSaved())
        radialForce = stream.ReadF64();
    if (InfiniteFlagSaved())
        infinite = stream.ReadU8();
}

void CylinderWall::Draw(WallDrawList &list) {
    if (!infinite)
        list.AddCylinder(origin, length, radius1, radius2, axialAngle, toModel, id);
}

void CylinderWall::AppendDrawRecord(std::vector<int32_t> &ids, std::vector<int32_t> &colours,
                                    std::vector<double> &records) const {
    if (!infinite)
        AppendWallRecord(ids, colours, records, id, color,
                         {end1.x, end1.y, end1.z, end2.x, end2.y, end2.z, radius1, radius2});
}
