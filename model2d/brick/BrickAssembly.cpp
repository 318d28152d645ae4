// "build assembly" in the plane: one replica of the brick in every ball and hsmatrix cell, side by
// side from a corner, as real disks; the images that the next cell's disks stand for are left out,
// the crossing disks of the outer edges fixed, and the captured contact state put back on the new
// contacts.

#include "durv/runtime/DurvRunTime.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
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
const ModelErrorMessage ChainError("Error number 1 in brick-building logic");

constexpr int32_t HsMatrixMark = 4096;
constexpr int BallCreatedInAssembly = 15;

using brickcapture::CrossBits;
using brickcapture::UpperBits;

bool IsImageRecord(const BrickModel::BrickBall &record) {
    return (record.flags & (CrossBits[0] | CrossBits[1])) != 0 &&
           (record.flags & brickcapture::SourceBit) == 0;
}

bool Filled(int32_t kind) {
    return kind == BrickModel::BrickCell::Balls || kind == BrickModel::BrickCell::HsMatrix;
}

// Whether cell (i, j) leaves out the image record: along a direction it crosses, inside the matrix,
// the neighbouring cell on its side is filled or the image has more than one other family member.
bool SkipsImage(BrickModel &model, const BrickModel::BrickBall &record, int32_t i, int32_t j) {
    for (int axis = 0; axis < 2; ++axis) {
        if ((record.flags & CrossBits[axis]) == 0)
            continue;
        const int32_t step = (record.flags & UpperBits[axis]) != 0 ? 1 : -1;
        const int32_t ni = axis == 0 ? i + step : i;
        const int32_t nj = axis == 1 ? j + step : j;
        if (model.OutOfBounds(ni, nj, 0))
            continue;
        if (Filled(model.Cell(model.CellIndex(ni, nj, 0))->kind) || record.siblings.size() > 1)
            return true;
    }
    return false;
}

// Whether the disk lies on an outer edge of the matrix on a side it crosses.
bool OnOuterEdge(const BrickModel::BrickBall &record, int32_t i, int32_t j, int32_t nx, int32_t ny) {
    const int32_t at[2] = {i, j};
    const int32_t counts[2] = {nx, ny};
    for (int axis = 0; axis < 2; ++axis) {
        if ((record.flags & CrossBits[axis]) == 0)
            continue;
        const bool upper = (record.flags & UpperBits[axis]) != 0;
        if ((at[axis] == 0 && !upper) || (at[axis] == counts[axis] - 1 && upper))
            return true;
    }
    return false;
}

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
            if (!Filled(kind))
                continue;
            const Vector2D shift = corner - low + Vector2D(i * size.x, j * size.y);
            for (int32_t t = 0; t < ballCount; ++t) {
                const BrickBall &record = balls[static_cast<std::size_t>(t)];
                if (IsImageRecord(record) && SkipsImage(*this, record, i, j))
                    continue;
                Ball *ball =
                    new Ball(record.position + shift, record.radius, BallList::Instance().highestId + 1, 0,
                             kind == BrickCell::HsMatrix ? HsMatrixMark : 0, 0.0);
                ball->density = record.density;
                ball->kn = record.kn;
                ball->ks = record.ks;
                ball->friction = record.friction;
                UpdateContactProperties(*ball);
                ball->imageInfo = t;
                ball->marks = c;
                made[static_cast<std::size_t>(t)].push_back(ball);
                if (OnOuterEdge(record, i, j, nx, ny))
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

// On each disk made from the record's end that is no image, latest first, the first contact with a
// disk made from the other end or one of its family.
void BrickModel::InstallOnReplicas(int32_t t, const std::vector<std::vector<Ball *>> &made) {
    const BrickContact &record = contacts[static_cast<std::size_t>(t)];
    if (record.end1 < 0 || record.end2 < 0 || record.end1 >= ballCount || record.end2 >= ballCount)
        return;
    const bool imageA = !balls[static_cast<std::size_t>(record.end1)].siblings.empty();
    const bool imageB = !balls[static_cast<std::size_t>(record.end2)].siblings.empty();
    if (imageA && imageB)
        return;
    const int32_t anchor = imageA ? record.end2 : record.end1;
    const int32_t other = imageA ? record.end1 : record.end2;
    std::vector<int32_t> partners{other};
    const std::vector<int32_t> &family = balls[static_cast<std::size_t>(other)].siblings;
    partners.insert(partners.end(), family.begin(), family.end());
    const auto index = [](const Body *body) {
        return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body)->imageInfo : -1;
    };
    const std::vector<Ball *> &replicas = made[static_cast<std::size_t>(anchor)];
    for (auto it = replicas.rbegin(); it != replicas.rend(); ++it) {
        Ball *ball = *it;
        for (Contact *c = ball->contacts; c != nullptr; c = c->NextAt(ball)) {
            if (c->end1 != ball && c->end2 != ball)
                throw TVRExcept(ChainError.Text());
            const int32_t far = index(c->OtherEnd(ball));
            if (std::find(partners.begin(), partners.end(), far) != partners.end()) {
                SetContact(t, *c);
                break;
            }
        }
    }
}

void BrickModel::SetContact(int32_t t, Contact &contact) {
    const BrickContact &record = contacts[static_cast<std::size_t>(t)];
    contact.normalForce = record.normalForce;
    contact.shearForce = record.shearForce;
    contact.ks = record.ks;
    contact.kn = record.kn;
    contact.friction = record.friction;
    const auto bondStrength = [&contact](double strength, bool normalPart) {
        const auto store = [&](double value) {
            if (value == 0.0 && contact.Rare().n_bond == 0.0 && contact.Rare().s_bond == 0.0)
                return;
            (normalPart ? contact.MakeRare().n_bond : contact.MakeRare().s_bond) = value;
        };
        store(strength);
        if (!contact.SetBond(strength))
            store(0.0);
    };
    bondStrength(record.bondNormalStrength, true);
    bondStrength(record.bondShearStrength, false);
    if (record.hasParallelBond == 0)
        return;
    double ParallelBond::*const fields[5] = {&ParallelBond::radiusMultiplier, &ParallelBond::kn,
                                             &ParallelBond::ks, &ParallelBond::normalStrength,
                                             &ParallelBond::shearStrength};
    for (int n = 0; n < 5; ++n)
        if (contact.SetParallelBond(record.parallelBond[n]))
            contact.GetParallelBond()->*fields[n] = record.parallelBond[n];
    if (ParallelBond *bond = contact.GetParallelBond()) {
        bond->normalStress = record.parallelBond[5];
        bond->shearStress = record.parallelBond[6];
        bond->normalForce = record.parallelBond[7];
        bond->shearForce = record.parallelBond[8];
        bond->moment = record.parallelBond[9];
    }
}

} // namespace model2d
