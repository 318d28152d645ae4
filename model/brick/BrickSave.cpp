// The brick model in the save file: the current layout on writing; on reading, the layout of the
// file's build (builds up to 171 the old one). Every count and index is checked against the file's
// own numbers before it sizes or addresses anything.

#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/balls/BallList.h"
#include "model/brick/BrickModel.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr int32_t Neighbours = 26;
// The smallest number of bytes each record takes in the file: a count beyond what the rest of the
// file can hold is damage.
constexpr uint32_t BallBytes = 96;
constexpr uint32_t ContactBytes = 116;
constexpr uint32_t PairBytes = 20;
constexpr uint32_t MatrixContactBytes = 56;
constexpr uint32_t NodeBytes = 139;
constexpr uint32_t CellBytes = 8;

// Array codes of a cell: none, the model's array, a private one that follows.
constexpr int32_t NoArray = 0;
constexpr int32_t ModelArray = 1;
constexpr int32_t OwnArray = 2;

// Layout parts by build: contact kinds and the periodic part, then the weights, neighbour tables
// and stiffness table.
constexpr int32_t KindsBuild = 183;
constexpr int32_t TablesBuild = 200;

void Require(File &stream, bool sound) {
    if (!sound)
        throw File::ReadExcept(stream);
}

int32_t ReadCount(File &stream, uint32_t bytesEach) {
    const int32_t count = stream.ReadI32();
    stream.CheckCount(count, bytesEach);
    return count;
}

void WriteList(File &stream, const std::vector<int32_t> &list) {
    stream.WriteI32(static_cast<int32_t>(list.size()));
    for (const int32_t value : list)
        stream.WriteI32(value);
}

std::vector<int32_t> ReadList(File &stream, int32_t balls) {
    const int32_t count = ReadCount(stream, 4);
    Require(stream, count <= balls);
    std::vector<int32_t> list(static_cast<std::size_t>(count));
    for (int32_t &index : list) {
        index = stream.ReadI32();
        Require(stream, index >= 0 && index < balls);
    }
    return list;
}

void WriteBall(File &stream, const BrickBall &ball) {
    stream.WriteF64(ball.radius);
    WriteVector(stream, ball.position);
    for (const double value : {ball.mass, ball.density, ball.ks, ball.kn, ball.friction, ball.damping})
        stream.WriteF64(value);
    stream.WriteI32(ball.flags);
    stream.WriteI32(ball.partner);
    WriteList(stream, ball.siblings);
    WriteList(stream, ball.images);
    WriteVector(stream, ball.force);
    for (const double weight : ball.weights)
        stream.WriteF64(weight);
}

BrickBall ReadBall(File &stream, int32_t balls, int32_t build) {
    BrickBall ball;
    ball.radius = stream.ReadF64();
    ball.position = ReadVector(stream);
    for (double *value : {&ball.mass, &ball.density, &ball.ks, &ball.kn, &ball.friction, &ball.damping})
        *value = stream.ReadF64();
    ball.flags = stream.ReadI32();
    ball.partner = stream.ReadI32();
    Require(stream, ball.partner >= -1 && ball.partner < balls);
    ball.siblings = ReadList(stream, balls);
    ball.images = ReadList(stream, balls);
    ball.force = ReadVector(stream);
    if (build >= TablesBuild)
        for (double &weight : ball.weights)
            weight = stream.ReadF64();
    return ball;
}

void WriteContact(File &stream, const BrickContact &contact) {
    for (const int32_t value : {contact.end1, contact.end2, contact.kind})
        stream.WriteI32(value);
    for (const double value : {contact.normalForce, contact.ks, contact.kn, contact.friction,
                               contact.bondNormalStrength, contact.bondShearStrength})
        stream.WriteF64(value);
    WriteVector(stream, contact.shearForce);
    for (const double value : contact.stiffness)
        stream.WriteF64(value);
    stream.WriteI32(contact.hasParallelBond);
    if (contact.hasParallelBond == 0)
        return;
    for (const double value : contact.parallelBond)
        stream.WriteF64(value);
    WriteVector(stream, contact.bondShearForce);
    WriteVector(stream, contact.bondMoment);
}

