/*
 * Moves boundary data between cells twice a step, using the cells' item buffers as mailboxes: a
 * cell of another process collects what is to be sent to its owner, an own cell what is to be
 * unpacked here. VelocityPhase and ForcePhase run motion or forces first, then pack, exchange if
 * there are several processes, and unpack, which empties the buffers for the next phase. In an
 * exchange the ranks send data straight to the owners, while the root adds up the message counts,
 * tells each rank how many to expect and finally sends a done message. A rank leaves once its
 * counts agree.
 */
#pragma once

// The members of BrickCellsOf that couple the cells every step, for the one file of each program that
// instantiates them: the velocities of the balls and nodes on the brick's periodic boundary go to
// their images in the neighbouring cells, and the forces on the images back to their masters. Each
// phase packs transfer records into the item buffers of the target cells, carries those of other
// processes' cells to their owners (with the cells' shared records) and unpacks those of the own
// cells.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "model/brick/cells/BrickCellsOf.h"
#include "model/brick/multi/BrickTransport.h"
#include "model/brick/multi/BrickWire.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

namespace brickexchange {

inline const ModelErrorMessage Overflow("commBuf overflow");
inline const ModelErrorMessage TooManyProcessors("buffer too small for number of processors");
inline const ModelGeneralMessage RootVelocityCode(" root VEL code = ");
inline const ModelGeneralMessage SlaveVelocityCode(" slave VEL code = ");
inline const ModelGeneralMessage RootForceCode(" root FORCE code = ");
inline const ModelGeneralMessage SlaveForceCode(" slave FORCE code = ");

// Exchange refuses a larger job before it sends anything: 100 processes pass, 101 raise
// TooManyProcessors.
constexpr int32_t MaxProcessors = 100;

// The vectors of an item, each D::Axes reals from its slot's first: velocity (or force), displacement
// (or moment), position, spin.
constexpr int VelocitySlot = 0;
constexpr int DisplacementSlot = 1;
constexpr int PositionSlot = 2;
constexpr int SpinSlot = 3;
constexpr int ForceSlot = 0;
constexpr int MomentSlot = 1;

using NodePairs = std::vector<std::pair<int32_t, int32_t>>;

// The shared nodes an element cell sends each of its neighbours, as (node of the receiving element,
// node of this element), in the order they are appended. Space's 26 neighbours: dy slowest, then
// dz, then dx; the plane's 8: (i-1, j-1), (i, j-1), (i+1, j-1), (i-1, j), (i+1, j), (i-1, j+1),
// (i, j+1), (i+1, j+1).
template <class D> const NodePairs &SharedNodes(int32_t neighbour) {
    // The neighbour index is not checked; callers keep it below D::BrickNeighbours. The order of
    // the table has to match the order of a cell's neighbours list, since PackElementVelocities
    // uses one index for both.
    if constexpr (D::BrickNeighbours == 26) {
        // A shared face gives four pairs, an edge two, a corner one. Entry 4 is the neighbour at
        // dy = -1, dz = dx = 0: nodes 0, 1, 3 and 6 of the sender's face y = 0 meet nodes 2, 4, 5
        // and 7 of the receiver's face y = 1.
        static const NodePairs table[26] = {
            {{7, 0}},
            {{5, 0}, {7, 1}},
            {{5, 1}},
            {{4, 0}, {7, 3}},
            {{2, 0}, {4, 1}, {5, 3}, {7, 6}},
            {{2, 1}, {5, 6}},
            {{4, 3}},
            {{4, 6}, {2, 3}},
            {{2, 6}},
            {{6, 0}, {7, 2}},
            {{3, 0}, {6, 1}, {5, 2}, {7, 4}},
            {{3, 1}, {5, 4}},
            {{1, 0}, {4, 2}, {6, 3}, {7, 5}},
            {{0, 1}, {2, 4}, {3, 6}, {5, 7}},
            {{1, 3}, {4, 5}},
            {{0, 3}, {1, 6}, {2, 5}, {4, 7}},
            {{0, 6}, {2, 7}},
            {{6, 2}},
            {{3, 2}, {6, 4}},
            {{3, 4}},
            {{1, 2}, {6, 5}},
            {{0, 2}, {1, 4}, {3, 5}, {6, 7}},
            {{0, 4}, {3, 7}},
            {{1, 5}},
            {{0, 5}, {1, 7}},
            {{0, 7}},
        };
        return table[neighbour];
    } else {
        // Entry 1 is the cell below, (i, j-1): its upper corners 3 and 2 are the sender's lower
        // corners 0 and 1, hence {3, 0} and {2, 1}.
        static_assert(D::BrickNeighbours == 8);
        // Corners counter-clockwise from the lower left.
        static const NodePairs table[8] = {
            {{2, 0}},         {{3, 0}, {2, 1}}, {{3, 1}},         {{1, 0}, {2, 3}},
            {{0, 1}, {3, 2}}, {{1, 3}},         {{0, 3}, {1, 2}}, {{0, 2}},
        };
        return table[neighbour];
    }
}

// Slots are counted in vectors, not reals: slot 2 fills reals 4 and 5 in the plane, reals 6 to 8
// in space. GetVector must read with the same D.
template <class D> void PutVector(TransferRecordOf<D> &record, int slot, const typename D::Vector &v) {
    for (int axis = 0; axis < D::Axes; ++axis)
        record.reals[D::Axes * slot + axis] = v.Component(axis);
}

template <class D> typename D::Vector GetVector(const TransferRecordOf<D> &record, int slot) {
    typename D::Vector v;
    for (int axis = 0; axis < D::Axes; ++axis)
        v.Component(axis) = record.reals[D::Axes * slot + axis];
    return v;
}

// A spin or moment: a vector in space, one value about the plane's normal.
template <class D> void PutRotation(TransferRecordOf<D> &record, int slot, const typename D::Rotation &r) {
    // In the plane a rotation uses only the first real of its slot, so SpinSlot fills real 6 and
    // leaves real 7 alone. GetRotation mirrors this choice.
    if constexpr (std::is_same_v<typename D::Rotation, double>)
        record.reals[D::Axes * slot] = r;
    else
        PutVector<D>(record, slot, r);
}

template <class D> typename D::Rotation GetRotation(const TransferRecordOf<D> &record, int slot) {
    if constexpr (std::is_same_v<typename D::Rotation, double>)
        return record.reals[D::Axes * slot];
    else
        return GetVector<D>(record, slot);
}

// Component by component, as a division: n times the mean need not be the sum.
template <class D> typename D::Vector Mean(const typename D::Vector &sum, int32_t n) {
    typename D::Vector mean;
    for (int axis = 0; axis < D::Axes; ++axis)
        mean.Component(axis) = sum.Component(axis) / n;
    return mean;
}

// Views the bytes of record n as an array of fixed size, without a bounds check. The buffer must
// already hold n + 1 records, and the reference dies when the vector is resized.
template <int Bytes> uint8_t (&RecordAt(std::vector<uint8_t> &bytes, int32_t n))[Bytes] {
    return *reinterpret_cast<uint8_t(*)[Bytes]>(bytes.data() + static_cast<std::size_t>(n) * Bytes);
}

// Guards the indices that come out of transfer items before they are used on nodes or balls; valid
// ones run from 0 to size - 1, so an empty list rejects everything.
inline void CheckTarget(int32_t target, int32_t size) {
    if (target < 0 || target >= size)
        RaiseCommunicationsError();
}

[[noreturn]] inline void Raise(const Message &text) { throw TVRExcept(text.Text()); }

} // namespace brickexchange

