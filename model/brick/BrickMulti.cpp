// "build multi": the brick model becomes a running multi-processor model. In an MPI job the lowest
// rank that holds a captured brick sends every other rank the settings and the brick model; then
// every process sets up the cells it owns and the cycle runs the brick phases.

#include "kernel/console/Console.h"
#include "kernel/core/Message.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/system/MpiProcess.h"
#include "model/brick/BrickModel.h"
#include "model/brick/BrickTransport.h"
#include "model/brick/BrickWire.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <climits>

namespace {

const ModelGeneralMessage Making(" Making multi-processor model ... ");
const ModelGeneralMessage SingleProcessor(" ... on single processor");
const ModelGeneralMessage ProcessorCount(" ... number of processors = ");
const ModelGeneralMessage RootText(" root = ");
const ModelGeneralMessage ThisText(" this = ");
const ModelErrorMessage NotEnough("Not enough processors to meet BUILD request");
const ModelErrorMessage NoAssembly("Cannot build bricks without existing periodic assembly");

// The cells around one cell in a 3 x 3 x 3 block, 27 less the cell itself. SendModel writes no
// length for the table, so both ends rely on this number.
constexpr int32_t Neighbours = 26;

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

// Turns a received value that breaks a rule into a communications error, before it is used as an
// index or a size.
void Check(bool sound) {
    if (!sound)
        RaiseCommunicationsError();
}

// The length goes first and an empty list is the length alone; ReceiveList skips the second read
// in the same case.
void SendList(BrickWire &wire, const std::vector<int32_t> &list) {
    wire.SendInt(static_cast<int32_t>(list.size()));
    if (!list.empty())
        wire.SendInts(list.data(), static_cast<int32_t>(list.size()));
}

// A list of ball indices, each checked against the ball count.
std::vector<int32_t> ReceiveList(BrickWire &wire, int32_t balls) {
    // The bound is checked before the vector is sized, so a damaged count cannot ask for a huge or
    // negative allocation. A list longer than the number of balls is refused.
    const int32_t count = wire.ReceiveInt();
    Check(count >= 0 && count <= balls);
    std::vector<int32_t> list(static_cast<std::size_t>(count));
    if (count > 0)
        wire.ReceiveInts(list.data(), count);
    for (const int32_t index : list)
        Check(index >= 0 && index < balls);
    return list;
}

void SendPair(BrickWire &wire, const BrickPair &pair) {
    for (const int32_t value : {pair.ball, pair.partner, pair.dx, pair.dy, pair.dz})
        wire.SendInt(value);
}

// The ball must exist, while the partner may be -1 for none. Each offset is a step of at most one
// cell along its axis, which CutPairsAtEdges relies on when it compares with -1 and 1 only.
BrickPair ReceivePair(BrickWire &wire, int32_t balls) {
    BrickPair pair;
    for (int32_t *value : {&pair.ball, &pair.partner, &pair.dx, &pair.dy, &pair.dz})
        *value = wire.ReceiveInt();
    Check(pair.ball >= 0 && pair.ball < balls && pair.partner >= -1 && pair.partner < balls);
    for (const int32_t d : {pair.dx, pair.dy, pair.dz})
        Check(d >= -1 && d <= 1);
    return pair;
}

// The stream carries no field names, so ReceiveBall must read the same fields in the same order
// and types; a field added here must be added there at the same place.
void SendBall(BrickWire &wire, const BrickBall &ball) {
    wire.SendReal(ball.radius);
    wire.SendVector(ball.position);
    for (const double value : {ball.mass, ball.density, ball.ks, ball.kn, ball.friction, ball.damping})
        wire.SendReal(value);
    wire.SendInt(ball.flags);
    wire.SendInt(ball.partner);
    SendList(wire, ball.siblings);
    SendList(wire, ball.images);
    wire.SendVector(ball.force);
    for (const double weight : ball.weights)
        wire.SendReal(weight);
}

BrickBall ReceiveBall(BrickWire &wire, int32_t balls) {
    BrickBall ball;
    ball.radius = wire.ReceiveReal();
    ball.position = wire.ReceiveVector();
    for (double *value : {&ball.mass, &ball.density, &ball.ks, &ball.kn, &ball.friction, &ball.damping})
        *value = wire.ReceiveReal();
    ball.flags = wire.ReceiveInt();
    ball.partner = wire.ReceiveInt();
    // The partner and the sibling and image lists are checked against the total ball count, not
    // the balls read so far, since they may name balls that come later in the stream.
    Check(ball.partner >= -1 && ball.partner < balls);
    ball.siblings = ReceiveList(wire, balls);
    ball.images = ReceiveList(wire, balls);
    ball.force = wire.ReceiveVector();
    for (double &weight : ball.weights)
        weight = wire.ReceiveReal();
    return ball;
}

// Bond data follows only when the flag is set, so a contact without a parallel bond has a shorter
// record. ReceiveContact has to branch on the same flag, or everything after it would be read out
// of step.
void SendContact(BrickWire &wire, const BrickContact &contact) {
    for (const int32_t value : {contact.end1, contact.end2, contact.kind})
        wire.SendInt(value);
    for (const double value : {contact.normalForce, contact.ks, contact.kn, contact.friction,
                               contact.bondNormalStrength, contact.bondShearStrength})
        wire.SendReal(value);
    wire.SendVector(contact.shearForce);
    for (const double value : contact.stiffness)
        wire.SendReal(value);
    wire.SendInt(contact.hasParallelBond);
    if (contact.hasParallelBond == 0)
        return;
    for (const double value : contact.parallelBond)
        wire.SendReal(value);
    wire.SendVector(contact.bondShearForce);
    wire.SendVector(contact.bondMoment);
}

BrickContact ReceiveContact(BrickWire &wire, int32_t balls) {
    BrickContact contact;
    for (int32_t *value : {&contact.end1, &contact.end2, &contact.kind})
        *value = wire.ReceiveInt();
    Check(contact.end1 >= -1 && contact.end1 < balls && contact.end2 >= -1 && contact.end2 < balls);
    // MatrixForces gives kinds 1 and 2 their own treatment and any other kind the full force, so a
    // value outside 0 to 2 is stopped here.
    Check(contact.kind >= 0 && contact.kind <= 2);
    for (double *value : {&contact.normalForce, &contact.ks, &contact.kn, &contact.friction,
                          &contact.bondNormalStrength, &contact.bondShearStrength})
        *value = wire.ReceiveReal();
    contact.shearForce = wire.ReceiveVector();
    for (double &value : contact.stiffness)
        value = wire.ReceiveReal();
    contact.hasParallelBond = wire.ReceiveInt();
    Check(contact.hasParallelBond == 0 || contact.hasParallelBond == 1);
    if (contact.hasParallelBond == 0)
        return contact;
    for (double &value : contact.parallelBond)
        value = wire.ReceiveReal();
    contact.bondShearForce = wire.ReceiveVector();
    contact.bondMoment = wire.ReceiveVector();
    return contact;
}

} // namespace

