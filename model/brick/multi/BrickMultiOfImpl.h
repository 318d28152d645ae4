/*
 * Moves a brick model between ranks as a long run of small typed messages that carry no names or
 * separators, so each receiving function must read what its sending twin wrote, in the same order
 * and number. MakeMultiProcessor drives it: JoinJob finds size and rank, the ranks agree on a
 * root, the root sends settings and model to one rank after another while the others read them,
 * and all finish in SetUpCells. Optional parts are announced by a count or a 0/1 flag, and the
 * received counts, indices and flags are tested before they are used.
 */
#pragma once

// The members of BrickMultiOf, for the one file of each program that instantiates them: in an MPI
// job the lowest rank that holds a captured brick sends every other rank the settings and the brick
// model; then every process sets up the cells it owns and the cycle runs the brick phases.

#include "kernel/commands/ObjectIds.h"
#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/maths/Vector2D.h"
#include "kernel/maths/Vector3D.h"
#include "kernel/system/MpiProcess.h"
#include "model/balls/BallList.h"
#include "model/brick/multi/BrickMultiOf.h"
#include "model/brick/multi/BrickTransport.h"
#include "model/brick/multi/BrickWire.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace brickmulti {

inline const ModelGeneralMessage Making(" Making multi-processor model ... ");
inline const ModelGeneralMessage SingleProcessor(" ... on single processor");
inline const ModelGeneralMessage ProcessorCount(" ... number of processors = ");
inline const ModelGeneralMessage RootText(" root = ");
inline const ModelGeneralMessage ThisText(" this = ");
inline const ModelErrorMessage NotEnough("Not enough processors to meet BUILD request");
inline const ModelErrorMessage NoAssembly("Cannot build bricks without existing periodic assembly");
inline const ModelErrorMessage OtherJobSize("Unable to agree on number of processors");

[[noreturn]] inline void Raise(const Message &text) { throw TVRExcept(text.Text()); }

// Turns a failed test of received data into the communications error; inside MakeMultiProcessor
// that is caught and ends the job.
inline void Check(bool sound) {
    if (!sound)
        RaiseCommunicationsError();
}

// A real or a vector of the dimension: one message of its components.
inline void Send(BrickWire &wire, double value) { wire.SendReal(value); }
inline void Send(BrickWire &wire, const Vector3D &value) { wire.SendVector(value); }
// Only x and y travel: the 0.0 fills Vector3D's third component, and the count of 2 keeps it out
// of the message.
inline void Send(BrickWire &wire, const Vector2D &value) {
    wire.SendVector(Vector3D(value.x, value.y, 0.0), 2);
}
inline void Receive(BrickWire &wire, double &value) { value = wire.ReceiveReal(); }
inline void Receive(BrickWire &wire, Vector3D &value) { value = wire.ReceiveVector(); }
// Has to ask for two components, because ReceiveVector raises when the message holds another
// number.
inline void Receive(BrickWire &wire, Vector2D &value) {
    const Vector3D received = wire.ReceiveVector(2);
    value = Vector2D(received.x, received.y);
}

// The length goes first, and an empty list sends no second message; ReceiveList skips its second
// receive on a count of 0 to stay in step.
inline void SendList(BrickWire &wire, const std::vector<int32_t> &list) {
    wire.SendInt(static_cast<int32_t>(list.size()));
    if (!list.empty())
        wire.SendInts(list.data(), static_cast<int32_t>(list.size()));
}

// A list of ball indices, each checked against the ball count.
inline std::vector<int32_t> ReceiveList(BrickWire &wire, int32_t balls) {
    const int32_t count = wire.ReceiveInt();
    // Tested before the vector is sized, so a bad count can neither turn into a huge allocation
    // nor be negative.
    Check(count >= 0 && count <= balls);
    std::vector<int32_t> list(static_cast<std::size_t>(count));
    if (count > 0)
        wire.ReceiveInts(list.data(), count);
    // Unlike a partner, a list entry may not be -1: with 10 balls only 0 to 9 pass.
    for (const int32_t index : list)
        Check(index >= 0 && index < balls);
    return list;
}

// Ball, partner, and an offset per axis.
template <class D> void SendPair(BrickWire &wire, const BrickPair &pair) {
    // The offsets stand last in axis order so that the loop bound can drop dz: five messages in
    // space, four in the plane.
    const int32_t values[5] = {pair.ball, pair.partner, pair.dx, pair.dy, pair.dz};
    for (int n = 0; n < 2 + D::Axes; ++n)
        wire.SendInt(values[n]);
}

