// The per-step coupling of the brick model's cells: the velocities of the balls and nodes on the
// brick's periodic boundary go to their images in the neighbouring cells, and the forces on the
// images back to their masters. Each phase packs transfer records into the item buffers of the
// target cells, carries those of other processes' cells to their owners (with the cells' shared
// records) and unpacks those of the own cells.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "model/balls/Ball.h"
#include "model/balls/BallMotion.h"
#include "model/brick/BrickModel.h"
#include "model/brick/BrickTransport.h"
#include "model/brick/BrickWire.h"
#include "model/contacts/ContactModelUse.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const ModelErrorMessage Overflow("commBuf overflow");
const ModelErrorMessage TooManyProcessors("buffer too small for number of processors");
const ModelGeneralMessage RootVelocityCode(" root VEL code = ");
const ModelGeneralMessage SlaveVelocityCode(" slave VEL code = ");
const ModelGeneralMessage RootForceCode(" root FORCE code = ");
const ModelGeneralMessage SlaveForceCode(" slave FORCE code = ");

constexpr int32_t MaxProcessors = 100;
constexpr int32_t ElementNodes = 8;
constexpr int32_t Neighbours = 26;

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

// The shared nodes an element cell sends each of its 26 neighbours, as (node of the receiving
// element, node of this element), in the order they are appended.
const std::vector<std::pair<int32_t, int32_t>> &SharedNodes(int32_t neighbour) {
    // Entries n and 25 - n mirror each other: entry 0 sends own node 0 to the receiver's node 7,
    // and entry 25 sends own node 7 to node 0. An edit to one entry needs the matching edit in the
    // other. In all there are 56 pairs, seven for each own node, one for each other element
    // meeting at that corner.
    static const std::vector<std::pair<int32_t, int32_t>> table[Neighbours] = {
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
}

// Packing and unpacking agree on fixed slots. A velocity record holds velocity at 0, displacement
// at 3, position or position increment at 6 and spin at 9; a force record holds force at 0 and
// moment at 3.
void SetReals(TransferRecord &record, int first, const Vector3D &v) {
    record.reals[first] = v.x;
    record.reals[first + 1] = v.y;
    record.reals[first + 2] = v.z;
}

Vector3D Reals(const TransferRecord &record, int first) {
    return Vector3D(record.reals[first], record.reals[first + 1], record.reals[first + 2]);
}

// Views the bytes of record n, which start at n * Bytes, as the fixed-size array that Read and
// Write take. Nothing is bounds-checked here, so the buffer must already reach the end of that
// record.
uint8_t (&RecordAt(std::vector<uint8_t> &bytes, int32_t n))[TransferRecord::Bytes] {
    return *reinterpret_cast<uint8_t(*)[TransferRecord::Bytes]>(bytes.data() + n * TransferRecord::Bytes);
}

Vector3D Mean(const Vector3D &sum, int32_t n) { return Vector3D(sum.x / n, sum.y / n, sum.z / n); }

[[noreturn]] void RaiseCommunications() { RaiseCommunicationsError(); }

// A record's target is used directly as an index and may have come from another process, so each
// unpacking branch checks it against the size of the array it is about to index.
void CheckTarget(int32_t target, int32_t size) {
    if (target < 0 || target >= size)
        RaiseCommunications();
}

} // namespace

// Emptying a buffer means resetting its count. The items vector keeps its size, and entries at or
// beyond itemCount are stale.
void BrickModel::ClearItemCounts() {
    for (BrickCell &cell : cells)
        cell.itemCount = 0;
}

// The balls and matrix nodes move first, so that packing reads their new velocities. The exchange
// has to sit between packing and unpacking, because unpacking discards whatever is still waiting
// in cells of other processes.
void BrickModel::VelocityPhase(double &sum, int32_t &count, Console &console) {
    BallsLawOfMotion(sum, count);
    if (matrixActive)
        MatrixMotion();
    PackVelocities();
    if (processorCount > 1)
        ExchangeVelocities(console);
    UnpackVelocities();
}