BrickContact ReadContact(File &stream, int32_t balls, int32_t build) {
    BrickContact contact;
    contact.end1 = stream.ReadI32();
    contact.end2 = stream.ReadI32();
    Require(stream, contact.end1 >= -1 && contact.end1 < balls && contact.end2 >= -1 && contact.end2 < balls);
    if (build >= KindsBuild) {
        contact.kind = stream.ReadI32();
        Require(stream, contact.kind >= 0 && contact.kind <= 2);
    }
    for (double *value : {&contact.normalForce, &contact.ks, &contact.kn, &contact.friction,
                          &contact.bondNormalStrength, &contact.bondShearStrength})
        *value = stream.ReadF64();
    contact.shearForce = ReadVector(stream);
    for (double &value : contact.stiffness)
        value = stream.ReadF64();
    contact.hasParallelBond = stream.ReadI32();
    if (contact.hasParallelBond == 0)
        return contact;
    for (double &value : contact.parallelBond)
        value = stream.ReadF64();
    contact.bondShearForce = ReadVector(stream);
    contact.bondMoment = ReadVector(stream);
    return contact;
}

void WritePair(File &stream, const BrickPair &pair) {
    for (const int32_t value : {pair.ball, pair.partner, pair.dx, pair.dy, pair.dz})
        stream.WriteI32(value);
}

BrickPair ReadPair(File &stream, int32_t balls) {
    BrickPair pair;
    for (int32_t *value : {&pair.ball, &pair.partner, &pair.dx, &pair.dy, &pair.dz})
        *value = stream.ReadI32();
    Require(stream, pair.ball >= 0 && pair.ball < balls && pair.partner >= -1 && pair.partner < balls);
    for (const int32_t d : {pair.dx, pair.dy, pair.dz})
        Require(stream, d >= -1 && d <= 1);
    return pair;
}

using Pairs = std::shared_ptr<std::vector<BrickPair>>;

Pairs ReadPairs(File &stream, int32_t count, int32_t balls) {
    auto pairs = std::make_shared<std::vector<BrickPair>>();
    for (int32_t n = 0; n < count; ++n)
        pairs->push_back(ReadPair(stream, balls));
    return pairs;
}

void WriteMatrixContact(File &stream, const MatrixContact &contact) {
    stream.WriteI32(contact.end1);
    stream.WriteI32(contact.end2);
    for (const double value : contact.stiffness)
        stream.WriteF64(value);
}

using MatrixContacts = std::shared_ptr<std::vector<MatrixContact>>;

MatrixContacts ReadMatrixContacts(File &stream, int32_t count, int32_t balls) {
    stream.CheckCount(count, MatrixContactBytes);
    auto made = std::make_shared<std::vector<MatrixContact>>(static_cast<std::size_t>(count));
    for (MatrixContact &contact : *made) {
        contact.end1 = stream.ReadI32();
        contact.end2 = stream.ReadI32();
        Require(stream,
                contact.end1 >= -1 && contact.end1 < balls && contact.end2 >= -1 && contact.end2 < balls);
        for (double &value : contact.stiffness)
            value = stream.ReadF64();
    }
    return made;
}

void WriteNode(File &stream, const BrickNode &node) {
    for (const Vector3D &v :
         {node.velocity, node.displacement, node.position, node.appliedForce, node.internalForce})
        WriteVector(stream, v);
    stream.WriteF64(node.mass);
    stream.WriteF64(node.damping);
    for (const uint8_t fix : node.fix)
        stream.WriteU8(fix);
}

void ReadNode(File &stream, BrickNode &node) {
    for (Vector3D *v :
         {&node.velocity, &node.displacement, &node.position, &node.appliedForce, &node.internalForce})
        *v = ReadVector(stream);
    node.mass = stream.ReadF64();
    node.damping = stream.ReadF64();
    for (uint8_t &fix : node.fix)
        fix = stream.ReadU8();
}

