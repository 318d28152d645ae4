/*
 * Models a wall that is a straight line in space, either between two ends or infinite along its
 * axis. Keywords set the ends or the centre and axis, and Validate builds the local frame, with z
 * along the line, that the contact methods need. PastEnd decides between the two contact types:
 * beside the line a ball is pushed straight away from it, beyond an end it is pushed away from the
 * end point. ContactTest picks the type, and ContactGeometry checks it again before giving normal
 * and overlap.
 */
#include "model/walls/axial/Line3dWall.h"

#include "kernel/commands/Command.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/contacts/Contact.h"
#include "model/module/VectorFile.h"
#include "model/walls/WallDrawList.h"
#include "model/walls/WallList.h"
#include "model/walls/WallTypeSupport.h"

#include <cmath>

namespace {

const ModelCommandKeyword KwEnd1("end1");
const ModelCommandKeyword KwEnd2("end2");
const ModelCommandKeyword KwNorm("norm");
const ModelCommandKeyword KwXc("xc");

// The values follow the order of words in ParseTypeKeywords, counted from 1.
enum TypeKeyword { End1Word = 1, End2Word, NormWord, XcWord };

double AxisDistance(const Vector3D &local) { return std::sqrt(local.x * local.x + local.y * local.y); }

} // namespace

Line3dWall::Line3dWall(uint32_t wallId, bool registration) : FiniteWall(wallId, registration) {}

Wall *Line3dWall::Create(uint32_t wallId) { return new Line3dWall(wallId, false); }

void Line3dWall::ParseTypeKeywords(Command &command, int &result) {
    static const Message *const words[] = {&KwEnd1, &KwEnd2, &KwNorm, &KwXc, nullptr};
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

void Line3dWall::ParseExtraKeywords(Command &command, int &result) {
    ParseEndChecks(command, result, edgeACheck, edgeBCheck, edgeCheck);
}

bool Line3dWall::Validate(String &message) {
    Wall::Validate(message);
    if (!PlaceOrCheckAxis(message, infinite, end1, end2, length))
        return false;
    ApplyEndChecks(edgeCheck, edgeACheck, edgeBCheck);
    // Built only after PlaceOrCheckAxis has accepted the axis; LocalPoint results make sense only
    // in this frame.
    BuildFrame(toLocal, toModel);
    return true;
}

void Line3dWall::AfterMove() {
    // The ends are recomputed from the moved wall, because Draw and Save use them directly.
    if (!infinite)
        EndsAlongAxis(length, end1, end2);
}

void Line3dWall::Extent(Vector3D &low, Vector3D &high) const {
    if (infinite)
        return;
    // Half the length plus a fifth, so the box holds the line in any direction: length 10 gives 6
    // each way. An infinite line leaves low and high unchanged.
    const double f = 0.6 * length;
    low = origin - Vector3D(f, f, f);
    high = origin + Vector3D(f, f, f);
}

// Only the position along the line is counted; the distance from it plays no part. CrossesCell
// therefore drops a cell only when its eight corners are beyond the ends, and an infinite line
// drops none.
void Line3dWall::ClassifyCorner(double, double, double z, int &, int &beyond) const {
    if (!infinite && std::fabs(z) > length / 2.0)
        ++beyond;
}

bool Line3dWall::CrossesCell(int, int beyond) const { return beyond < 8; }

double Line3dWall::PastEnd(const Vector3D &local) const {
    // Positive only beyond an end; the fixed -1 means an infinite line has no end contact.
    return infinite ? -1.0 : std::fabs(local.z) - length / 2.0;
}

bool Line3dWall::ContactTest(Ball &ball, int32_t &type, void *&datum) {
    datum = nullptr;
    const Vector3D q = LocalPoint(ball.Position());
    const double rho = AxisDistance(q);
    const double e = PastEnd(q);
    double distance = rho;
    type = LineContact;
    if (e > 0.0) {
        type = EndContact;
        distance = std::sqrt(rho * rho + e * e);
    }
    return ball.Radius() - distance + WallContactReach() > 0.0;
}

void Line3dWall::ContactGeometry(Contact &contact, Vector3D &n, double &overlap) {
    Ball &ball = static_cast<Ball &>(*contact.End1());
    const Vector3D q = LocalPoint(ball.Position());
    const double e = PastEnd(q);
    const int32_t type = contact.Rare().wallElementKind;
    // The stored type may be out of date once the ball has moved past an end or back. ContactTest
    // then stores the present type, which the switch reads, or the forces are cleared if the ball
    // is out of reach. An unknown type counts as valid here, so that the switch raises for it.
    const bool valid = !((type == LineContact && e > 0.0) || (type == EndContact && (e <= 0.0 || infinite)));
    if (!valid && !ContactTest(ball, contact.MakeRare().wallElementKind, contact.MakeRare().wallElement)) {
        contact.ClearForces();
        return;
    }
    const double r = ball.Radius();
    switch (contact.Rare().wallElementKind) {
    case LineContact: {
        const double rho = AxisDistance(q);
        if (rho == 0.0) {
            // A centre exactly on the line has no sideways direction, so a negative overlap and a
            // zero normal stand for no contact.
            overlap = -1.0;
            n = Vector3D();
            return;
        }
        overlap = r - rho;
        n = Vector3D(-q.x / rho, -q.y / rho, 0.0);
        return;
    }
    case EndContact: {
        // End 1 is at negative local z. With its check off, normal and overlap keep the caller's
        // values.
        if (!edgeCheck || (q.z < 0.0 && !edgeACheck) || (q.z >= 0.0 && !edgeBCheck))
            return;
        // With length 10 and the centre at (3, 0, 9), e is 4 and h is 5; a radius of 5.5 gives an
        // overlap of 0.5 and the normal (-0.6, 0, -0.8), towards the end.
        const double h = std::sqrt(q.x * q.x + q.y * q.y + e * e);
        overlap = r - h;
        if (q.x == 0.0 && q.y == 0.0)
            n = Vector3D(0, 0, q.z > 0.0 ? -1.0 : 1.0);
        else
            n = Vector3D(-q.x / h, -q.y / h, (q.z > 0.0 ? -e : e) / h);
        return;
    }
    default:
        throw TVRExcept(UnknownContactTypeMessage.Text());
    }
}

double Line3dWall::BallOverlap(Ball &ball, bool) {
    const Vector3D q = LocalPoint(ball.Position());
    const double e = PastEnd(q);
    // Same distances as in ContactTest, but without the extra reach, so a ball that is merely near
    // gives a negative value.
    if (e > 0.0)
        return ball.Radius() - std::sqrt(q.x * q.x + q.y * q.y + e * e);
    return ball.Radius() - AxisDistance(q);
}

void Line3dWall::Save(File &stream) {
    FiniteWall::Save(stream);
    WriteVector(stream, end1);
    WriteVector(stream, end2);
    stream.WriteF64(length);
    stream.WriteU8(edgeACheck);
    stream.WriteU8(edgeBCheck);
    stream.WriteU8(infinite);
}

// Reads in the order Save writes, with no test of the file's version.
void Line3dWall::Restore(File &stream) {
    FiniteWall::Restore(stream);
    end1 = ReadVector(stream);
    end2 = ReadVector(stream);
    length = stream.ReadF64();
    edgeACheck = stream.ReadU8();
    edgeBCheck = stream.ReadU8();
    infinite = stream.ReadU8();
}

void Line3dWall::Draw(WallDrawList &list) {
    if (!infinite)
        list.AddLine(Vec3f(float(end1.x), float(end1.y), float(end1.z)),
                     Vec3f(float(end2.x), float(end2.y), float(end2.z)));
}