// Contact and matrix forces must be complete before packing, since PackForces carries off what the
// images have gathered by then. Unpacking then adds those shares to the masters.
void BrickModel::ForcePhase(Console &console) {
    ContactForcePass();
    if (matrixActive)
        MatrixForces();
    PackForces();
    if (processorCount > 1)
        ExchangeForces(console);
    UnpackForces();
}

// Records packed locally and records received from other processes go into the same buffer, so
// itemCapacity has to cover their sum for a cell. The limit also keeps a data message within the
// receive buffer, which is sized from itemCapacity.
void BrickModel::Append(BrickCell &cell, const TransferRecord &item) {
    if (cell.itemCount >= itemCapacity || static_cast<std::size_t>(cell.itemCount) >= cell.items.size())
        Raise(Overflow);
    cell.items[static_cast<std::size_t>(cell.itemCount)] = item;
    ++cell.itemCount;
}

// An element sends two kinds of record: raw node velocities to neighbouring elements, which
// average them, and interpolated motion to ball or matrix cells for the balls that lie in it. The
// target is a node number in the first kind and the pair's partner in the second.
void BrickModel::PackElementVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    if (cell.nodes == nullptr || cell.nodeCount < ElementNodes)
        return;
    for (int32_t n = 0; n < Neighbours && static_cast<std::size_t>(n) < cell.neighbours.size(); ++n) {
        BrickCell *neighbour = Cell(cell.neighbours[static_cast<std::size_t>(n)]);
        if (neighbour == nullptr)
            continue;
        for (const auto &[receiving, own] : SharedNodes(n)) {
            TransferRecord item;
            item.target = receiving;
            SetReals(item, 0, cell.nodes[own].velocity);
            Append(*neighbour, item);
        }
    }
    if (!cell.masterPairs)
        return;
    const double dt = ModelState::Instance().timestep;
    for (const BrickPair &pair : *cell.masterPairs) {
        // Here pair.ball indexes the model's own list of brick balls, which holds the weights,
        // whereas in PackPairVelocities it indexes the balls or nodes of the cell.
        if (pair.partner == -1 || pair.ball < 0 || pair.ball >= ballCount)
            continue;
        Vector3D unused;
        BrickCell *target = Cell(PairTarget(i, j, k, pair, false, unused));
        if (target == nullptr || (target->kind != BrickCell::Balls && target->kind != BrickCell::Matrix))
            continue;
        const BrickBall &ball = balls[static_cast<std::size_t>(pair.ball)];
        Vector3D velocity, displacement;
        // The ball's motion is the weighted sum over the eight nodes. With all weights 0.125, four
        // nodes moving at 2 and four at rest, the ball gets velocity 1.
        for (int32_t n = 0; n < ElementNodes; ++n) {
            velocity += ball.weights[n] * cell.nodes[n].velocity;
            displacement += ball.weights[n] * cell.nodes[n].displacement;
        }
        TransferRecord item;
        item.target = pair.partner;
        // The 1 tells UnpackVelocities that slots 6 to 8 hold a position increment, dt * velocity,
        // to be added to the receiver's position instead of replacing it.
        item.integers[0] = 1;
        SetReals(item, 0, velocity);
        SetReals(item, 3, displacement);
        SetReals(item, 6, dt * velocity);
        Append(*target, item);
    }
}

// Copies the motion of each master ball or node to its partner in the target cell. A cell with
// balls is read as balls even if it also has nodes. A pair with a bad index or a missing ball is
// passed over before Append, so it leaves no half-filled record.
void BrickModel::PackPairVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    if (!cell.masterPairs)
        return;
    for (const BrickPair &pair : *cell.masterPairs) {
        if (pair.partner == -1)
            continue;
        Vector3D shift;
        BrickCell *target = Cell(PairTarget(i, j, k, pair, true, shift));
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
            SetReals(item, 0, ball->Velocity());
            SetReals(item, 3, ball->Displacement());
            // PairTarget fills in the shift for this pair. Adding it places the image at its own
            // location, while velocity, displacement and spin are sent unchanged.
            SetReals(item, 6, ball->Position() + shift);
            SetReals(item, 9, ball->Spin());
        } else if (cell.nodes != nullptr) {
            if (pair.ball < 0 || pair.ball >= cell.nodeCount)
                continue;
            const BrickNode &node = cell.nodes[pair.ball];
            SetReals(item, 0, node.velocity);
            SetReals(item, 3, node.displacement);
            SetReals(item, 6, node.position + shift);
        } else {
            continue;
        }
        Append(*target, item);
    }
}