void ReadNodes(File &stream, BrickCell &cell, int32_t count) {
    stream.CheckCount(count, NodeBytes);
    cell.nodes = std::make_unique<BrickNode[]>(static_cast<std::size_t>(count));
    cell.nodeCount = count;
    for (int32_t n = 0; n < count; ++n)
        ReadNode(stream, cell.nodes[n]);
}

// The code of a cell's array against the model's.
template <class Array> int32_t ArrayCode(const Array &cells, const Array &model) {
    if (!cells)
        return NoArray;
    return cells == model ? ModelArray : OwnArray;
}

int32_t ReadCode(File &stream) {
    const int32_t code = stream.ReadI32();
    Require(stream, code >= NoArray && code <= OwnArray);
    return code;
}

} // namespace

void BrickModel::Save(File &stream) const {
    WriteVector(stream, origin);
    stream.WriteI32(ballCount);
    stream.WriteI32(contactCount);
    for (const BrickBall &ball : balls)
        WriteBall(stream, ball);
    for (const BrickContact &contact : contacts)
        WriteContact(stream, contact);
    stream.WriteI32(imagePairCount);
    stream.WriteI32(masterPairCount);
    for (const auto *pairs : {imagePairs.get(), masterPairs.get()})
        if (pairs != nullptr)
            for (const BrickPair &pair : *pairs)
                WritePair(stream, pair);
    stream.WriteF64(captureTimestep);
    stream.WriteF64(reservedReal);
    for (const int32_t size : {nx, ny, nz})
        stream.WriteI32(size);
    stream.WriteU8(matrixContacts ? 1 : 0);
    if (matrixContacts)
        for (const MatrixContact &contact : *matrixContacts)
            WriteMatrixContact(stream, contact);
    stream.WriteI32(cellCount);
    for (const BrickCell &cell : cells) {
        stream.WriteI32(cell.kind);
        stream.WriteI32(cell.processor);
        const int32_t nodes = cell.kind == BrickCell::Element  ? 8
                              : cell.kind == BrickCell::Matrix ? ballCount
                                                               : 0;
        const bool hasNodes = cell.nodes != nullptr && cell.nodeCount == nodes;
        stream.WriteU8(hasNodes ? 1 : 0);
        for (int32_t n = 0; hasNodes && n < nodes; ++n)
            WriteNode(stream, cell.nodes[n]);
        stream.WriteI32(ArrayCode(cell.matrixContacts, matrixContacts));
        if (ArrayCode(cell.matrixContacts, matrixContacts) == OwnArray)
            for (const MatrixContact &contact : *cell.matrixContacts)
                WriteMatrixContact(stream, contact);
        stream.WriteU8(cell.balls.empty() ? 0 : 1);
        // A deleted ball has no place in the ball list: 0, which restores as none.
        for (const Ball *ball : cell.balls)
            stream.WriteI32(ball != nullptr ? ball->Index() : 0);
        for (const auto &[own, model] :
             {std::pair{&cell.imagePairs, &imagePairs}, std::pair{&cell.masterPairs, &masterPairs}}) {
            stream.WriteI32(ArrayCode(*own, *model));
            if (ArrayCode(*own, *model) == OwnArray)
                for (const BrickPair &pair : **own)
                    WritePair(stream, pair);
        }
        stream.WriteU8(cell.neighbours.empty() ? 0 : 1);
        for (const int32_t neighbour : cell.neighbours)
            stream.WriteI32(neighbour);
    }
    stream.WriteI32(processorCount);
    stream.WriteI32(root);
    stream.WriteU8(matrixActive);
    for (const int32_t count : periodicCounts)
        stream.WriteI32(count);
    WriteVector(stream, Vector3D(periodicLengths[0], periodicLengths[1], periodicLengths[2]));
    WriteVector(stream, reservedVector);
    stream.WriteU8(stiffness.empty() ? 0 : 1);
    for (const StiffnessEntry &entry : stiffness) {
        stream.WriteI32(entry.row);
        stream.WriteI32(entry.column);
        stream.WriteF64(entry.value);
    }
}