bool BrickModel::ProcessorsSuffice() const {
    // With 4 processors the cells may name ranks 0 to 3. An empty matrix passes, since no cell
    // asks for anything.
    for (const BrickCell &cell : cells)
        if (cell.processor < 0 || cell.processor > processorCount - 1)
            return false;
    return true;
}

// A single process sets up its own brick directly. In a larger job the steps are collective: agree
// on the root, agree that its cells fit the job, pass on settings and model, then set up. Every
// rank must take them in the same order.
void BrickModel::MakeMultiProcessor(Console &console, const Vector3D &corner) {
    console << Making.Text() << '\n';
    origin = corner;
    BrickTransport *transport = JoinJob();
    if (processorCount < 2) {
        if (ballCount == 0)
            Raise(NoAssembly);
        root = ownRank;
        if (!ProcessorsSuffice())
            Raise(NotEnough);
        SetUpCells(console);
        return;
    }
    // Every rank learns who holds a brick and whether its processors exist before anything is sent:
    // the lowest holder is the root.
    const double holder = ballCount != 0 ? ownRank : double(INT_MAX);
    // Ranks without a brick offer INT_MAX, so they never win. If ranks 1 and 3 of four hold one,
    // the offers are INT_MAX, 1, INT_MAX and 3, and rank 1 becomes the root; if all offer INT_MAX,
    // every rank raises the same error.
    const double lowest = transport->Minimum(holder);
    if (lowest == double(INT_MAX))
        Raise(NoAssembly);
    root = static_cast<int32_t>(lowest);
    // Only the root's verdict counts, as only its cells will be used; the others pass 0 and
    // receive the root's answer. Thus all ranks go on or all raise the error, and none is left
    // waiting for data.
    if (transport->Broadcast(root == ownRank && ProcessorsSuffice() ? 1 : 0, root) == 0)
        Raise(NotEnough);
    // Past the agreement every rank waits for the others: a failure on one ends the job.
    try {
        if (ownRank == root) {
            for (int32_t rank = 0; rank < processorCount; ++rank) {
                if (rank == root)
                    continue;
                BrickWire wire(*transport, rank);
                // The settings go ahead of the brick model, and the receiving branch reads them in
                // that order.
                ModelState::Instance().Broadcast(wire);
                SendModel(wire);
            }
        } else {
            BrickWire wire(*transport);
            ModelState::Instance().Receive(wire);
            ReceiveModel(wire);
        }
        SetUpCells(console);
    } catch (const TVRExcept &) {
        // The message is written before the abort, which ends the job for the other ranks too.
        console.WriteErrorLine(LastErrorText());
        transport->Abort();
    }
}