void BrickModel::PackVelocities() {
    ForEachCellIjk([this](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        if (!Owned(cell) || cell.kind == BrickCell::Null)
            return;
        if (cell.kind == BrickCell::Element)
            PackElementVelocities(i, j, k, cell);
        else
            PackPairVelocities(i, j, k, cell);
    });
}

// Elements average what they receive and then advance their nodes here; balls and matrix nodes
// simply take over the values sent. Every buffer ends empty, because the force phase fills the
// same ones.
void BrickModel::UnpackVelocities() {
    const double dt = ModelState::Instance().timestep;
    for (BrickCell &cell : cells) {
        if (!Owned(cell) || cell.kind == BrickCell::Null) {
            // Records for cells of other processes were already sent by SendData, so here they are
            // only dropped.
            cell.itemCount = 0;
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(cell.itemCount);
        if (cell.kind == BrickCell::Element && cell.nodes != nullptr) {
            Vector3D sums[ElementNodes];
            int32_t counts[ElementNodes] = {};
            for (std::size_t m = 0; m < n; ++m) {
                const TransferRecord &item = cell.items[m];
                CheckTarget(item.target, ElementNodes);
                sums[item.target] += Reals(item, 0);
                ++counts[item.target];
            }
            // Every element moves, whether or not a neighbour sent it anything.
            for (int32_t node = 0; node < ElementNodes && node < cell.nodeCount; ++node) {
                BrickNode &at = cell.nodes[node];
                // The node's own velocity counts as one more sample. With own velocity 2 and
                // received 4 and 6, the result is (2 + 4 + 6) / 3 = 4. This has to come before the
                // two updates below, so that elements sharing a node move it by the averaged
                // velocity.
                if (counts[node] >= 1)
                    at.velocity = Mean(at.velocity + sums[node], counts[node] + 1);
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
                ball->Velocity() = Reals(item, 0);
                ball->Displacement() = Reals(item, 3);
                ball->Position() = item.integers[0] == 1 ? ball->Position() + Reals(item, 6) : Reals(item, 6);
                ball->Spin() = Reals(item, 9);
            }
        } else if (cell.nodes != nullptr) {
            for (std::size_t m = 0; m < n; ++m) {
                const TransferRecord &item = cell.items[m];
                CheckTarget(item.target, cell.nodeCount);
                BrickNode &node = cell.nodes[item.target];
                node.velocity = Reals(item, 0);
                node.displacement = Reals(item, 3);
                node.position = item.integers[0] == 1 ? node.position + Reals(item, 6) : Reals(item, 6);
            }
        }
        cell.itemCount = 0;
    }
}

// Runs the opposite way to PackVelocities: it walks imagePairs, and the images send their loads to
// the masters. Element cells have nothing to send here and only receive.
void BrickModel::PackForces() {
    ForEachCellIjk([this](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        if (!Owned(cell) || cell.kind == BrickCell::Null || cell.kind == BrickCell::Element ||
            !cell.imagePairs)
            return;
        for (const BrickPair &pair : *cell.imagePairs) {
            if (pair.partner == -1)
                continue;
            Vector3D unused;
            BrickCell *target = Cell(PairTarget(i, j, k, pair, true, unused));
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
                SetReals(item, 0, ball->Force());
                SetReals(item, 3, ball->Moment());
                // The load is moved, not copied. Once it is in the record the image starts again
                // from zero, so a second pair naming the same ball would send zero and not count
                // the load twice.
                ball->Force() = Vector3D();
                ball->Moment() = Vector3D();
            } else if (cell.nodes != nullptr) {
                if (pair.ball < 0 || pair.ball >= cell.nodeCount)
                    continue;
                SetReals(item, 0, cell.nodes[pair.ball].appliedForce);
            } else {
                continue;
            }
            Append(*target, item);
        }
    });
}