// In the plane dz is not received and keeps the value BrickPair starts with, which goes through
// the same range test as the others.
template <class D> BrickPair ReceivePair(BrickWire &wire, int32_t balls) {
    BrickPair pair;
    int32_t *const values[5] = {&pair.ball, &pair.partner, &pair.dx, &pair.dy, &pair.dz};
    for (int n = 0; n < 2 + D::Axes; ++n)
        *values[n] = wire.ReceiveInt();
    // The ball must exist, while a partner of -1 is allowed and means that the pair has none.
    Check(pair.ball >= 0 && pair.ball < balls && pair.partner >= -1 && pair.partner < balls);
    for (const int32_t d : {pair.dx, pair.dy, pair.dz})
        Check(d >= -1 && d <= 1);
    return pair;
}

// The order of the fields is the format: a field added or moved here needs the same change in
// ReceiveBall.
template <class D> void SendBall(BrickWire &wire, const BrickBallOf<D> &ball) {
    wire.SendReal(ball.radius);
    Send(wire, ball.position);
    for (const double value : {ball.mass, ball.density, ball.ks, ball.kn, ball.friction, ball.damping})
        wire.SendReal(value);
    wire.SendInt(ball.flags);
    wire.SendInt(ball.partner);
    SendList(wire, ball.siblings);
    SendList(wire, ball.images);
    Send(wire, ball.force);
    for (const double weight : ball.weights)
        wire.SendReal(weight);
}

// The limit is the total number of balls in the transfer, not those read so far, so a ball may
// refer to one that arrives later.
template <class D> BrickBallOf<D> ReceiveBall(BrickWire &wire, int32_t balls) {
    BrickBallOf<D> ball;
    ball.radius = wire.ReceiveReal();
    Receive(wire, ball.position);
    for (double *value : {&ball.mass, &ball.density, &ball.ks, &ball.kn, &ball.friction, &ball.damping})
        *value = wire.ReceiveReal();
    ball.flags = wire.ReceiveInt();
    ball.partner = wire.ReceiveInt();
    Check(ball.partner >= -1 && ball.partner < balls);
    ball.siblings = ReceiveList(wire, balls);
    ball.images = ReceiveList(wire, balls);
    Receive(wire, ball.force);
    for (double &weight : ball.weights)
        weight = wire.ReceiveReal();
    return ball;
}

// The shear force is a vector in space and one value in the plane; space's bond ends with its shear
// force and moment as vectors.
template <class D> void SendContact(BrickWire &wire, const BrickContactOf<D> &contact) {
    for (const int32_t value : {contact.end1, contact.end2, contact.kind})
        wire.SendInt(value);
    for (const double value : {contact.normalForce, contact.ks, contact.kn, contact.friction,
                               contact.bondNormalStrength, contact.bondShearStrength})
        wire.SendReal(value);
    Send(wire, contact.shearForce);
    for (const double value : contact.stiffness)
        wire.SendReal(value);
    // The flag precedes the bond's values because it tells the receiver whether more messages
    // follow; a contact without a bond ends here.
    wire.SendInt(contact.hasParallelBond);
    if (contact.hasParallelBond == 0)
        return;
    for (const double value : contact.parallelBond)
        wire.SendReal(value);
    // Decided at compile time by whether the contact type has a bondMoment member. ReceiveContact
    // makes the same test, so both ends agree without a message about it.
    if constexpr (requires { contact.bondMoment; }) {
        Send(wire, contact.bondShearForce);
        Send(wire, contact.bondMoment);
    }
}

