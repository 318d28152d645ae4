/*
 * Keeps the membership, mass properties and saved state of a rigid group of balls. The members
 * form a chain from firstBall through nextInClump, and ComputeMassProperties walks it to rebuild
 * mass, centre and inertia. AddBall calls it on both sides of a join, Prepare once before a run.
 * The same call turns the stored forces of the members' mutual contacts by the accumulated
 * rotation, then starts that rotation afresh. With overProcesses set, the local sums are completed
 * through Par. Save and Restore share one field order, and Relink must follow a restore before
 * firstBall is used as a ball.
 */
#include "model/clumps/Clump.h"

#include "kernel/file/File.h"
#include "kernel/process/ProcessComm.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/bodies/LiveObjects.h"
#include "model/clumps/ClumpList.h"
#include "model/clumps/InertiaTensor.h"
#include "model/contacts/Contact.h"
#include "model/contacts/bonds/ParallelBond.h"
#include "model/module/ModelServices.h"
#include "model/module/SavedIndex.h"
#include "model/module/VectorFile.h"
#include "model/partition/BallImage.h"
#include "model/partition/Par.h"

#include <algorithm>
#include <cstdint>

namespace {

Vector3D Divided(const Vector3D &v, double d) { return Vector3D(v.x / d, v.y / d, v.z / d); }

// The vector turned back by the rotation: component i is the sum over j of R_ji v_j.
Vector3D TurnedBack(const Vector3D rotation[3], const Vector3D &v) {
    // The rows are scaled by the components of v and added, which applies the transpose. With rows
    // (0,1,0), (-1,0,0), (0,0,1) the vector (1,0,0) becomes (0,1,0).
    return rotation[0] * v.x + rotation[1] * v.y + rotation[2] * v.z;
}

void NormaliseRows(Vector3D rotation[3]) {
    for (int i = 0; i < 3; ++i) {
        const double length = rotation[i].Length();
        if (length != 0.0)
            rotation[i] = Divided(rotation[i], length);
    }
}

// What the clump was before a ball joined, for the momentum balance.
struct Motion {
    Vector3D velocity;
    Vector3D centre;
    double mass;
    Vector3D angularMomentum;
};

} // namespace

// Both ways of making a clump delegate to this constructor, so the destructor's RemoveLiveObject
// has its matching entry for a restored clump as well.
Clump::Clump() { AddLiveObject(KindCode, this); }

Clump *Clump::Empty() { return new Clump(); }

Clump::Clump(int32_t clumpId) : Clump() {
    EnterClumpList<Dim3>(*this, clumpId);
    // Every process of a group makes the same clump: each learns the others' names of it.
    if (ParallelActive())
        processHandles = Par::GatherInt(*this);
}

Clump::~Clump() {
    RemoveLiveObject(KindCode, this);
    Par::ForgetClump(*this);
    ReleaseClumpMembers<Dim3>(*this);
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
        LinkClumpMember<Dim3>(*this, ball);
        return;
    }
    // A first member has nothing to be balanced against: the clump takes over its mass, motion and
    // inertia, with the same moment about each axis.
    if (firstBall == nullptr) {
        firstBall = &ball;
        ball.clump = this;
        ball.nextInClump = nullptr;
        mass = ball.Mass();
        scaledMass = ball.ScaledMass();
        centre = ball.Position();
        velocity = ball.Velocity();
        inertia[0] = inertia[1] = inertia[2] = ball.ScaledInertia();
        spin = ball.Spin();
        return;
    }
    const bool balance = ball.Mass() != 0.0 && mass != 0.0;
    Motion before{};
    // The properties are refreshed before the snapshot, because the members may have moved since
    // the last update and the angular momentum must belong to the present tensor and centre. If
    // either mass is 0 the ball is only linked, and the clump's motion stays as it was.
    if (balance) {
        ComputeMassProperties();
        before = {velocity, centre, mass, AngularMomentum()};
    }
    ball.nextInClump = firstBall;
    firstBall = &ball;
    ball.clump = this;
    HoldClumpMember(ball, 1);
    if (!balance)
        return;
    // Now that the ball is in the chain, mass, centre and inertia include it; the lines below mix
    // these new values with the snapshot.
    ComputeMassProperties();
    const double m = ball.Mass();
    // Linear momentum is kept: a clump of mass 3 moving at 2 along x that takes in a resting ball
    // of mass 1 goes on at 6 / 4 = 1.5.
    velocity = Divided(before.mass * before.velocity + m * ball.Velocity(), mass);
    // Angular momentum about the new centre: the two spin parts, plus each body's offset crossed
    // with its velocity relative to the joint motion. The new centre and velocity must therefore
    // be set before this.
    const Vector3D momentum =
        before.angularMomentum + ball.ScaledInertia() * ball.Spin() +
        before.mass * Vector3D::Cross(before.centre - centre, before.velocity - velocity) +
        m * Vector3D::Cross(ball.Position() - centre, ball.Velocity() - velocity);
    TakeAngularMomentum(momentum);
}