// Loads are added, never assigned, because a master may have several images and also carries
// forces of its own. Cells of other processes take no records here; their counts are just reset.
void BrickModel::UnpackForces() {
    for (BrickCell &cell : cells) {
        const std::size_t n = Owned(cell) ? static_cast<std::size_t>(cell.itemCount) : 0;
        for (std::size_t m = 0; m < n; ++m) {
            const TransferRecord &item = cell.items[m];
            if (cell.kind == BrickCell::Element && cell.nodes != nullptr) {
                // For an element the target is a brick ball, not a node as in the velocity phase.
                // The ball's force is spread by the same weights that interpolated its velocity: a
                // force of 8 with weight 0.25 on four nodes gives each of them 2.
                CheckTarget(item.target, ballCount);
                const BrickBall &ball = balls[static_cast<std::size_t>(item.target)];
                for (int32_t node = 0; node < ElementNodes && node < cell.nodeCount; ++node)
                    if (ball.weights[node] != 0.0)
                        cell.nodes[node].appliedForce += ball.weights[node] * Reals(item, 0);
            } else if (!cell.balls.empty()) {
                CheckTarget(item.target, static_cast<int32_t>(cell.balls.size()));
                if (Ball *ball = cell.balls[static_cast<std::size_t>(item.target)]) {
                    ball->Force() += Reals(item, 0);
                    ball->Moment() += Reals(item, 3);
                }
            } else if (cell.nodes != nullptr) {
                CheckTarget(item.target, cell.nodeCount);
                cell.nodes[item.target].appliedForce += Reals(item, 0);
            }
        }
        cell.itemCount = 0;
    }
}

void BrickModel::ExchangeVelocities(Console &console) { Exchange(console, true); }

void BrickModel::ExchangeForces(Console &console) { Exchange(console, false); }

// One exchange, as the ranks of the job run it at the same point of the step.
struct BrickModel::ExchangeState {
    BrickModel &model;
    Console &console;
    BrickTransport &transport;
    bool velocities;
    int32_t tag;
    int32_t dataCode;
    int32_t summaryCode;
    int32_t doneCode;
    // Messages to each rank: this rank's, then (at the root) all of them.
    std::vector<int32_t> counts;
    // Counts data messages, not records: one message brings all the records for one cell.
    int32_t received = 0;
    int32_t summaries = 0;
    // Stays -1 until the root's summary arrives. Zero cannot mark "not known yet", because a rank
    // may truly have no data messages coming.
    int32_t expected = -1;
    bool done = false;

    bool Root() const { return model.ownRank == model.root; }
    int32_t Ranks() const { return model.processorCount; }

    // The next message is written into sendBuf as soon as this returns, so the transport must be
    // finished with the bytes by then.
    void Send(int32_t rank, int32_t records) {
        transport.Send(rank, tag, model.sendBuf.data(), records * TransferRecord::Bytes);
    }

    // The record at position n of the send buffer, made large enough.
    uint8_t (&Out(int32_t n))[TransferRecord::Bytes] {
        // The buffer only grows. Growing may move it, so the reference returned is good only until
        // the next call; callers write their record at once.
        const std::size_t bytes = static_cast<std::size_t>(n + 1) * TransferRecord::Bytes;
        if (model.sendBuf.size() < bytes)
            model.sendBuf.resize(bytes);
        return RecordAt(model.sendBuf, n);
    }

    // Each cell of another process with waiting records counts as one message to its owner.
    // SendData must pick its cells by the same test, or the receivers would wait for a number of
    // messages that never comes.
    void CountMessages() {
        counts.assign(static_cast<std::size_t>(Ranks()), 0);
        model.ownCells.clear();
        for (int32_t c = 0; c < model.cellCount; ++c) {
            const BrickCell &cell = model.cells[static_cast<std::size_t>(c)];
            if (model.Owned(cell))
                model.ownCells.push_back(c);
            else if (cell.itemCount > 0) {
                if (cell.processor < 0 || cell.processor >= Ranks())
                    RaiseCommunications();
                ++counts[static_cast<std::size_t>(cell.processor)];
            }
        }
    }