template <class D> BrickContactOf<D> ReceiveContact(BrickWire &wire, int32_t balls) {
    BrickContactOf<D> contact;
    for (int32_t *value : {&contact.end1, &contact.end2, &contact.kind})
        *value = wire.ReceiveInt();
    // Either end may be -1, but a ball index must lie below the ball count.
    Check(contact.end1 >= -1 && contact.end1 < balls && contact.end2 >= -1 && contact.end2 < balls);
    Check(contact.kind >= 0 && contact.kind <= 2);
    for (double *value : {&contact.normalForce, &contact.ks, &contact.kn, &contact.friction,
                          &contact.bondNormalStrength, &contact.bondShearStrength})
        *value = wire.ReceiveReal();
    Receive(wire, contact.shearForce);
    for (double &value : contact.stiffness)
        value = wire.ReceiveReal();
    contact.hasParallelBond = wire.ReceiveInt();
    // Restricted to exactly 0 or 1 since it decides how many messages are read next; a wrong value
    // would shift everything after it.
    Check(contact.hasParallelBond == 0 || contact.hasParallelBond == 1);
    if (contact.hasParallelBond == 0)
        return contact;
    for (double &value : contact.parallelBond)
        value = wire.ReceiveReal();
    if constexpr (requires { contact.bondMoment; }) {
        Receive(wire, contact.bondShearForce);
        Receive(wire, contact.bondMoment);
    }
    return contact;
}

} // namespace brickmulti

template <class D> void BrickMultiOf<D>::RaiseOtherJobSize() { brickmulti::Raise(brickmulti::OtherJobSize); }

// An active MPI job with no transport installed is treated like a single process, so callers need
// a transport only when processorCount is 2 or more.
template <class D> BrickTransport *BrickMultiOf<D>::JoinJob() {
    BrickTransport *transport = MpiState().active ? BrickTransport::Current() : nullptr;
    this->processorCount = transport != nullptr ? transport->Size() : 1;
    this->ownRank = transport != nullptr ? MpiState().rank : 0;
    return transport;
}

// Looks at the whole matrix, not just the own cells. Ranks count from 0: in a job of 4, a cell may
// name 0 to 3, and 4 fails.
template <class D> bool BrickMultiOf<D>::ProcessorsSuffice() const {
    for (const BrickCell &cell : this->cells)
        if (cell.processor < 0 || cell.processor > this->processorCount - 1)
            return false;
    return true;
}

// With 10 image pairs and 14 master pairs the answer is 14 in space and 16 in the plane.
template <class D> int32_t BrickMultiOf<D>::PairItemCapacity() const {
    return std::max(this->imagePairCount, this->masterPairCount) + (D::Axes == 2 ? 2 : 0);
}

template <class D> void BrickMultiOf<D>::MakeMultiProcessor(Console &console, const Vector &corner) {
    using namespace brickmulti;
    console << Making.Text() << '\n';
    // SendModel does not carry the corner: each rank keeps the one passed to its own call.
    this->origin = corner;
    BrickTransport *transport = JoinJob();
    // With one process there is nobody to agree with, so both refusals are decided locally and no
    // message is sent.
    if (this->processorCount < 2) {
        if (this->ballCount == 0)
            Raise(NoAssembly);
        this->root = this->ownRank;
        if (!ProcessorsSuffice())
            Raise(NotEnough);
        SetUpCells(console);
        return;
    }
    // Every rank learns who holds a brick and whether its processors exist before anything is sent:
    // the lowest holder is the root.
    const double holder = this->ballCount != 0 ? this->ownRank : double(INT_MAX);
    // A rank without balls offers INT_MAX, which a double holds exactly. If ranks 2 and 3 of four
    // hold bricks, the minimum is 2; if none does, it stays INT_MAX and every rank raises.
    const double lowest = transport->Minimum(holder);
    if (lowest == double(INT_MAX))
        Raise(NoAssembly);
    this->root = static_cast<int32_t>(lowest);
    // Only the root's value counts, as the other ranks may hold no cells to judge by. Every rank
    // must make this call, and all get the same answer, so they raise together or go on together.
    if (transport->Broadcast(this->root == this->ownRank && ProcessorsSuffice() ? 1 : 0, this->root) == 0)
        Raise(NotEnough);
    // Past the agreement every rank waits for the others: a failure on one ends the job.
    try {
        // The settings go before the model, and the receiving branch must keep that order.
        if (this->ownRank == this->root) {
            for (int32_t rank = 0; rank < this->processorCount; ++rank) {
                if (rank == this->root)
                    continue;
                BrickWire wire(*transport, rank);
                ModelState::Instance().Broadcast(wire);
                SendModel(wire);
            }
        } else {
            // No rank is named because receives take the next message with the tag from any rank;
            // during this exchange only the root sends.
            BrickWire wire(*transport);
            ModelState::Instance().Receive(wire);
            ReceiveModel(wire);
        }
        // Stays inside the try block: a set-up that fails on one rank must end the job too, since
        // the others would wait for it.
        SetUpCells(console);
    } catch (const TVRExcept &) {
        // Written first because Abort does not return.
        console.WriteErrorLine(LastErrorText());
        transport->Abort();
    }
}