Vector3D Clump::AngularMomentum() const { return InertiaTimes(inertia, spin); }

void Clump::TakeAngularMomentum(const Vector3D &momentum) {
    const Solver3 solver = InertiaSolver(inertia);
    if (solver.Regular())
        spin = solver.Solve(momentum);
}

bool Clump::RemoveBall(Ball &ball) { return RemoveClumpMember<Dim3>(*this, ball); }

void Clump::SetFix(int32_t kind, uint8_t value) {
    // Kind 5, for example, sets spinFixed[1], the rotation about y; kinds outside 1 to 6 change
    // nothing.
    if (kind >= 1 && kind <= 3)
        velocityFixed[kind - 1] = value;
    else if (kind >= 4 && kind <= 6)
        spinFixed[kind - 4] = value;
}

bool Clump::FixedInTranslation() const {
    return velocityFixed[0] == 1 && velocityFixed[1] == 1 && velocityFixed[2] == 1;
}

bool Clump::ComputeMassProperties(bool overProcesses) {
    // In partition mode a process without members of its own still goes on, since the totals come
    // from the other processes' members.
    if (firstBall == nullptr && !overProcesses)
        return false;
    stepsSinceUpdate = 0;
    ClumpMemberSums<Dim3> sums = SumClumpMembers<Dim3>(*this);
    if (overProcesses) {
        Par::SumDouble(sums.scaledMass, *this);
        Par::SumDouble(sums.mass, *this);
        // The scaled mass is totalled before this test, so the choice rests on the whole clump and
        // not on the local part, which may be 0 on one process alone.
        if (sums.scaledMass != 0.0)
            Par::SumVector(sums.weighted, *this);
        else
            Par::SumVectorCount(sums.positions, sums.count, *this);
    }
    scaledMass = sums.scaledMass;
    mass = sums.mass;
    // The centre is weighted by scaled mass: 1 at x = 0 and 3 at x = 4 give 12 / 4 = 3. Without
    // scaled mass it is the plain mean of the positions.
    centre = scaledMass != 0.0 ? Divided(sums.weighted, scaledMass)
             : sums.count != 0 ? Divided(sums.positions, sums.count)
                               : Vector3D();
    std::fill(std::begin(inertia), std::end(inertia), 0.0);
    for (Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump) {
        if (!CountedHere(*ball))
            continue;
        const Vector3D d = ball->Position() - centre;
        const double bm = ball->ScaledMass();
        const double bi = ball->ScaledInertia();
        // Each ball adds its own inertia and its scaled mass times the squared distance from the
        // axis. For bm = 2, bi = 0.5 and d = (1,2,0) the moments grow by 8.5, 2.5 and 10.5, and
        // the xy product sum by 4.
        inertia[0] += bm * (d.y * d.y + d.z * d.z) + bi;
        inertia[1] += bm * (d.x * d.x + d.z * d.z) + bi;
        inertia[2] += bm * (d.x * d.x + d.y * d.y) + bi;
        inertia[3] += bm * d.x * d.y;
        inertia[4] += bm * d.y * d.z;
        inertia[5] += bm * d.x * d.z;
    }
    // The inertia of the members elsewhere too: with the local part alone each process would turn
    // the clump at a rate of its own.
    if (overProcesses) {
        Vector3D moments(inertia[0], inertia[1], inertia[2]);
        Vector3D products(inertia[3], inertia[4], inertia[5]);
        Par::SumVector(moments, *this);
        Par::SumVector(products, *this);
        const double completed[6] = {moments.x, moments.y, moments.z, products.x, products.y, products.z};
        std::copy(std::begin(completed), std::end(completed), std::begin(inertia));
    }
    // This must come before the rotation is set back to the identity below, or the contact forces
    // would miss the turn made since the last update.
    if (!permanent)
        RotateInternalContacts();
    rotation[0] = Vector3D(1, 0, 0);
    rotation[1] = Vector3D(0, 1, 0);
    rotation[2] = Vector3D(0, 0, 1);
    return sums.mass == 0.0;
}

