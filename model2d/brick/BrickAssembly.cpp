// "build assembly" in the plane: one replica of the brick in every ball and hsmatrix cell, side by
// side from a corner, as real disks; the images that the next cell's disks stand for are left out,
// the crossing disks of the outer edges fixed, and the captured contact state put back on the new
// contacts.

#include "durv/runtime/DurvRunTime.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickCaptureOf.h"
#include "model/cycle/CycleServices.h"
#include "model2d/balls/Ball.h"
#include "model2d/balls/BallList.h"
#include "model2d/brick/BrickModel.h"
#include "model2d/contacts/Contact.h"
#include "model2d/contacts/ParallelBond.h"
#include "model2d/space/CellSpace.h"

#include <algorithm>
#include <vector>

namespace model2d {

namespace {

const ModelGeneralMessage CreatingReplicas(" Creating multiple replicas of brick ...");
const ModelGeneralMessage InstallingForces(" Installing forces at contacts in new assembly ...");

constexpr int32_t HsMatrixMark = 4096;
constexpr int BallCreatedInAssembly = 15;

} // namespace

void BrickModel::MakeAssembly(Console &console, const Vector2D &corner) {
    console << CreatingReplicas.Text() << '\n';
    console.flush();
    const ModelState &state = ModelState::Instance();
    const Vector2D low(state.periodicLow.x, state.periodicLow.y);
    const Vector2D size(state.periodicHigh.x - low.x, state.periodicHigh.y - low.y);
    cellCount = nx * ny;
    CellSpace::Instance().RemapAllWithin(corner, corner + Vector2D(nx * size.x, ny * size.y));
    // The disks made from each record, in the order made.
    std::vector<std::vector<Ball *>> made(static_cast<std::size_t>(ballCount));
    int32_t replica = 0;
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j) {
            Durv::DurvcallSlot(0).SetInt(replica++);
            RunCallbackPoint(BallCreatedInAssembly);
            const int32_t c = CellIndex(i, j, 0);
            const int32_t kind = Cell(c)->kind;
            if ((kind & (BrickCell::Balls | BrickCell::HsMatrix)) == 0)
                continue;
            const int32_t at[3] = {i, j, 0};
            const Vector2D shift = corner - low + Vector2D(i * size.x, j * size.y);
            for (int32_t t = 0; t < ballCount; ++t) {
                const BrickBall &record = balls[static_cast<std::size_t>(t)];
                if (LeavesOut(record, at))
                    continue;
                Ball *ball =
                    new Ball(record.position + shift, record.radius, BallList::Instance().highestId + 1, 0,
                             kind == BrickCell::HsMatrix ? HsMatrixMark : 0, 0.0);
                TakeRecordMaterial(*ball, record);
                ball->imageInfo = t;
                ball->marks = c;
                made[static_cast<std::size_t>(t)].push_back(ball);
                if (OnOuterFace(record, at))
                    ball->SetAllFixities(1);
            }
        }
    console << InstallingForces.Text() << '\n';
    for (int32_t t = 0; t < static_cast<int32_t>(contacts.size()); ++t)
        InstallOnReplicas(t, made);
    for (Ball *ball = BallList::Instance().First(); ball != nullptr; ball = BallList::Next(ball))
        ball->marks = 0;
    NotifyBallsChanged();
}

void BrickModel::InstallContact(int32_t t, Contact &contact) {
    const BrickContact &record = contacts[static_cast<std::size_t>(t)];
    contact.normalForce = record.normalForce;
    contact.shearForce = record.shearForce;
    contact.ks = record.ks;
    contact.kn = record.kn;
    contact.friction = record.friction;
    InstallBonds(contact, record);
    if (record.hasParallelBond == 0)
        return;
    if (ParallelBond *bond = contact.GetParallelBond()) {
        bond->normalStress = record.parallelBond[5];
        bond->shearStress = record.parallelBond[6];
        bond->normalForce = record.parallelBond[7];
        bond->shearForce = record.parallelBond[8];
        bond->moment = record.parallelBond[9];
    }
}

} // namespace model2d