template <class D> void BrickMultiOf<D>::SendModel(BrickWire &wire) const {
    using namespace brickmulti;
    // The counters are sent but the loops walk the containers, so each counter must equal its
    // container's size or the receiver loses its place. The ball count leads because later indices
    // are tested against it.
    wire.SendInt(this->ballCount);
    wire.SendInt(this->contactCount);
    for (const auto &ball : this->balls)
        SendBall<D>(wire, ball);
    for (const auto &contact : this->contacts)
        SendContact<D>(wire, contact);
    wire.SendInt(this->imagePairCount);
    wire.SendInt(this->masterPairCount);
    // Image pairs go before master pairs. A null list sends nothing, which fits the receiver only
    // if its count is 0.
    for (const auto *pairs : {this->imagePairs.get(), this->masterPairs.get()})
        if (pairs != nullptr)
            for (const BrickPair &pair : *pairs)
                SendPair<D>(wire, pair);
    wire.SendReal(this->captureTimestep);
    wire.SendReal(this->reservedReal);
    const int32_t sizes[3] = {this->nx, this->ny, this->nz};
    wire.SendInts(sizes, D::Axes);
    wire.SendInt(this->cellCount);
    for (const BrickCell &cell : this->cells) {
        wire.SendInt(cell.kind);
        wire.SendInt(cell.processor);
        // Just a flag, not a length: a table that is present must have D::BrickNeighbours entries,
        // the number the receiver reads.
        wire.SendInt(cell.neighbours.empty() ? 0 : 1);
        for (const int32_t neighbour : cell.neighbours)
            wire.SendInt(neighbour);
    }
    // Sent so that the receiver can compare it with the size it found itself in JoinJob.
    wire.SendInt(this->processorCount);
    wire.SendInt(this->root);
    wire.SendInts(this->periodicCounts, D::Axes);
    const double *lengths = this->periodicLengths;
    wire.SendVector(Vector3D(lengths[0], lengths[1], lengths[2]), D::Axes);
    Send(wire, this->reservedVector);
    // Again a flag without a length: the receiver expects BrickModelOf<D>::StiffnessEntries
    // entries whenever it is 1.
    wire.SendInt(this->stiffness.empty() ? 0 : 1);
    for (const StiffnessEntry &entry : this->stiffness) {
        wire.SendInt(entry.row);
        wire.SendInt(entry.column);
        wire.SendReal(entry.value);
    }
}