void BrickModel::Restore(File &stream) {
    const int32_t build = RestoredFileBuild();
    if (RestoredFileVersion() > 300 && build > 171)
        RestoreCurrent(stream, build);
    else
        RestoreOld(stream);
}

namespace {

// Items 2 to 8 of the section: the records, the pairs, the capture time step and the matrix size.
struct BrickRecordsRead {
    std::vector<BrickBall> balls;
    std::vector<BrickContact> contacts;
    Pairs imagePairs;
    Pairs masterPairs;
    int32_t imageCount = 0;
    int32_t masterCount = 0;
    double captureTimestep = 0.0;
    double reservedReal = 0.0;
    int32_t sizes[3] = {0, 0, 0};

    void Read(File &stream, int32_t build) {
        const int32_t ballTotal = ReadCount(stream, BallBytes);
        const int32_t contactTotal = ReadCount(stream, ContactBytes);
        for (int32_t n = 0; n < ballTotal; ++n)
            balls.push_back(ReadBall(stream, ballTotal, build));
        for (int32_t n = 0; n < contactTotal; ++n)
            contacts.push_back(ReadContact(stream, ballTotal, build));
        imageCount = ReadCount(stream, PairBytes);
        masterCount = ReadCount(stream, PairBytes);
        imagePairs = ReadPairs(stream, imageCount, ballTotal);
        masterPairs = ReadPairs(stream, masterCount, ballTotal);
        captureTimestep = stream.ReadF64();
        reservedReal = stream.ReadF64();
        for (int32_t &size : sizes) {
            size = stream.ReadI32();
            Require(stream, size >= 0);
        }
    }
};

} // namespace

void BrickModel::RestoreCurrent(File &stream, int32_t build) {
    origin = ReadVector(stream);
    BrickRecordsRead read;
    read.Read(stream, build);
    ballCount = static_cast<int32_t>(read.balls.size());
    contactCount = static_cast<int32_t>(read.contacts.size());
    balls = std::move(read.balls);
    contacts = std::move(read.contacts);
    imagePairs = read.imagePairs;
    masterPairs = read.masterPairs;
    imagePairCount = read.imageCount;
    masterPairCount = read.masterCount;
    captureTimestep = read.captureTimestep;
    reservedReal = read.reservedReal;
    nx = read.sizes[0];
    ny = read.sizes[1];
    nz = read.sizes[2];
    itemCapacity = std::max(imagePairCount, masterPairCount);
    matrixContacts.reset();
    if (stream.ReadU8() != 0)
        matrixContacts = ReadMatrixContacts(stream, contactCount, ballCount);
    RestoreCells(stream, false, build >= TablesBuild);
    const int32_t savedProcessors = stream.ReadI32();
    JoinJob();
    if (ModelState::Instance().brickOn != 0 && savedProcessors != processorCount)
        RaiseOtherJobSize();
    root = stream.ReadI32();
    matrixActive = stream.ReadU8();
    commBuf.clear();
    if (build >= KindsBuild) {
        for (int32_t &count : periodicCounts) {
            count = stream.ReadI32();
            Require(stream, count >= 0);
        }
        const Vector3D lengths = ReadVector(stream);
        for (int axis = 0; axis < 3; ++axis)
            periodicLengths[axis] = lengths.Component(axis);
        reservedVector = ReadVector(stream);
    }
    stiffness.clear();
    if (build < TablesBuild || stream.ReadU8() == 0)
        return;
    stiffness.resize(StiffnessEntries);
    for (StiffnessEntry &entry : stiffness) {
        entry.row = stream.ReadI32();
        entry.column = stream.ReadI32();
        entry.value = stream.ReadF64();
        Require(stream, entry.row >= 0 && entry.row < Dofs && entry.column >= 0 && entry.column < Dofs);
    }
}

