// "build assembly": one replica of the brick in every ball and hsmatrix cell, side by side from a
// corner, as real balls of the particle model; the images that the next cell's balls stand for are
// left out, the outer faces fixed, and the captured contact state put back on the new contacts.

#include "durv/runtime/DurvRunTime.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/contacts/Contact.h"
#include "model/contacts/ContactChain.h"
#include "model/contacts/ParallelBond.h"
#include "model/cycle/CycleServices.h"
#include "model/cycle/ModelState.h"
#include "model/space/CellSpace.h"

#include <algorithm>
#include <vector>

namespace {

const ModelGeneralMessage CreatingReplicas(" Creating multiple replicas of brick ...");
const ModelGeneralMessage InstallingForces(" Installing forces at contacts in new assembly ...");
const ModelErrorMessage ChainError("Error number 1 in brick-building logic");

constexpr int32_t MasterBit = 1;
constexpr int32_t FaceBits[3] = {2, 4, 8};
constexpr int32_t UpperBits[3] = {BrickBall::UpperX, BrickBall::UpperY, BrickBall::UpperZ};
constexpr int32_t HsMatrixMark = 4096;
constexpr int BallCreatedInAssembly = 15;

bool IsImageRecord(const BrickBall &record) { return record.flags != 0 && (record.flags & MasterBit) == 0; }

bool FixedInX(const Body *body) {
    return body != nullptr && body->Kind() == BallKind &&
           static_cast<const Ball *>(body)->velocityFixed[0] == 1;
}

// The brick index of a contact's end, -1 for an end that is no ball.
int32_t BrickIndexOf(const Body *body) {
    return body != nullptr && body->Kind() == BallKind ? static_cast<const Ball *>(body)->imageInfo : -1;
}

} // namespace

namespace {

// Whether cell (i, j, k) leaves out the image record: the neighbouring cell in one of its shift
// directions stands there (a ball or hsmatrix cell), or the image is an edge or corner image and
// that neighbour lies inside the matrix at all.
bool SkipsImage(BrickModel &model, const BrickBall &record, const int32_t (&at)[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        if ((record.flags & FaceBits[axis]) == 0)
            continue;
        int32_t next[3] = {at[0], at[1], at[2]};
        next[axis] += (record.flags & UpperBits[axis]) != 0 ? 1 : -1;
        if (model.OutOfBounds(next[0], next[1], next[2]))
            continue;
        const int32_t kind = model.Cell(model.CellIndex(next[0], next[1], next[2]))->kind;
        if ((kind & (BrickCell::Balls | BrickCell::HsMatrix)) != 0 || record.siblings.size() > 1)
            return true;
    }
    return false;
}

// Whether the ball lies on an outer face of the assembly along an axis of its record.
bool OnOuterFace(const BrickBall &record, const int32_t (&at)[3], const int32_t (&counts)[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        if ((record.flags & FaceBits[axis]) == 0)
            continue;
        const bool upper = (record.flags & UpperBits[axis]) != 0;
        if ((at[axis] == 0 && !upper) || (at[axis] == counts[axis] - 1 && upper))
            return true;
    }
    return false;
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
    const int32_t counts[3] = {nx, ny, nz};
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
                    if (IsImageRecord(record) && SkipsImage(*this, record, at))
                        continue;
                    BallList &list = BallList::Instance();
                    Ball *ball = new Ball(offset + record.position + shift, record.radius, list.highestId + 1,
                                          0, cell.kind == BrickCell::HsMatrix ? HsMatrixMark : 0, 0.0);
                    TakeRecordMaterial(*ball, record);
                    ball->imageInfo = t;
                    made[static_cast<std::size_t>(t)].push_back(ball);
                    if (record.flags != 0 && OnOuterFace(record, at, counts))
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

// The record's density and material, and the ball's contacts made at its creation take them.
void BrickModel::TakeRecordMaterial(Ball &ball, const BrickBall &record) {
    ball.density = record.density;
    ball.kn = record.kn;
    ball.ks = record.ks;
    ball.friction = record.friction;
    UpdateContactProperties(ball);
}

// Step 6 of the assembly for contact record t: on each ball made from the record's non-image end,
// the first contact with a ball made from the other end (or one of its siblings) that is not fixed
// at both ends.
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
    const BrickBall &otherRecord = balls[static_cast<std::size_t>(other)];
    if (!otherRecord.siblings.empty())
        partners.insert(partners.end(), otherRecord.siblings.begin(), otherRecord.siblings.end());
    // The latest ball first, as a record's chain of creation links runs.
    const std::vector<Ball *> &chain = made[static_cast<std::size_t>(anchor)];
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Ball *ball = *it;
        for (Contact *c = ball->contacts; c != nullptr; c = NextInChain(c, ball)) {
            if (c->End1() != ball && c->End2() != ball)
                throw TVRExcept(ChainError.Text());
            if (FixedInX(c->End1()) && FixedInX(c->End2()))
                continue;
            const int32_t first = BrickIndexOf(c->End1());
            const int32_t second = BrickIndexOf(c->End2());
            const auto joins = [&](int32_t a, int32_t b) {
                return a == anchor && std::find(partners.begin(), partners.end(), b) != partners.end();
            };
            if (joins(first, second) || joins(second, first)) {
                InstallContact(t, *c);
                break;
            }
        }
    }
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
        bond->maxNormalStress = record.parallelBond[5];
        bond->maxShearStress = record.parallelBond[6];
        bond->normalForce = record.parallelBond[7];
        bond->shearForce = record.bondShearForce;
        bond->twistMoment = record.parallelBond[8];
        bond->bendMoment = record.bondMoment;
    }
}