template <class D> void BrickCellsOf<D>::ClearItemCounts() {
    for (BrickCell &cell : this->cells)
        cell.itemCount = 0;
}

// Packing has to follow the motion, so that images receive this step's velocities. Element nodes
// have only new velocities after MatrixMotion; their positions wait for UnpackVelocities, which
// first averages the velocities over the elements sharing a node. With one process the items
// already lie in their target cells and no exchange is needed.
template <class D> void BrickCellsOf<D>::VelocityPhase(double &sum, int32_t &count, Console &console) {
    D::BrickModel::BallsLawOfMotion(sum, count);
    if (this->matrixActive)
        MatrixMotion();
    PackVelocities();
    if (this->processorCount > 1)
        ExchangeVelocities(console);
    UnpackVelocities();
}

// MatrixForces sets each node's applied force afresh from its internal force, so it must run
// before UnpackForces adds the shares coming from the images. The sums then serve the next
// MatrixMotion.
template <class D> void BrickCellsOf<D>::ForcePhase(Console &console) {
    D::BrickModel::ForcePass();
    if (this->matrixActive)
        MatrixForces();
    PackForces();
    if (this->processorCount > 1)
        ExchangeForces(console);
    UnpackForces();
}

// Both limits must hold: itemCapacity, for which the receive buffer is sized, and the length of
// the cell's own array. An item beyond either raises an error instead of being dropped. The
// arriving data of TakeData passes through here too.
template <class D> void BrickCellsOf<D>::Append(BrickCell &cell, const TransferRecord &item) {
    if (cell.itemCount >= this->itemCapacity || static_cast<std::size_t>(cell.itemCount) >= cell.items.size())
        brickexchange::Raise(brickexchange::Overflow);
    cell.items[static_cast<std::size_t>(cell.itemCount)] = item;
    ++cell.itemCount;
}