void BrickModel::SendModel(BrickWire &wire) const {
    wire.SendInt(ballCount);
    wire.SendInt(contactCount);
    for (const BrickBall &ball : balls)
        SendBall(wire, ball);
    for (const BrickContact &contact : contacts)
        SendContact(wire, contact);
    // Both counts go before both lists, and ReceiveModel reads exactly that many pairs, image
    // pairs first. The counts must therefore agree with the list lengths.
    wire.SendInt(imagePairCount);
    wire.SendInt(masterPairCount);
    for (const auto *pairs : {imagePairs.get(), masterPairs.get()})
        if (pairs != nullptr)
            for (const BrickPair &pair : *pairs)
                SendPair(wire, pair);
    wire.SendReal(captureTimestep);
    wire.SendReal(reservedReal);
    const int32_t sizes[3] = {nx, ny, nz};
    wire.SendInts(sizes, 3);
    wire.SendInt(cellCount);
    for (const BrickCell &cell : cells) {
        wire.SendInt(cell.kind);
        wire.SendInt(cell.processor);
        wire.SendInt(cell.neighbours.empty() ? 0 : 1);
        for (const int32_t neighbour : cell.neighbours)
            wire.SendInt(neighbour);
    }
    wire.SendInt(processorCount);
    wire.SendInt(root);
    wire.SendInts(periodicCounts, 3);
    wire.SendVector(Vector3D(periodicLengths[0], periodicLengths[1], periodicLengths[2]));
    wire.SendVector(reservedVector);
    // Only a flag is sent, not a length: a table that is present must hold StiffnessEntries
    // entries, the number the receiver reads.
    wire.SendInt(stiffness.empty() ? 0 : 1);
    for (const StiffnessEntry &entry : stiffness) {
        wire.SendInt(entry.row);
        wire.SendInt(entry.column);
        wire.SendReal(entry.value);
    }
}