// Balls, contacts and pairs are gathered in locals and installed once all have arrived. From there
// on the earlier model is overwritten step by step, so a later failure relies on the caller ending
// the job.
template <class D> void BrickMultiOf<D>::ReceiveModel(BrickWire &wire) {
    using namespace brickmulti;
    const int32_t ballTotal = wire.ReceiveInt();
    const int32_t contactTotal = wire.ReceiveInt();
    Check(ballTotal >= 0 && contactTotal >= 0);
    std::vector<BrickBallOf<D>> newBalls;
    for (int32_t n = 0; n < ballTotal; ++n)
        newBalls.push_back(ReceiveBall<D>(wire, ballTotal));
    std::vector<BrickContactOf<D>> newContacts;
    for (int32_t n = 0; n < contactTotal; ++n)
        newContacts.push_back(ReceiveContact<D>(wire, ballTotal));
    const int32_t images = wire.ReceiveInt();
    const int32_t masters = wire.ReceiveInt();
    Check(images >= 0 && images <= ballTotal && masters >= 0 && masters <= ballTotal);
    auto newImages = std::make_shared<std::vector<BrickPair>>();
    auto newMasters = std::make_shared<std::vector<BrickPair>>();
    for (int32_t n = 0; n < images; ++n)
        newImages->push_back(ReceivePair<D>(wire, ballTotal));
    for (int32_t n = 0; n < masters; ++n)
        newMasters->push_back(ReceivePair<D>(wire, ballTotal));
    this->balls = std::move(newBalls);
    this->contacts = std::move(newContacts);
    this->ballCount = ballTotal;
    this->contactCount = contactTotal;
    // The lists are held by shared pointers because SetUpCells hands the same ones to each own
    // cell.
    this->imagePairs = newImages;
    this->masterPairs = newMasters;
    this->imagePairCount = images;
    this->masterPairCount = masters;
    // Not part of the messages, so what an earlier model left here is dropped.
    this->matrixContacts.reset();
    this->captureTimestep = wire.ReceiveReal();
    this->reservedReal = wire.ReceiveReal();
    // The plane's matrix is one cell deep.
    int32_t sizes[3] = {0, 0, 1};
    wire.ReceiveInts(sizes, D::Axes);
    const int32_t count = wire.ReceiveInt();
    // Multiplied in 64 bits: 2000 x 2000 x 2000 is 8,000,000,000, beyond int32_t. A matrix of 4 x
    // 3 x 2 must come with a count of 24.
    Check(sizes[0] > 0 && sizes[1] > 0 && sizes[2] > 0 && int64_t(sizes[0]) * sizes[1] * sizes[2] == count);
    std::vector<BrickCell> newCells(static_cast<std::size_t>(count));
    for (BrickCell &cell : newCells) {
        cell.kind = wire.ReceiveInt();
        cell.processor = wire.ReceiveInt();
        const int32_t table = wire.ReceiveInt();
        Check(BrickCell::IsKind(cell.kind) && (table == 0 || table == 1));
        if (table == 0)
            continue;
        cell.neighbours.resize(D::BrickNeighbours);
        for (int32_t &neighbour : cell.neighbours) {
            neighbour = wire.ReceiveInt();
            Check(neighbour >= -1 && neighbour < count);
        }
    }
    // Has to come before the move below, while the earlier cells still exist to be passed to
    // RemoveCellBalls.
    for (BrickCell &cell : this->cells)
        this->RemoveCellBalls(cell);
    this->cells = std::move(newCells);
    this->nx = sizes[0];
    this->ny = sizes[1];
    this->nz = sizes[2];
    this->cellCount = count;
    this->ownCells.assign(static_cast<std::size_t>(count), 0);
    if (wire.ReceiveInt() != this->processorCount)
        RaiseOtherJobSize();
    this->root = wire.ReceiveInt();
    // ProcessorsSuffice reads this->cells, so this test must follow the installation of the new
    // cells.
    Check(this->root >= 0 && this->root < this->processorCount && ProcessorsSuffice());
    this->itemCapacity = 0;
    this->matrixActive = 0;
    // In the plane the third count stays 0, which CutPairsAtEdges would read as not periodic.
    int32_t periodic[3] = {0, 0, 0};
    wire.ReceiveInts(periodic, D::Axes);
    const Vector3D lengths = wire.ReceiveVector(D::Axes);
    for (int axis = 0; axis < 3; ++axis) {
        Check(periodic[axis] >= 0);
        this->periodicCounts[axis] = periodic[axis];
        this->periodicLengths[axis] = lengths.Component(axis);
    }
    Receive(wire, this->reservedVector);
    // Cleared before the flag is read, so a model without stiffness does not keep an earlier
    // table.
    this->stiffness.clear();
    const int32_t table = wire.ReceiveInt();
    Check(table == 0 || table == 1);
    if (table == 0)
        return;
    constexpr int32_t Dofs = BrickModelOf<D>::Dofs;
    this->stiffness.resize(BrickModelOf<D>::StiffnessEntries);
    for (StiffnessEntry &entry : this->stiffness) {
        entry.row = wire.ReceiveInt();
        entry.column = wire.ReceiveInt();
        entry.value = wire.ReceiveReal();
        Check(entry.row >= 0 && entry.row < Dofs && entry.column >= 0 && entry.column < Dofs);
    }
}