// Sends two kinds of items: the velocities of shared corners to neighbouring elements, which
// average them, and interpolated motion to the image balls or nodes of ball and matrix cells,
// which take it over.
template <class D>
void BrickCellsOf<D>::PackElementVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    using namespace brickexchange;
    if (cell.nodes == nullptr || cell.nodeCount < D::BrickNodes)
        return;
    for (int32_t n = 0; n < D::BrickNeighbours && static_cast<std::size_t>(n) < cell.neighbours.size(); ++n) {
        BrickCell *neighbour = this->Cell(cell.neighbours[static_cast<std::size_t>(n)]);
        if (neighbour == nullptr)
            continue;
        // Each element adds its own velocity on the receiving side, so only the copies held by
        // other elements travel. A corner shared by four plane elements thus gets three items in
        // each of them.
        for (const auto &[receiving, own] : SharedNodes<D>(n)) {
            TransferRecord item;
            item.target = receiving;
            PutVector<D>(item, VelocitySlot, cell.nodes[own].velocity);
            Append(*neighbour, item);
        }
    }
    if (!cell.masterPairs)
        return;
    // The plane's element cells find their pairs' targets with the periodic wrap, as its other cells
    // do; space's do not.
    constexpr bool wrap = D::Axes == 2;
    const double dt = ModelState::Instance().timestep;
    // Here pair.ball is an index into the brick's ball list, whose weights place the ball among
    // the element's corners, and not an index into the cell's nodes.
    for (const BrickPair &pair : *cell.masterPairs) {
        if (pair.partner == -1 || pair.ball < 0 || pair.ball >= this->ballCount)
            continue;
        Vector unused;
        BrickCell *target = this->Cell(PairTarget(i, j, k, pair, wrap, unused));
        if (target == nullptr || (target->kind != BrickCell::Balls && target->kind != BrickCell::Matrix))
            continue;
        const BrickBall &ball = this->balls[static_cast<std::size_t>(pair.ball)];
        // Interpolates the motion at the ball from the corners: with four weights of 0.25 and
        // corner velocities 1, 1, 3 and 3 along an axis, the ball gets 2.
        Vector velocity, displacement;
        for (int32_t n = 0; n < D::BrickNodes; ++n) {
            velocity += ball.weights[n] * cell.nodes[n].velocity;
            displacement += ball.weights[n] * cell.nodes[n].displacement;
        }
        TransferRecord item;
        item.target = pair.partner;
        // The mark tells UnpackVelocities that PositionSlot holds an increment, here the way
        // travelled in this step, to be added to the image's position. That is why the shift from
        // PairTarget goes unused.
        item.integers[0] = 1;
        PutVector<D>(item, VelocitySlot, velocity);
        PutVector<D>(item, DisplacementSlot, displacement);
        PutVector<D>(item, PositionSlot, dt * velocity);
        Append(*target, item);
    }
}

