// "build assembly": one replica of the brick in every ball and hsmatrix cell, side by side from a
// corner, as real balls of the particle model; the images that the next cell's balls stand for are
// left out, the outer faces fixed, and the captured contact state put back on the new contacts.

#include "durv/runtime/DurvRunTime.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ParallelBond.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <vector>

namespace {

const ModelGeneralMessage CreatingReplicas(" Creating multiple replicas of brick ...");
const ModelGeneralMessage InstallingForces(" Installing forces at contacts in new assembly ...");

constexpr int32_t HsMatrixMark = 4096;
constexpr int BallCreatedInAssembly = 15;

// The brick index of a contact's end, -1 for an end that is no ball.
int32_t BrickIndexOf(const Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body)->imageInfo : -1;
}

} // namespace

void BrickModel::MakeAssembly(Console &console, const Vector3D &corner) {
    console << CreatingReplicas.Text() << '\n';
    const ModelState &state = ModelState::Instance();
    const Vector3D offset = corner - state.periodicLow;
    const Vector3D size = state.periodicHigh - state.periodicLow;
    CellSpace::Instance().RemapAllWithin(corner, corner + Vector3D(nx * size.x, ny * size.y, nz * size.z));
    // The balls made from each record, in the order made: the records' creation links.
    std::vector<std::vector<Ball *>> made(static_cast<std::size_t>(ballCount));
    int32_t replica = 0;
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t k = 0; k < nz; ++k) {
                Durv::DurvcallSlot(0).SetInt(replica++);
                RunCallbackPoint(BallCreatedInAssembly);
                const BrickCell &cell = *Cell(CellIndex(i, j, k));
                if ((cell.kind & (BrickCell::Balls | BrickCell::HsMatrix)) == 0)
                    continue;
                const int32_t at[3] = {i, j, k};
                const Vector3D shift(i * size.x, j * size.y, k * size.z);
                for (int32_t t = 0; t < ballCount; ++t) {
                    const BrickBall &record = balls[static_cast<std::size_t>(t)];
                    if (LeavesOut(record, at))
                        continue;
                    BallList &list = BallList::Instance();
                    Ball *ball = new Ball(offset + record.position + shift, record.radius, list.highestId + 1,
                                          0, cell.kind == BrickCell::HsMatrix ? HsMatrixMark : 0, 0.0);
                    TakeRecordMaterial(*ball, record);
                    ball->imageInfo = t;
                    made[static_cast<std::size_t>(t)].push_back(ball);
                    if (OnOuterFace(record, at))
                        ball->SetAllFixities(1);
                }
            }
    console << InstallingForces.Text() << '\n';
    for (int32_t t = 0; t < contactCount && static_cast<std::size_t>(t) < contacts.size(); ++t)
        InstallOnReplicas(t, made);
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        ball->marks = 0;
    NotifyBallsChanged();
}

void BrickModel::InstallContact(int32_t t, Contact &contact) {
    const BrickContact &record = contacts[static_cast<std::size_t>(t)];
    contact.NormalForce() = record.normalForce;
    const bool reversed =
        BrickIndexOf(contact.End1()) == record.end2 && BrickIndexOf(contact.End2()) == record.end1;
    contact.ShearForce() = reversed ? -1.0 * record.shearForce : record.shearForce;
    PropertySet properties = contact.Properties();
    properties.ks = record.ks;
    properties.kn = record.kn;
    properties.friction = record.friction;
    contact.SetProperties(properties);
    InstallBonds(contact, record);
    if (record.hasParallelBond == 0)
        return;
    if (ParallelBond *bond = contact.GetParallelBond()) {
        bond->maxNormalStress = record.parallelBond[5];
        bond->maxShearStress = record.parallelBond[6];
        bond->normalForce = record.parallelBond[7];
        bond->shearForce = record.bondShearForce;
        bond->twistMoment = record.parallelBond[8];
        bond->bendMoment = record.bondMoment;
    }
}