// Each contact between two members once: its geometry from the members' present positions, its
// stored forces turned with the clump since the last update.
void Clump::RotateInternalContacts() {
    ForEachMemberContact<Dim3>(*this, [this](Contact &c) {
        const Ball &first = static_cast<const Ball &>(*c.End1());
        const Ball &second = static_cast<const Ball &>(*c.End2());
        const Vector3D d = second.Position() - first.Position();
        const double f = d.Length();
        // With coinciding centres there is no direction to take, so the normal and the point keep
        // their former values.
        if (f != 0.0) {
            c.Normal() = Divided(d, f);
            // The point lies midway through the overlap: radii 2 and 1 at distance 2.8 overlap by
            // 0.2, which puts it 2 - 0.1 = 1.9 from the first centre.
            c.Point() = first.Position() +
                        c.Normal() * (first.Radius() - (first.Radius() + second.Radius() - f) / 2.0);
        }
        // Unit rows keep the turn from stretching the forces. From the second contact on this
        // changes nothing, as the rows already have length 1.
        NormaliseRows(rotation);
        c.ShearForce() = TurnedBack(rotation, c.ShearForce());
        if (ParallelBond *bond = c.GetParallelBond()) {
            bond->shearForce = TurnedBack(rotation, bond->shearForce);
            bond->bendMoment = TurnedBack(rotation, bond->bendMoment);
        }
    });
}

bool Clump::Prepare() {
    const bool overProcesses = Par::Active();
    if (firstBall == nullptr && !overProcesses) {
        ResetValues();
        return false;
    }
    for (Ball *ball = firstBall; ball != nullptr; ball = ball->nextInClump)
        HoldClumpMember(*ball, 1);
    // A clump without mass is reported at once and its damping is left alone.
    if (ComputeMassProperties(overProcesses))
        return true;
    AverageDamping(overProcesses);
    return false;
}

void Clump::ResetValues() {
    firstBall = nullptr;
    force = moment = velocity = centre = spin = Vector3D();
    forceScale = scaledMass = mass = damping = 0.0;
    id = 0;
    updateInterval = 10;
    stepsSinceUpdate = 0;
    full = permanent = 0;
    reserved = 0;
    std::fill(std::begin(velocityFixed), std::end(velocityFixed), uint8_t(0));
    std::fill(std::begin(spinFixed), std::end(spinFixed), uint8_t(0));
    std::fill(std::begin(inertia), std::end(inertia), 0.0);
    rotation[0] = Vector3D(1, 0, 0);
    rotation[1] = Vector3D(0, 1, 0);
    rotation[2] = Vector3D(0, 0, 1);
}

void Clump::AverageDamping(bool overProcesses) {
    int32_t n = 0;
    double sum = ClumpDampingSum<Dim3>(*this, n);
    // Every process moves the clump: each takes the mean over all the members.
    if (overProcesses) {
        // The damping sum travels in the x component so that sum and member count are completed by
        // one call.
        Vector3D sums(sum, 0.0, 0.0);
        Par::SumVectorCount(sums, n, *this);
        sum = sums.x;
    }
    if (n != 0)
        damping = sum / n;
}

void Clump::Save(File &stream) {
    // Only the head of the chain is written, as a ball index with 0 for an empty clump. Any change
    // to the order or width of the fields below must be made in Restore too.
    stream.WriteI32(firstBall != nullptr ? firstBall->Index() : 0);
    for (const Vector3D *v : {&force, &moment, &velocity, &centre})
        WriteVector(stream, *v);
    SaveClumpCounts(*this, stream);
    for (uint8_t flag : velocityFixed)
        stream.WriteU8(flag);
    stream.WriteI32(reserved);
    extras.Save(stream);
    for (double value : inertia)
        stream.WriteF64(value);
    WriteVector(stream, spin);
    for (const Vector3D &row : rotation)
        WriteVector(stream, row);
    for (uint8_t flag : spinFixed)
        stream.WriteU8(flag);
    stream.WriteF64(forceScale);
}

void Clump::Restore(File &stream) {
    const int32_t v = RestoredFileVersion();
    const int32_t b = RestoredFileBuild();
    // The member index waits until the whole record is read: a clump that a damaged file leaves half
    // read is destroyed, and must not release an index as if it were a ball.
    const int32_t first = stream.ReadI32();
    for (Vector3D *field : {&force, &moment, &velocity, &centre})
        *field = ReadVector(stream);
    RestoreClumpCounts(*this, stream, b);
    for (uint8_t &flag : velocityFixed)
        flag = stream.ReadU8();
    reserved = stream.ReadI32();
    extras.Restore(stream);
    for (double &value : inertia)
        value = stream.ReadF64();
    spin = ReadVector(stream);
    for (Vector3D &row : rotation)
        row = ReadVector(stream);
    for (uint8_t &flag : spinFixed)
        flag = stream.ReadU8();
    // Where the file's version and build show no such value, nothing is read, so the stream stays
    // in step with the record.
    forceScale = ClumpForceScaleSaved(v, b) ? stream.ReadF64() : 0.0;
    // Until Relink has run this holds an index in the guise of a pointer and must not be followed.
    firstBall = IndexAsPointer<Ball>(first);
}

void Clump::Relink() { RelinkClump<Dim3>(*this); }