// Reads what SendModel wrote, in the same order. Balls, contacts and pairs are gathered in local
// lists and replace the model's own only once all of them have passed their checks; the cells are
// swapped in the same way further down.
void BrickModel::ReceiveModel(BrickWire &wire) {
    const int32_t ballTotal = wire.ReceiveInt();
    const int32_t contactTotal = wire.ReceiveInt();
    Check(ballTotal >= 0 && contactTotal >= 0);
    std::vector<BrickBall> newBalls;
    // The lists grow record by record instead of being sized from the received total, so a wrong
    // total costs no memory before the records themselves fail.
    for (int32_t n = 0; n < ballTotal; ++n)
        newBalls.push_back(ReceiveBall(wire, ballTotal));
    std::vector<BrickContact> newContacts;
    for (int32_t n = 0; n < contactTotal; ++n)
        newContacts.push_back(ReceiveContact(wire, ballTotal));
    const int32_t images = wire.ReceiveInt();
    const int32_t masters = wire.ReceiveInt();
    Check(images >= 0 && images <= ballTotal && masters >= 0 && masters <= ballTotal);
    auto newImages = std::make_shared<std::vector<BrickPair>>();
    auto newMasters = std::make_shared<std::vector<BrickPair>>();
    for (int32_t n = 0; n < images; ++n)
        newImages->push_back(ReceivePair(wire, ballTotal));
    for (int32_t n = 0; n < masters; ++n)
        newMasters->push_back(ReceivePair(wire, ballTotal));
    balls = std::move(newBalls);
    contacts = std::move(newContacts);
    ballCount = ballTotal;
    contactCount = contactTotal;
    imagePairs = newImages;
    masterPairs = newMasters;
    imagePairCount = images;
    masterPairCount = masters;
    // The matrix contacts are not part of the stream, and those held until now belong to the
    // former brick.
    matrixContacts.reset();
    captureTimestep = wire.ReceiveReal();
    reservedReal = wire.ReceiveReal();
    int32_t sizes[3];
    wire.ReceiveInts(sizes, 3);
    const int32_t count = wire.ReceiveInt();
    // The product is formed in 64 bits: 2048 x 2048 x 2048 is 2^33, which would wrap to 0 in 32
    // bits. Requiring equality with the count keeps CellIndex within the cell vector.
    Check(sizes[0] > 0 && sizes[1] > 0 && sizes[2] > 0 && int64_t(sizes[0]) * sizes[1] * sizes[2] == count);
    std::vector<BrickCell> newCells(static_cast<std::size_t>(count));
    for (BrickCell &cell : newCells) {
        cell.kind = wire.ReceiveInt();
        cell.processor = wire.ReceiveInt();
        const int32_t table = wire.ReceiveInt();
        Check(BrickCell::IsKind(cell.kind) && (table == 0 || table == 1));
        if (table == 0)
            continue;
        cell.neighbours.resize(Neighbours);
        for (int32_t &neighbour : cell.neighbours) {
            neighbour = wire.ReceiveInt();
            Check(neighbour >= -1 && neighbour < count);
        }
    }
    // The balls of the old cells have to go while the cells still refer to them; after the move
    // below nothing here could find them.
    for (BrickCell &cell : cells)
        RemoveCellBalls(cell);
    cells = std::move(newCells);
    nx = sizes[0];
    ny = sizes[1];
    nz = sizes[2];
    cellCount = count;
    ownCells.assign(static_cast<std::size_t>(count), 0);
    if (wire.ReceiveInt() != processorCount)
        RaiseOtherJobSize();
    root = wire.ReceiveInt();
    // ProcessorsSuffice looks at the model's cells, so this check has to come after the received
    // ones are in place.
    Check(root >= 0 && root < processorCount && ProcessorsSuffice());
    itemCapacity = 0;
    matrixActive = 0;
    wire.ReceiveInts(periodicCounts, 3);
    const Vector3D lengths = wire.ReceiveVector();
    for (int axis = 0; axis < 3; ++axis) {
        Check(periodicCounts[axis] >= 0);
        periodicLengths[axis] = lengths.Component(axis);
    }
    reservedVector = wire.ReceiveVector();
    // Cleared first, so that a root without a table leaves none here from an earlier model.
    stiffness.clear();
    const int32_t table = wire.ReceiveInt();
    Check(table == 0 || table == 1);
    if (table == 0)
        return;
    stiffness.resize(StiffnessEntries);
    for (StiffnessEntry &entry : stiffness) {
        entry.row = wire.ReceiveInt();
        entry.column = wire.ReceiveInt();
        entry.value = wire.ReceiveReal();
        Check(entry.row >= 0 && entry.row < Dofs && entry.column >= 0 && entry.column < Dofs);
    }
}