// Sends the full state of a master ball or matrix node to its image. Unlike the element case the
// position is absolute, so it carries no mark and replaces the image's position.
template <class D>
void BrickCellsOf<D>::PackPairVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    using namespace brickexchange;
    if (!cell.masterPairs)
        return;
    for (const BrickPair &pair : *cell.masterPairs) {
        if (pair.partner == -1)
            continue;
        Vector shift;
        BrickCell *target = this->Cell(PairTarget(i, j, k, pair, true, shift));
        // UnpackVelocities reads every item of an element cell as a corner velocity to be
        // averaged, so a pair item must not land there.
        if (target == nullptr || target->kind == BrickCell::Element)
            continue;
        TransferRecord item;
        item.target = pair.partner;
        if (!cell.balls.empty()) {
            if (pair.ball < 0 || static_cast<std::size_t>(pair.ball) >= cell.balls.size())
                continue;
            const Ball *ball = cell.balls[static_cast<std::size_t>(pair.ball)];
            if (ball == nullptr)
                continue;
            PutVector<D>(item, VelocitySlot, ball->Velocity());
            PutVector<D>(item, DisplacementSlot, ball->Displacement());
            // The shift carries the master's position over to the image's side of the periodic
            // brick; without it the image would land on its master.
            PutVector<D>(item, PositionSlot, ball->Position() + shift);
            PutRotation<D>(item, SpinSlot, ball->Spin());
        } else if (cell.nodes != nullptr) {
            if (pair.ball < 0 || pair.ball >= cell.nodeCount)
                continue;
            const BrickNode &node = cell.nodes[pair.ball];
            PutVector<D>(item, VelocitySlot, node.velocity);
            PutVector<D>(item, DisplacementSlot, node.displacement);
            PutVector<D>(item, PositionSlot, node.position + shift);
        } else {
            continue;
        }
        Append(*target, item);
    }
}

// Only own cells pack, so that each transfer is made by one process. The target may belong to any
// process, and its buffer fills either way.
template <class D> void BrickCellsOf<D>::PackVelocities() {
    ForEachCellIjk([this](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        if (!this->Owned(cell) || cell.kind == BrickCell::Null)
            return;
        if (cell.kind == BrickCell::Element)
            PackElementVelocities(i, j, k, cell);
        else
            PackPairVelocities(i, j, k, cell);
    });
}

