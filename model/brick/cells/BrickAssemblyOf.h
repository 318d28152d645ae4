#pragma once

// "build assembly" written over the dimension; each program's BrickAssembly.cpp instantiates it and
// puts a captured contact's state on a new contact (InstallContact).

#include "durv/runtime/DurvRunTime.h"
#include "kernel/commands/ObjectIds.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "model/brick/cells/BrickCellsOfImpl.h"
#include "model/cycle/CycleServices.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <vector>

namespace brickassembly {

inline const ModelGeneralMessage CreatingReplicas(" Creating multiple replicas of brick ...");
inline const ModelGeneralMessage InstallingForces(" Installing forces at contacts in new assembly ...");

// The periodic flags a ball of an hsmatrix cell is made with.
constexpr int32_t HsMatrixMark = 4096;
constexpr int BallCreatedInAssembly = 15;

} // namespace brickassembly

template <class D> void BrickCellsOf<D>::MakeAssembly(Console &console, const Vector &corner) {
    using namespace brickassembly;
    // Every ball made takes the next id: the command is refused before the first when they cannot all.
    int64_t ballTotal = 0;
    ForEachCellIjk([&](int32_t i, int32_t j, int32_t k, const BrickCell &cell) {
        const int32_t at[3] = {i, j, k};
        if ((cell.kind & (BrickCell::Balls | BrickCell::HsMatrix)) != 0)
            for (int32_t t = 0; t < this->ballCount; ++t)
                ballTotal += LeavesOut(this->balls[static_cast<std::size_t>(t)], at) ? 0 : 1;
    });
    NextObjectId(D::BallList::Instance().highestId, ballTotal);
    console << CreatingReplicas.Text() << '\n';
    console.flush();
    const Vector size = brickcells::BrickSize<D>();
    const int32_t counts[3] = {this->nx, this->ny, this->nz};
    Vector extent;
    for (int axis = 0; axis < D::Axes; ++axis)
        extent.Component(axis) = counts[axis] * size.Component(axis);
    CellSpaceOf<D>::Instance().RemapAllWithin(corner, corner + extent);
    // The balls made from each record, in the order made: the records' creation links.
    std::vector<std::vector<Ball *>> made(static_cast<std::size_t>(this->ballCount));
    int32_t replica = 0;
    ForEachCellIjk([&](int32_t i, int32_t j, int32_t k, const BrickCell &cell) {
        Durv::DurvcallSlot(0).SetInt(replica++);
        RunCallbackPoint(BallCreatedInAssembly);
        if ((cell.kind & (BrickCell::Balls | BrickCell::HsMatrix)) == 0)
            return;
        const int32_t at[3] = {i, j, k};
        const int32_t c = this->CellIndex(i, j, k);
        for (int32_t t = 0; t < this->ballCount; ++t) {
            const BrickBall &record = this->balls[static_cast<std::size_t>(t)];
            if (LeavesOut(record, at))
                continue;
            Ball *ball = new Ball(BallPosition(t, c, corner), record.radius,
                                  static_cast<uint32_t>(NextObjectId(D::BallList::Instance().highestId)), 0,
                                  cell.kind == BrickCell::HsMatrix ? HsMatrixMark : 0, 0.0);
            TakeRecordMaterial(*ball, record);
            ball->imageInfo = t;
            made[static_cast<std::size_t>(t)].push_back(ball);
            if (OnOuterFace(record, at))
                ball->SetAllFixities(1);
        }
    });
    console << InstallingForces.Text() << '\n';
    const std::size_t contactTotal =
        std::min(this->contacts.size(), std::size_t(std::max(this->contactCount, 0)));
    for (int32_t t = 0; static_cast<std::size_t>(t) < contactTotal; ++t)
        InstallOnReplicas(t, made);
    for (Ball *ball = D::BallList::Instance().First(); ball != nullptr; ball = D::BallList::Next(ball))
        ball->marks = 0;
    NotifyBallsChanged();
}