// Works in two passes over all cells. The first builds the contents of the owned cells while they
// share the model's pair lists; the second gives each its own lists and the element cells their
// neighbour table. Partners are refreshed last, once the cuts at the edges are known.
void BrickModel::SetUpCells(Console &console) {
    if (processorCount < 2)
        console << SingleProcessor.Text() << '\n';
    else
        console << ProcessorCount.Text() << processorCount << RootText.Text() << root << ThisText.Text()
                << ownRank << '\n';
    ModelState::Instance().brickOn = 1;
    matrixActive = 0;
    // Needed before the first pass, which sizes the item buffers with it.
    itemCapacity = ItemCapacity();
    // A second "multi" starts again: the balls of the earlier set-up go first.
    for (BrickCell &cell : cells)
        RemoveCellBalls(cell);
    ForEachCellIjk([&](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        // Cells of other processes get item buffers too, but neither pair lists nor balls or
        // nodes.
        cell.items.assign(static_cast<std::size_t>(itemCapacity), TransferRecord{});
        cell.itemCount = 0;
        if (!Owned(cell))
            return;
        cell.imagePairs = imagePairs;
        cell.masterPairs = masterPairs;
        const int32_t c = CellIndex(i, j, k);
        if (cell.kind == BrickCell::Balls)
            MakeBallCell(c, origin);
        else if (cell.kind == BrickCell::Matrix)
            MakeMatrixCell(c, origin);
        else if (cell.kind == BrickCell::Element)
            MakeElementCell(c, origin);
    });
    ForEachCellIjk([&](int32_t i, int32_t j, int32_t k, BrickCell &cell) {
        if (!Owned(cell))
            return;
        CutPairsAtEdges(i, j, k, cell);
        // Looks only at the kinds of other cells, which are known for the whole matrix, so it does
        // not matter who owns the neighbours.
        if (cell.kind == BrickCell::Element)
            MakeNeighbourTable(i, j, k, cell);
    });
    RefreshPartners();
}

// Step 7 of the set-up: the cell's own copies of the pairs, those that leave the matrix along an axis
// that is not periodic without partner.
void BrickModel::CutPairsAtEdges(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    const int32_t at[3] = {i, j, k};
    const int32_t sizes[3] = {nx, ny, nz};
    // The lists are still shared by all owned cells at this point. Each cell is given a copy
    // before a partner is changed, or a cut at one edge would also cut the pair in the cells
    // inside.
    for (auto *pairs : {&cell.masterPairs, &cell.imagePairs}) {
        if (!*pairs)
            continue;
        *pairs = std::make_shared<std::vector<BrickPair>>(**pairs);
        for (BrickPair &pair : **pairs) {
            const int32_t offsets[3] = {pair.dx, pair.dy, pair.dz};
            for (int axis = 0; axis < 3; ++axis) {
                // With nx = 4, a pair with dx = 1 leaves from the cell at i = 3 but not from i =
                // 2. With a single cell along an axis, steps both ways leave.
                const bool leaves = (offsets[axis] == -1 && at[axis] == 0) ||
                                    (offsets[axis] == 1 && at[axis] == sizes[axis] - 1);
                // One axis is enough: a diagonal pair that leaves along a periodic x and a y that
                // is not periodic is cut because of y. VisitOwnBalls then passes over the pair.
                if (leaves && periodicCounts[axis] == 0) {
                    pair.partner = -1;
                    break;
                }
            }
        }
    }
}

// Step 8: the element cells among the 26 neighbours, dy slowest, then dz, then dx.
void BrickModel::MakeNeighbourTable(int32_t i, int32_t j, int32_t k, BrickCell &cell) {
    // The position in the table is the offset, so the order of the loops is part of its meaning.
    // The entry is 9(dy + 1) + 3(dz + 1) + (dx + 1), less 1 past the centre: dx = -1 alone gives
    // 12, dx = 1 alone gives 14 - 1 = 13.
    cell.neighbours.clear();
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dz = -1; dz <= 1; ++dz)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dy == 0 && dz == 0)
                    continue;
                // A neighbour outside the matrix or of another kind is entered as -1 rather than
                // left out, which keeps the later entries at their places and the length at 26.
                int32_t neighbour = -1;
                if (!OutOfBounds(i + dx, j + dy, k + dz)) {
                    const int32_t c = CellIndex(i + dx, j + dy, k + dz);
                    if (cells[static_cast<std::size_t>(c)].kind == BrickCell::Element)
                        neighbour = c;
                }
                cell.neighbours.push_back(neighbour);
            }
}