// Elements average what arrives, while balls and matrix nodes are overwritten by it; if two items
// name the same ball, the later one stands, apart from marked positions, which add up.
template <class D> void BrickCellsOf<D>::UnpackVelocities() {
    using namespace brickexchange;
    constexpr int32_t Corners = D::BrickNodes;
    const double dt = ModelState::Instance().timestep;
    for (BrickCell &cell : this->cells) {
        // Items in another process's cell have already been sent to its owner. Dropping them here
        // keeps them from going out again with the next phase.
        if (!this->Owned(cell) || cell.kind == BrickCell::Null) {
            cell.itemCount = 0;
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(cell.itemCount);
        if (cell.kind == BrickCell::Element && cell.nodes != nullptr) {
            Vector sums[Corners];
            int32_t counts[Corners] = {};
            for (std::size_t m = 0; m < n; ++m) {
                const TransferRecord &item = cell.items[m];
                CheckTarget(item.target, Corners);
                sums[item.target] += GetVector<D>(item, VelocitySlot);
                ++counts[item.target];
            }
            // Every element moves, whether or not a neighbour sent it anything.
            for (int32_t node = 0; node < Corners && node < cell.nodeCount; ++node) {
                BrickNode &at = cell.nodes[node];
                // The node's own velocity counts as one more sample: with an own value of 1 and
                // received values 2 and 3, the mean is (1 + 5) / (2 + 1) = 2. A node with no items
                // keeps its velocity.
                if (counts[node] >= 1)
                    at.velocity = Mean<D>(at.velocity + sums[node], counts[node] + 1);
                // This is the only place where element nodes move, as MatrixMotion leaves them
                // where they are. Using the mean keeps the copies of a shared corner together.
                at.displacement += dt * at.velocity;
                at.position += dt * at.velocity;
            }
        } else if (!cell.balls.empty()) {
            for (std::size_t m = 0; m < n; ++m) {
                const TransferRecord &item = cell.items[m];
                CheckTarget(item.target, static_cast<int32_t>(cell.balls.size()));
                Ball *ball = cell.balls[static_cast<std::size_t>(item.target)];
                if (ball == nullptr)
                    continue;
                const Vector position = GetVector<D>(item, PositionSlot);
                ball->Velocity() = GetVector<D>(item, VelocitySlot);
                ball->Displacement() = GetVector<D>(item, DisplacementSlot);
                // A marked item comes from an element and adds its increment; the others bring the
                // image's new position itself.
                ball->Position() = item.integers[0] == 1 ? ball->Position() + position : position;
                ball->Spin() = GetRotation<D>(item, SpinSlot);
            }
        } else if (cell.nodes != nullptr) {
            for (std::size_t m = 0; m < n; ++m) {
                const TransferRecord &item = cell.items[m];
                CheckTarget(item.target, cell.nodeCount);
                BrickNode &node = cell.nodes[item.target];
                const Vector position = GetVector<D>(item, PositionSlot);
                node.velocity = GetVector<D>(item, VelocitySlot);
                node.displacement = GetVector<D>(item, DisplacementSlot);
                node.position = item.integers[0] == 1 ? node.position + position : position;
            }
        }
        // Empties the mailbox, because PackForces appends to the same buffer later in the step.
        cell.itemCount = 0;
    }
}

// Runs the pairs the other way round from the velocities: the image is the sender and its master,
// found through imagePairs, the receiver. An element may be the target here, but never the sender.
template <class D> void BrickCellsOf<D>::PackForces() {
    using namespace brickexchange;
    ForEachCellIjk([this](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        if (!this->Owned(cell) || cell.kind == BrickCell::Null || cell.kind == BrickCell::Element ||
            !cell.imagePairs)
            return;
        for (const BrickPair &pair : *cell.imagePairs) {
            if (pair.partner == -1)
                continue;
            Vector unused;
            BrickCell *target = this->Cell(PairTarget(i, j, k, pair, true, unused));
            if (target == nullptr)
                continue;
            TransferRecord item;
            item.target = pair.partner;
            if (!cell.balls.empty()) {
                if (pair.ball < 0 || static_cast<std::size_t>(pair.ball) >= cell.balls.size())
                    continue;
                Ball *ball = cell.balls[static_cast<std::size_t>(pair.ball)];
                if (ball == nullptr)
                    continue;
                PutVector<D>(item, ForceSlot, ball->Force());
                PutRotation<D>(item, MomentSlot, ball->Moment());
                // The force moves to the master rather than being copied, so the image ball keeps
                // none of it. A matrix node keeps its applied force until the next MatrixMotion
                // resets it.
                ball->Force() = Vector();
                ball->Moment() = typename D::Rotation();
            } else if (cell.nodes != nullptr) {
                if (pair.ball < 0 || pair.ball >= cell.nodeCount)
                    continue;
                PutVector<D>(item, ForceSlot, cell.nodes[pair.ball].appliedForce);
            } else {
                continue;
            }
            Append(*target, item);
        }
    });
}

// Adds to what the master already has, so several images of one ball sum up. A moment reaches only
// real balls; elements and matrix nodes take the force alone.
template <class D> void BrickCellsOf<D>::UnpackForces() {
    using namespace brickexchange;
    for (BrickCell &cell : this->cells) {
        // Cells of other processes count as empty here, yet their itemCount is still reset below.
        const std::size_t n = this->Owned(cell) ? static_cast<std::size_t>(cell.itemCount) : 0;
        for (std::size_t m = 0; m < n; ++m) {
            const TransferRecord &item = cell.items[m];
            const Vector force = GetVector<D>(item, ForceSlot);
            if (cell.kind == BrickCell::Element && cell.nodes != nullptr) {
                // For an element the target names a ball of the brick, not a corner. Its force is
                // spread with the same weights that PackElementVelocities used for the velocity: a
                // force of 8 with four weights of 0.25 puts 2 on each corner.
                CheckTarget(item.target, this->ballCount);
                const BrickBall &ball = this->balls[static_cast<std::size_t>(item.target)];
                for (int32_t node = 0; node < D::BrickNodes && node < cell.nodeCount; ++node)
                    if (ball.weights[node] != 0.0)
                        cell.nodes[node].appliedForce += ball.weights[node] * force;
            } else if (!cell.balls.empty()) {
                CheckTarget(item.target, static_cast<int32_t>(cell.balls.size()));
                if (Ball *ball = cell.balls[static_cast<std::size_t>(item.target)]) {
                    ball->Force() += force;
                    ball->Moment() += GetRotation<D>(item, MomentSlot);
                }
            } else if (cell.nodes != nullptr) {
                CheckTarget(item.target, cell.nodeCount);
                cell.nodes[item.target].appliedForce += force;
            }
        }
        cell.itemCount = 0;
    }
}

template <class D> void BrickCellsOf<D>::ExchangeVelocities(Console &console) { Exchange(console, true); }

template <class D> void BrickCellsOf<D>::ExchangeForces(Console &console) { Exchange(console, false); }

// One exchange, as the ranks of the job run it at the same point of the step.
template <class D> struct BrickCellsOf<D>::ExchangeState {
    static constexpr int32_t Bytes = TransferRecord::Bytes;

    BrickCellsOf &model;
    Console &console;
    BrickTransport &transport;
    bool velocities;
    int32_t tag;
    int32_t dataCode;
    int32_t summaryCode;
    int32_t doneCode;
    // Messages to each rank: this rank's, then (at the root) all of them.
    std::vector<int32_t> counts = {};
    // Data messages taken so far, one per cell and not one per record.
    int32_t received = 0;
    int32_t summaries = 0;
    // Stays -1 until the root's summary arrives. Zero cannot mark that state, as a rank may
    // rightly expect no message at all.
    int32_t expected = -1;
    bool done = false;

    bool Root() const { return model.ownRank == model.root; }
    int32_t Ranks() const { return model.processorCount; }

    // The next message is written into the same sendBuf, so the transport has to be finished with
    // the bytes when Send returns.
    void Send(int32_t rank, int32_t records) {
        transport.Send(rank, tag, model.sendBuf.data(), records * Bytes);
    }

    // The record at position n of the send buffer, made large enough.
    uint8_t (&Out(int32_t n))[Bytes] {
        // Growing the buffer may move it, so a reference from an earlier call must not be used
        // after the next one. Records already written keep their contents.
        const std::size_t bytes = static_cast<std::size_t>(n + 1) * Bytes;
        if (model.sendBuf.size() < bytes)
            model.sendBuf.resize(bytes);
        return brickexchange::RecordAt<Bytes>(model.sendBuf, n);
    }

    // Must run before the summary and the data are sent: it lists the own cells and counts one
    // message per foreign cell with items. Three such cells of rank 2 holding 5, 1 and 40 items
    // give counts[2] = 3.
    void CountMessages() {
        counts.assign(static_cast<std::size_t>(Ranks()), 0);
        model.ownCells.clear();
        for (int32_t c = 0; c < model.cellCount; ++c) {
            const BrickCell &cell = model.cells[static_cast<std::size_t>(c)];
            if (model.Owned(cell))
                model.ownCells.push_back(c);
            else if (cell.itemCount > 0) {
                if (cell.processor < 0 || cell.processor >= Ranks())
                    RaiseCommunicationsError();
                ++counts[static_cast<std::size_t>(cell.processor)];
            }
        }
    }

    // Record p of a summary carries the count of messages for rank p.
    void SendSummary(int32_t rank, int32_t shared, const std::vector<int32_t> &cellsCarried,
                     const std::vector<int32_t> &messageCounts, int32_t length) {
        // Two lists share the records: cells sit in records 1 to shared, counts in records from 0
        // on. With 5 own cells and 3 ranks, a velocity summary to the root has 6 records, of which
        // 0 to 2 hold counts and 1 to 5 cells. The count is written last, over the one copied from
        // the cell's shared record.
        for (int32_t n = 0; n < length; ++n) {
            TransferRecord record;
            if (n >= 1 && n <= shared) {
                const int32_t c = cellsCarried[static_cast<std::size_t>(n - 1)];
                record = model.cells[static_cast<std::size_t>(c)].shared;
                record.cell = c;
            }
            if (n == 0) {
                record.code = summaryCode;
                record.target = shared;
            }
            if (n < static_cast<int32_t>(messageCounts.size()))
                record.count = messageCounts[static_cast<std::size_t>(n)];
            record.Write(Out(n));
        }
        Send(rank, length);
    }

    void SendData() {
        for (int32_t c = 0; c < model.cellCount; ++c) {
            BrickCell &cell = model.cells[static_cast<std::size_t>(c)];
            // Has to select the same cells as CountMessages. A cell sent but not counted, or
            // counted but not sent, would leave the receiver's total unable to match.
            if (model.Owned(cell) || cell.itemCount == 0)
                continue;
            for (int32_t n = 0; n < cell.itemCount; ++n) {
                TransferRecord record = cell.items[static_cast<std::size_t>(n)];
                // The first item doubles as the header: code, count and cell are set beside its
                // own target and reals. No extra record is needed, and TakeData unpacks record 0
                // like the others.
                if (n == 0) {
                    record.code = dataCode;
                    record.count = cell.itemCount;
                    record.cell = c;
                }
                record.Write(Out(n));
            }
            Send(cell.processor, cell.itemCount);
        }
    }

    void SendDone() {
        TransferRecord record;
        record.code = doneCode;
        record.Write(Out(0));
        for (int32_t rank = 0; rank < Ranks(); ++rank)
            if (rank != model.ownRank)
                Send(rank, 1);
    }

    // Returns a copy, so the record stays valid when the next Receive overwrites commBuf.
    TransferRecord Received(int32_t n) const {
        TransferRecord record;
        record.Read(brickexchange::RecordAt<Bytes>(model.commBuf, n));
        return record;
    }

    void TakeData(const TransferRecord &head, int32_t records) {
        BrickCell *cell = model.Cell(head.cell);
        // Checks the header before using it: the cell must exist and belong to this rank, and the
        // message must hold at least as many records as the header claims.
        if (cell == nullptr || !model.Owned(*cell) || head.count < 1 || head.count > records)
            RaiseCommunicationsError();
        ++received;
        for (int32_t n = 0; n < head.count; ++n)
            model.Append(*cell, Received(n));
    }

    // The shared records a summary carries, into the cells they name.
    void TakeShared(const TransferRecord &head, int32_t records) {
        // Shared records travel only with the velocities; a force summary carries none.
        if (!velocities)
            return;
        // Record 0 is the header, so a message of 6 records can name at most 5 cells.
        if (head.target < 0 || head.target > records - 1)
            RaiseCommunicationsError();
        for (int32_t n = 1; n <= head.target; ++n) {
            const TransferRecord shared = Received(n);
            BrickCell *cell = model.Cell(shared.cell);
            if (cell == nullptr)
                RaiseCommunicationsError();
            cell->shared = shared;
        }
    }

    // The root, once every summary is in: every rank's count of messages, with the shared records of
    // all cells.
    void ReplyToSummaries() {
        // By now TakeShared has stored the other ranks' shared records at the root, so the reply
        // can carry those of every cell. A velocity reply has cellCount + 1 records, a force reply
        // just one.
        std::vector<int32_t> all(static_cast<std::size_t>(model.cellCount));
        for (int32_t c = 0; c < model.cellCount; ++c)
            all[static_cast<std::size_t>(c)] = c;
        const int32_t shared = velocities ? model.cellCount : 0;
        for (int32_t rank = 0; rank < Ranks(); ++rank)
            if (rank != model.ownRank)
                SendSummary(rank, shared, all, {counts[static_cast<std::size_t>(rank)]}, shared + 1);
    }

    // True when the exchange has ended for this rank.
    bool Take(int32_t records) {
        // The first record decides how the message is treated. Data may arrive before or after a
        // summary, so neither branch relies on an order between ranks.
        const TransferRecord head = Received(0);
        if (Root()) {
            if (head.code == dataCode) {
                TakeData(head, records);
            } else if (head.code == summaryCode) {
                if (records < Ranks())
                    RaiseCommunicationsError();
                TakeShared(head, records);
                for (int32_t p = 0; p < Ranks(); ++p) {
                    const int32_t count = Received(p).count;
                    if (count < 0)
                        RaiseCommunicationsError();
                    // Adds to the root's own counts, so that counts[p] ends as the number of
                    // messages sent to rank p by the whole job. If the root sends rank 2 one
                    // message and rank 1 sends it two, rank 2 is told to expect 3.
                    counts[static_cast<std::size_t>(p)] += count;
                }
                if (++summaries == Ranks() - 1)
                    ReplyToSummaries();
            } else {
                Unknown(head.code);
            }
            // Tested after every message, since either the last summary or the last data message
            // can complete the set. Until all summaries are in, the count for the root is only
            // partial and a match means nothing.
            if (summaries == Ranks() - 1 && received == counts[static_cast<std::size_t>(model.ownRank)]) {
                SendDone();
                return true;
            }
            return false;
        }
        if (head.code == dataCode) {
            TakeData(head, records);
        } else if (head.code == summaryCode) {
            if (head.count < 0)
                RaiseCommunicationsError();
            expected = head.count;
            TakeShared(head, records);
        } else if (head.code == doneCode) {
            done = true;
        } else {
            Unknown(head.code);
        }
        // The three conditions can come true in any order. The done message alone is not enough,
        // because data from a third rank may still be on its way when it arrives.
        return expected >= 0 && received == expected && done;
    }

    [[noreturn]] void Unknown(int32_t code) {
        using namespace brickexchange;
        const Message &line = velocities ? (Root() ? RootVelocityCode : SlaveVelocityCode)
                                         : (Root() ? RootForceCode : SlaveForceCode);
        // Prints the code and flushes before raising, so the line is out before the error unwinds
        // the step.
        console << line.Text() << code << '\n';
        console.flush();
        RaiseCommunicationsError();
    }
};

// Collective: every rank has to call it in the same phase, or the others wait in Receive. A
// transport must be current, as its pointer is dereferenced unchecked.
template <class D> void BrickCellsOf<D>::Exchange(Console &console, bool velocities) {
    using namespace brickexchange;
    if (this->processorCount > MaxProcessors)
        Raise(TooManyProcessors);
    // Each phase has its own tag and its own data, summary and done codes, so a velocity message
    // cannot pass for a force message.
    ExchangeState exchange{*this,
                           console,
                           *BrickTransport::Current(),
                           velocities,
                           velocities ? 11 : 10,
                           velocities ? 0 : 1,
                           velocities ? 5 : 6,
                           velocities ? 4 : 3};
    // A non-root summary holds a record per rank, which may be more than the cells and items.
    const int32_t records = std::max({this->itemCapacity, this->cellCount + 1, this->processorCount});
    // Sized for the longest message of any kind: a full cell, the root's velocity reply or a
    // summary with a record per rank. Made at the first exchange and then reused.
    if (this->commBuf.empty())
        this->commBuf.assign(static_cast<std::size_t>(records) * TransferRecord::Bytes, 0);
    exchange.CountMessages();
    if (this->ownRank != this->root) {
        const int32_t own = static_cast<int32_t>(this->ownCells.size());
        const int32_t shared = velocities ? own : 0;
        exchange.SendSummary(this->root, shared, this->ownCells, exchange.counts,
                             std::max(shared + 1, this->processorCount));
    }
    // All ranks send their data before they first receive, so the transport must accept messages
    // whose receiver is still sending.
    exchange.SendData();
    // No limit on the receives: the counts make the loop finite.
    for (;;) {
        const int32_t bytes = exchange.transport.Receive(exchange.tag, this->commBuf.data(),
                                                         static_cast<int32_t>(this->commBuf.size()));
        // Take reads record 0 at once, so an empty message or one that ends inside a record is
        // rejected first.
        if (bytes < TransferRecord::Bytes || bytes % TransferRecord::Bytes != 0)
            RaiseCommunicationsError();
        if (exchange.Take(bytes / TransferRecord::Bytes))
            return;
    }
}