    // Record p of a summary carries the count of messages for rank p.
    void SendSummary(int32_t rank, int32_t shared, const std::vector<int32_t> &cellsCarried,
                     const std::vector<int32_t> &messageCounts, int32_t length) {
        // Two lists share these records. With 4 ranks and 2 own cells, a velocity summary has 4
        // records: record 0 has the code and the shared count 2, records 1 and 2 carry the cells'
        // shared records, and the counts for ranks 0 to 3 lie across all four.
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
            // Written after the shared record is copied in, since that copy replaces the whole
            // record and would wipe out the count.
            if (n < static_cast<int32_t>(messageCounts.size()))
                record.count = messageCounts[static_cast<std::size_t>(n)];
            record.Write(Out(n));
        }
        Send(rank, length);
    }

    void SendData() {
        for (int32_t c = 0; c < model.cellCount; ++c) {
            BrickCell &cell = model.cells[static_cast<std::size_t>(c)];
            if (model.Owned(cell) || cell.itemCount == 0)
                continue;
            for (int32_t n = 0; n < cell.itemCount; ++n) {
                TransferRecord record = cell.items[static_cast<std::size_t>(n)];
                // Only the first record of a message names the code, the number of records and the
                // cell. The others hold just their payload, so a receiver has to read the head
                // before anything else.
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

    // Tells the other ranks that the root has everything it expects. None of them leaves the
    // exchange without this message.
    void SendDone() {
        TransferRecord record;
        record.code = doneCode;
        record.Write(Out(0));
        for (int32_t rank = 0; rank < Ranks(); ++rank)
            if (rank != model.ownRank)
                Send(rank, 1);
    }

    TransferRecord Received(int32_t n) const {
        TransferRecord record;
        record.Read(RecordAt(model.commBuf, n));
        return record;
    }

    // The head is checked before use: the cell must belong to this rank, and the count must fit
    // the records that actually arrived. The records then join those packed locally, and the
    // unpacking step does not tell them apart.
    void TakeData(const TransferRecord &head, int32_t records) {
        BrickCell *cell = model.Cell(head.cell);
        if (cell == nullptr || !model.Owned(*cell) || head.count < 1 || head.count > records)
            RaiseCommunications();
        ++received;
        for (int32_t n = 0; n < head.count; ++n)
            model.Append(*cell, Received(n));
    }

    // The shared records a summary carries, into the cells they name.
    void TakeShared(const TransferRecord &head, int32_t records) {
        // Force summaries carry no shared records, so there is nothing to take.
        if (!velocities)
            return;
        if (head.target < 0 || head.target > records - 1)
            RaiseCommunications();
        for (int32_t n = 1; n <= head.target; ++n) {
            const TransferRecord shared = Received(n);
            BrickCell *cell = model.Cell(shared.cell);
            if (cell == nullptr)
                RaiseCommunications();
            cell->shared = shared;
        }
    }

    // The root, once every summary is in: every rank's count of messages, with the shared records of
    // all cells.
    void ReplyToSummaries() {
        std::vector<int32_t> all(static_cast<std::size_t>(model.cellCount));
        for (int32_t c = 0; c < model.cellCount; ++c)
            all[static_cast<std::size_t>(c)] = c;
        // For velocities each reply has cellCount + 1 records, for forces just the head. The
        // root's shared records are complete only now, after the last summary has been taken.
        // Replies are built in sendBuf, so the message still being read in commBuf is untouched.
        const int32_t shared = velocities ? model.cellCount : 0;
        for (int32_t rank = 0; rank < Ranks(); ++rank)
            if (rank != model.ownRank)
                SendSummary(rank, shared, all, {counts[static_cast<std::size_t>(rank)]}, shared + 1);
    }

    // True when the exchange has ended for this rank.
    bool Take(int32_t records) {
        // Messages may arrive in any order, data before a summary included, so each one only
        // updates the tallies and the end test runs afterwards.
        const TransferRecord head = Received(0);
        if (Root()) {
            if (head.code == dataCode) {
                TakeData(head, records);
            } else if (head.code == summaryCode) {
                // The root reads one count per rank from the summary, so it needs at least that
                // many records.
                if (records < Ranks())
                    RaiseCommunications();
                TakeShared(head, records);
                for (int32_t p = 0; p < Ranks(); ++p) {
                    const int32_t count = Received(p).count;
                    if (count < 0)
                        RaiseCommunications();
                    // Counts add up over the ranks. If the root, rank 0, holds [0, 2, 1] and
                    // summaries bring [1, 0, 1] and [3, 1, 0], the totals are [4, 3, 2]: the root
                    // awaits 4 messages, rank 1 awaits 3 and rank 2 awaits 2.
                    counts[static_cast<std::size_t>(p)] += count;
                }
                if (++summaries == Ranks() - 1)
                    ReplyToSummaries();
            } else {
                Unknown(head.code);
            }
            // The summaries are tested first because the root's own total is still partial until
            // all are in, and an early match would end the exchange too soon.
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
                RaiseCommunications();
            expected = head.count;
            TakeShared(head, records);
        } else if (head.code == doneCode) {
            done = true;
        } else {
            Unknown(head.code);
        }
        // All three conditions are needed: the done message can overtake data from a third rank,
        // and data can arrive before the expected count is known.
        return expected >= 0 && received == expected && done;
    }

    [[noreturn]] void Unknown(int32_t code) {
        const Message &line = velocities ? (Root() ? RootVelocityCode : SlaveVelocityCode)
                                         : (Root() ? RootForceCode : SlaveForceCode);
        // The unexpected code is printed and flushed before the exception, so the line is out even
        // if the run ends there.
        console << line.Text() << code << '\n';
        console.flush();
        RaiseCommunications();
    }
};

// Must be entered by every rank with the same phase, and with more than one process: the end test
// runs only after a receive, so a lone rank would wait for a message that nobody sends. A current
// transport must exist by then.
void BrickModel::Exchange(Console &console, bool velocities) {
    if (processorCount > MaxProcessors)
        Raise(TooManyProcessors);
    // The last four values are the tag and the data, summary and done codes. Each phase has its
    // own set, so a message of one phase is not accepted by the other.
    ExchangeState exchange{*this,
                           console,
                           *BrickTransport::Current(),
                           velocities,
                           velocities ? 11 : 10,
                           velocities ? 0 : 1,
                           velocities ? 5 : 6,
                           velocities ? 4 : 3};
    // Room for the longest message of each sort: a full cell buffer, a summary with every cell's
    // shared record plus the head, or one count per rank. The buffer is allocated only while
    // empty, so these sizes must not grow later unless it is emptied.
    const int32_t records = std::max({itemCapacity, cellCount + 1, processorCount});
    if (commBuf.empty())
        commBuf.assign(static_cast<std::size_t>(records) * TransferRecord::Bytes, 0);
    exchange.CountMessages();
    // The root sends no summary of its own, because its counts are already the start of the
    // totals.
    if (ownRank != root) {
        const int32_t own = static_cast<int32_t>(ownCells.size());
        const int32_t shared = velocities ? own : 0;
        exchange.SendSummary(root, shared, ownCells, exchange.counts, std::max(shared + 1, processorCount));
    }
    exchange.SendData();
    // No limit on the receives: the counts make the loop finite.
    for (;;) {
        const int32_t bytes =
            exchange.transport.Receive(exchange.tag, commBuf.data(), static_cast<int32_t>(commBuf.size()));
        // A message must be a whole number of records and at least one, since Take reads record 0
        // without asking.
        if (bytes < TransferRecord::Bytes || bytes % TransferRecord::Bytes != 0)
            RaiseCommunications();
        if (exchange.Take(bytes / TransferRecord::Bytes))
            return;
    }
}