void BrickModel::RestoreOld(File &stream) {
    BrickRecordsRead read;
    read.Read(stream, 0);
    ballCount = static_cast<int32_t>(read.balls.size());
    contactCount = static_cast<int32_t>(read.contacts.size());
    balls = std::move(read.balls);
    contacts = std::move(read.contacts);
    imagePairs = read.imagePairs;
    masterPairs = read.masterPairs;
    imagePairCount = read.imageCount;
    masterPairCount = read.masterCount;
    captureTimestep = read.captureTimestep;
    reservedReal = read.reservedReal;
    nx = read.sizes[0];
    ny = read.sizes[1];
    nz = read.sizes[2];
    itemCapacity = std::max(imagePairCount, masterPairCount);
    RestoreCells(stream, true, false);
    processorCount = stream.ReadI32();
    root = stream.ReadI32();
    matrixContacts.reset();
    if (stream.ReadU8() != 0)
        matrixContacts = ReadMatrixContacts(stream, contactCount, ballCount);
}

void BrickModel::RestoreCells(File &stream, bool old, bool tables) {
    const int32_t count = ReadCount(stream, CellBytes);
    Require(stream, int64_t(nx) * ny * nz == count);
    for (BrickCell &cell : cells)
        RemoveCellBalls(cell);
    cells.clear();
    cells.resize(static_cast<std::size_t>(count));
    cellCount = count;
    for (BrickCell &cell : cells) {
        cell.kind = stream.ReadI32();
        Require(stream, BrickCell::IsKind(cell.kind));
        cell.processor = stream.ReadI32();
        if (stream.ReadU8() != 0) {
            // The old layout holds a node per brick ball in any cell that has nodes.
            const int32_t nodes = old                               ? ballCount
                                  : cell.kind == BrickCell::Element ? 8
                                  : cell.kind == BrickCell::Matrix  ? ballCount
                                                                    : 0;
            if (nodes > 0)
                ReadNodes(stream, cell, nodes);
        }
        const int32_t contactsCode = old ? (stream.ReadU8() != 0 ? OwnArray : NoArray) : ReadCode(stream);
        if (contactsCode == ModelArray)
            cell.matrixContacts = matrixContacts;
        else if (contactsCode == OwnArray)
            cell.matrixContacts = ReadMatrixContacts(stream, contactCount, ballCount);
        if (stream.ReadU8() != 0) {
            stream.CheckCount(ballCount, 4);
            cell.ballPositions.resize(static_cast<std::size_t>(ballCount));
            for (uint32_t &position : cell.ballPositions)
                position = static_cast<uint32_t>(stream.ReadI32());
            cell.balls.assign(cell.ballPositions.size(), nullptr);
        }
        if (old)
            continue;
        for (const auto &[own, model, pairCount] :
             {std::tuple{&cell.imagePairs, &imagePairs, imagePairCount},
              std::tuple{&cell.masterPairs, &masterPairs, masterPairCount}}) {
            const int32_t code = ReadCode(stream);
            if (code == ModelArray)
                *own = *model;
            else if (code == OwnArray)
                *own = ReadPairs(stream, pairCount, ballCount);
        }
        cell.items.assign(static_cast<std::size_t>(itemCapacity), TransferRecord{});
        if (!tables || stream.ReadU8() == 0)
            continue;
        cell.neighbours.resize(Neighbours);
        for (int32_t &neighbour : cell.neighbours) {
            neighbour = stream.ReadI32();
            Require(stream, neighbour >= -1 && neighbour < count);
        }
    }
    ownCells.assign(static_cast<std::size_t>(count), 0);
}

void BrickModel::Relink() {
    BallList &list = BallList::Instance();
    for (BrickCell &cell : cells) {
        for (std::size_t t = 0; t < cell.ballPositions.size(); ++t)
            cell.balls[t] = static_cast<Ball *>(list.At(cell.ballPositions[t]));
        cell.ballPositions.clear();
    }
    RefreshPartners();
}