// Works in two passes over the matrix: the first builds the contents of the own cells from the
// shared, uncut pair lists, the second cuts the pairs and fills the element tables.
// RefreshPartners comes last, when both are in place.
template <class D> void BrickMultiOf<D>::SetUpCells(Console &console) {
    using namespace brickmulti;
    // The balls of the ball cells take new ids: refused before anything changes when they cannot all.
    int64_t ballCells = 0;
    for (const BrickCell &cell : this->cells)
        ballCells += cell.kind == BrickCell::Balls && this->Owned(cell) ? 1 : 0;
    // Called only for its refusal; the id it answers is not used. Three own ball cells of 500
    // balls ask for 1500 ids, and the 64-bit product keeps large requests from wrapping.
    NextObjectId(D::BallList::Instance().highestId, ballCells * this->ballCount);
    if (this->processorCount < 2)
        console << SingleProcessor.Text() << '\n';
    else
        console << ProcessorCount.Text() << this->processorCount << RootText.Text() << this->root
                << ThisText.Text() << this->ownRank << '\n';
    // Set after the id test, so a refusal leaves this flag and the cells as they were.
    ModelState::Instance().brickOn = 1;
    this->matrixActive = 0;
    // Must precede the first pass, which sizes the item buffers with it.
    this->itemCapacity = PairItemCapacity();
    // A second "multi" starts again: the balls of the earlier set-up go first.
    for (BrickCell &cell : this->cells)
        this->RemoveCellBalls(cell);
    this->ForEachCellIjk([&](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        // Placed before the ownership test: cells of other ranks get an item buffer as well.
        cell.items.assign(static_cast<std::size_t>(this->itemCapacity), typename BrickCell::TransferRecord{});
        cell.itemCount = 0;
        if (!this->Owned(cell))
            return;
        // Shared with the model for now; CutPairsAtEdges replaces them with the cell's own copies.
        cell.imagePairs = this->imagePairs;
        cell.masterPairs = this->masterPairs;
        const int32_t c = this->CellIndex(i, j, k);
        if (cell.kind == BrickCell::Balls)
            this->MakeBallCell(c, this->origin);
        else if (cell.kind == BrickCell::Matrix)
            this->MakeMatrixCell(c, this->origin);
        else if (cell.kind == BrickCell::Element)
            this->MakeElementCell(c, this->origin);
    });
    this->ForEachCellIjk([&](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        if (!this->Owned(cell))
            return;
        CutPairsAtEdges(i, j, k, cell);
        if (cell.kind == BrickCell::Element)
            MakeNeighbourTable(i, j, k, cell);
    });
    this->RefreshPartners();
}

// With nx = 3, a pair with dx = 1 leaves the matrix from i = 2 but not from i = 1. If x is not
// periodic, its partner becomes -1 in the cell at i = 2 only.
template <class D> void BrickMultiOf<D>::CutPairsAtEdges(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    const int32_t at[3] = {i, j, k};
    const int32_t sizes[3] = {this->nx, this->ny, this->nz};
    // Each list is copied before it is changed: the original is shared with the model and the
    // other own cells, and a partner cut there would be lost to inner cells too.
    for (auto *pairs : {&cell.masterPairs, &cell.imagePairs}) {
        if (!*pairs)
            continue;
        *pairs = std::make_shared<std::vector<BrickPair>>(**pairs);
        for (BrickPair &pair : **pairs) {
            const int32_t offsets[3] = {pair.dx, pair.dy, pair.dz};
            for (int axis = 0; axis < D::Axes; ++axis) {
                // Along an axis of size 1 the cell lies on both edges, so offsets of -1 and 1 both
                // leave.
                const bool leaves = (offsets[axis] == -1 && at[axis] == 0) ||
                                    (offsets[axis] == 1 && at[axis] == sizes[axis] - 1);
                // Leaving along a periodic axis does not end the search: the pair can still be cut
                // by a later axis that is not periodic.
                if (leaves && this->periodicCounts[axis] == 0) {
                    pair.partner = -1;
                    break;
                }
            }
        }
    }
}

// An entry's position stands for its direction, so missing neighbours are stored as -1 rather than
// left out. The table has 26 entries in space and 8 in the plane; the neighbour at dx = 1, dy = dz
// = 0 is entry 13 in space and entry 4 in the plane, counted from 0.
template <class D>
void BrickMultiOf<D>::MakeNeighbourTable(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    // The plane has no layers above or below.
    constexpr int32_t depth = D::Axes == 3 ? 1 : 0;
    // A table may already be there from ReceiveModel or an earlier set-up, and appending to it
    // would shift the positions.
    cell.neighbours.clear();
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dz = -depth; dz <= depth; ++dz)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0 && dz == 0)
                    continue;
                int32_t neighbour = -1;
                // Tested before CellIndex, whose result is used directly as an index into the
                // cells.
                if (!this->OutOfBounds(i + dx, j + dy, k + dz)) {
                    const int32_t c = this->CellIndex(i + dx, j + dy, k + dz);
                    if (this->cells[static_cast<std::size_t>(c)].kind == BrickCell::Element)
                        neighbour = c;
                }
                cell.neighbours.push_back(neighbour);
            }
}
