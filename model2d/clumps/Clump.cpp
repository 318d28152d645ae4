#include "model2d/clumps/Clump.h"

#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "model/bodies/LiveObjects.h"
#include "model/module/ModelServices.h"
#include "model/module/SavedIndex.h"
#include "model/module/VectorFile.h"
#include "model/partition/PartitionClumpsOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/contacts/Contact.h"
#include "model2d/partition/BallImage.h"
#include "model2d/partition/PlanePartition.h"

#include <cstdint>

namespace model2d {

namespace {

Vector2D Divided(const Vector2D &v, double d) { return Vector2D(v.x / d, v.y / d); }

// The z component of a × b.
double Cross(const Vector2D &a, const Vector2D &b) { return a.x * b.y - a.y * b.x; }

} // namespace

Clump::Clump() { AddLiveObject(KindCode, this); }

Clump *Clump::Empty() { return new Clump(); }

Clump::Clump(int32_t clumpId) : Clump() {
    EnterClumpList<Dim2>(*this, clumpId);
    // Every process of a group makes the same clump: each learns the others' names of it.
    if (ParallelActive())
        processHandles = GatherInt(*this);
}

Clump::~Clump() {
    RemoveLiveObject(KindCode, this);
    PartitionClumpHandles().Release(partitionHandle);
    ReleaseClumpMembers<Dim2>(*this);
}

void Clump::Clear() {
    firstBall = nullptr;
    force = velocity = centre = Vector2D();
    forceScale = scaledMass = mass = damping = inertia = spin = 0.0;
    id = 0;
    updateInterval = 10;
    stepsSinceUpdate = 0;
    full = permanent = spinFixed = 0;
    velocityFixed[0] = velocityFixed[1] = 0;
}

void Clump::AddBall(Ball &ball) {
    if (ball.clump == this)
        return;
    if (ball.clump != nullptr)
        ball.clump->RemoveBall(ball);
    // In partition mode the clump's motion is the group's, balanced over the processes when a line
    // joins balls on all of them (JoinClumpOverProcesses): a ball that one process adds alone only
    // joins.
    if (Par::Active()) {
        LinkClumpMember<Dim2>(*this, ball);
        return;
    }
    if (firstBall == nullptr) {
        firstBall = &ball;
        ball.clump = this;
        ball.nextInClump = nullptr;
        mass = ball.mass;
        scaledMass = ball.scaledMass;
        centre = ball.position;
        velocity = ball.velocity;
        inertia = ball.scaledInertia;
        spin = ball.spin;
        return;
    }
    const bool balance = ball.mass != 0.0 && mass != 0.0;
    if (balance)
        ComputeMassProperties();
    const double m = mass;
    const double i = inertia;
    const Vector2D v = velocity;
    const Vector2D c = centre;
    const double w = spin;
    ball.nextInClump = firstBall;
    firstBall = &ball;
    ball.clump = this;
    HoldClumpMember(ball, 1);
    if (!balance)
        return;
    ComputeMassProperties();
    velocity = Divided(m * v + ball.mass * ball.velocity, mass);
    TakeAngularMomentum(ball.mass * Cross(ball.position - centre, ball.velocity - velocity) +
                        m * Cross(c - centre, v - velocity) + ball.scaledInertia * ball.spin + i * w);
}

bool Clump::RemoveBall(Ball &ball) { return RemoveClumpMember<Dim2>(*this, ball); }

void Clump::SetFix(int32_t axis, uint8_t value) {
    if (axis == 1 || axis == 2)
        velocityFixed[axis - 1] = value;
    else if (axis == 3)
        spinFixed = value;
}

bool Clump::ComputeMassProperties(bool overProcesses) {
    if (firstBall == nullptr && !overProcesses)
        return false;
    stepsSinceUpdate = 0;
    ClumpMemberSums<Dim2> sums = SumClumpMembers<Dim2>(*this);
    if (overProcesses) {
        SumDouble(sums.scaledMass, *this);
        SumDouble(sums.mass, *this);
        if (sums.scaledMass != 0.0)
            SumVector(sums.weighted, *this);
        else
            SumVectorCount(sums.positions, sums.count, *this);
    }
    scaledMass = sums.scaledMass;
    mass = sums.mass;
    centre = sums.scaledMass != 0.0 ? Divided(sums.weighted, sums.scaledMass)
             : sums.count != 0      ? Divided(sums.positions, sums.count)
                                    : Vector2D();
    inertia = 0.0;
    for (Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump) {
        if (!CountedHere(*ball))
            continue;
        const Vector2D d = ball->position - centre;
        inertia += ball->scaledMass * d.Dot(d) + ball->scaledInertia;
    }
    // The members elsewhere turn the clump too: with the local part alone each process would turn it
    // at a rate of its own.
    if (overProcesses)
        SumDouble(inertia, *this);
    if (!permanent)
        UpdateInternalContacts();
    return sums.mass == 0.0;
}

// Each contact between two members once, from the first of its disks met in the chain: its normal
// and point from the present centres.
void Clump::UpdateInternalContacts() {
    ForEachMemberContact<Dim2>(*this, [](Contact &c) {
        const Ball &first = static_cast<const Ball &>(*c.end1);
        const Ball &second = static_cast<const Ball &>(*c.end2);
        const Vector2D d = second.position - first.position;
        const double f = d.Length();
        if (f != 0.0) {
            c.normal = Divided(d, f);
            c.point = first.position + c.normal * (first.radius - (first.radius + second.radius - f) / 2.0);
        }
    });
}

bool Clump::Prepare() {
    const bool overProcesses = Par::Active();
    if (firstBall == nullptr && !overProcesses) {
        Clear();
        return false;
    }
    for (Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump)
        HoldClumpMember(*ball, 1);
    if (ComputeMassProperties(overProcesses))
        return true;
    AverageDamping(overProcesses);
    return false;
}

void Clump::AverageDamping(bool overProcesses) {
    int32_t n = 0;
    double sum = ClumpDampingSum<Dim2>(*this, n);
    // Every process moves the clump: each takes the mean over all the members.
    if (overProcesses) {
        Vector2D sums(sum, 0.0);
        SumVectorCount(sums, n, *this);
        sum = sums.x;
    }
    if (n != 0)
        damping = sum / n;
}

void Clump::Save(File &stream) {
    stream.WriteI32(firstBall != nullptr ? firstBall->Index() : 0);
    WriteVector(stream, force);
    stream.WriteF64(moment);
    WriteVector(stream, velocity);
    WriteVector(stream, centre);
    SaveClumpCounts(*this, stream);
    stream.WriteU8(velocityFixed[0]);
    stream.WriteU8(velocityFixed[1]);
    // A reserved word the clump does not use.
    stream.WriteI32(0);
    extras.Save(stream);
    stream.WriteF64(inertia);
    stream.WriteF64(spin);
    stream.WriteU8(spinFixed);
    stream.WriteF64(forceScale);
}

void Clump::Restore(File &stream) {
    const int32_t v = RestoredFileVersion();
    const int32_t b = RestoredFileBuild();
    // The member index waits until the whole record is read: a clump that a damaged file leaves half
    // read is destroyed, and must not release an index as if it were a disk.
    const int32_t first = stream.ReadI32();
    force = ReadVector2D(stream);
    moment = stream.ReadF64();
    velocity = ReadVector2D(stream);
    centre = ReadVector2D(stream);
    RestoreClumpCounts(*this, stream, b);
    velocityFixed[0] = stream.ReadU8();
    velocityFixed[1] = stream.ReadU8();
    stream.ReadI32();
    extras.Restore(stream);
    inertia = stream.ReadF64();
    spin = stream.ReadF64();
    spinFixed = stream.ReadU8();
    forceScale = ClumpForceScaleSaved(v, b) ? stream.ReadF64() : 0.0;
    firstBall = IndexAsPointer<Ball>(first);
}

void Clump::Relink() { RelinkClump<Dim2>(*this); }

} // namespace model2d
