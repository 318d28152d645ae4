/*
 * Saves a brick model to a stream and rebuilds it in two stages, restore and relink. Writer and
 * reader share a base that fixes the array codes and some field lists; the rest of the field order
 * is spelled out in both and must be changed in both. The reader goes strictly in stream order,
 * since earlier numbers size and check later parts: the ball count comes before the indices, the
 * matrix size before the cells. Restored cells hold only list positions, which Relink turns into
 * ball pointers once the ball list is back. BrickSectionOf offers the stages as callbacks that
 * work on the dimension's model slot.
 */
#pragma once

// The brick model in the save file, written once for both programs: the current layout on writing;
// on reading, the layout of the file's identity (version 3.0 files and builds up to 171 the old one,
// later builds the parts they hold). Every count and index is checked against the file's own numbers
// before it sizes or addresses anything. The instantiating file includes the dimension's ball list.

#include "kernel/file/File.h"
#include "model/brick/multi/BrickMultiOf.h"
#include "model/cycle/ModelState.h"
#include "model/module/ModelServices.h"
#include "model/module/VectorFile.h"

#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

// What the writer and the reader share: the array codes and the fields the dimension has.
template <class D> class BrickFileOf {
protected:
    using Model = BrickMultiOf<D>;
    using BrickBall = typename Model::BrickBall;
    using BrickContact = typename Model::BrickContact;
    using MatrixContact = typename Model::MatrixContact;
    using BrickNode = typename Model::BrickNode;
    using BrickCell = typename Model::BrickCell;
    using TransferRecord = typename Model::TransferRecord;
    using Vector = typename D::Vector;
    using Pairs = std::shared_ptr<std::vector<BrickPair>>;
    using MatrixContacts = std::shared_ptr<std::vector<MatrixContact>>;

    static constexpr int32_t Axes = D::Axes;
    // Array codes of a cell: none, the model's array, a private one that follows.
    static constexpr int32_t NoArray = 0;
    // A cell read with this code takes the model's own pointer, so the sharing that existed at the
    // save exists again after the restore.
    static constexpr int32_t ModelArray = 1;
    static constexpr int32_t OwnArray = 2;

    // The matrix dimensions the file holds: nx, ny and, in space, nz (the plane's is 1).
    template <class M> static auto Sizes(M &model) {
        // decltype gives pointers to const for a const model, so the same list serves the writer
        // and the reader. With two axes the resize drops nz.
        std::vector<decltype(&model.nx)> sizes{&model.nx, &model.ny, &model.nz};
        sizes.resize(Axes);
        return sizes;
    }
    // A pair as ball, partner and its offset along each axis.
    static std::vector<int32_t *> PairFields(BrickPair &pair) {
        // The order matters: ReadPairs takes entries 0 and 1 as ball and partner and checks the
        // entries from 2 on as offsets. In the plane the resize leaves four fields, and dz keeps
        // its 0.
        std::vector<int32_t *> fields{&pair.ball, &pair.partner, &pair.dx, &pair.dy, &pair.dz};
        fields.resize(2 + Axes);
        return fields;
    }
    // The nodes a cell of the kind holds.
    static int32_t NodesOf(const Model &model, int32_t kind) {
        // The file holds no node count, so writer and reader both derive it here from the kind.
        // Kinds other than Element and Matrix give 0.
        if (kind == BrickCell::Element)
            return D::BrickNodes;
        return kind == BrickCell::Matrix ? model.ballCount : 0;
    }
    // Compares the pointers, not the contents: a private copy equal to the model's array still
    // counts as OwnArray. The null test comes first, because two null pointers would otherwise
    // compare equal and give ModelArray.
    template <class Array> static int32_t ArrayCode(const Array &cells, const Array &model) {
        if (!cells)
            return NoArray;
        return cells == model ? ModelArray : OwnArray;
    }
};

// The current layout of the model's present state.
template <class D> class BrickWriterOf : BrickFileOf<D> {
    using Base = BrickFileOf<D>;
    using Base::Axes;
    using Base::OwnArray;
    using typename Base::BrickBall;
    using typename Base::BrickCell;
    using typename Base::BrickContact;
    using typename Base::BrickNode;
    using typename Base::MatrixContacts;
    using typename Base::Model;
    using typename Base::Pairs;
    using typename Base::Vector;

public:
    BrickWriterOf(const Model &model, File &stream) : model_(model), stream_(stream) {}

    void Write() {
        WriteValue(stream_, model_.origin);
        // The loops below run over the vectors while the reader goes by these two counts, so each
        // count must equal the size of its vector or the reader falls out of step.
        stream_.WriteI32(model_.ballCount);
        stream_.WriteI32(model_.contactCount);
        for (const BrickBall &ball : model_.balls)
            WriteBall(ball);
        for (const BrickContact &contact : model_.contacts)
            WriteContact(contact);
        // Both counts precede both arrays, as ReadRecords expects.
        stream_.WriteI32(model_.imagePairCount);
        stream_.WriteI32(model_.masterPairCount);
        WritePairs(model_.imagePairs);
        WritePairs(model_.masterPairs);
        stream_.WriteF64(model_.captureTimestep);
        stream_.WriteF64(model_.reservedReal);
        for (const int32_t *size : Base::Sizes(model_))
            stream_.WriteI32(*size);
        // This byte tells an absent array from one with no entries, which a contact count of 0
        // alone could not.
        stream_.WriteU8(model_.matrixContacts ? 1 : 0);
        WriteMatrixContacts(model_.matrixContacts);
        stream_.WriteI32(model_.cellCount);
        for (const BrickCell &cell : model_.cells)
            WriteCell(cell);
        stream_.WriteI32(model_.processorCount);
        stream_.WriteI32(model_.root);
        stream_.WriteU8(model_.matrixActive);
        for (int axis = 0; axis < Axes; ++axis)
            stream_.WriteI32(model_.periodicCounts[axis]);
        for (int axis = 0; axis < Axes; ++axis)
            stream_.WriteF64(model_.periodicLengths[axis]);
        WriteValue(stream_, model_.reservedVector);
        // No entry count is written: the reader takes Model::StiffnessEntries terms after a 1, so
        // a table that is not empty must have exactly that many.
        stream_.WriteU8(model_.stiffness.empty() ? 0 : 1);
        for (const StiffnessEntry &entry : model_.stiffness) {
            stream_.WriteI32(entry.row);
            stream_.WriteI32(entry.column);
            stream_.WriteF64(entry.value);
        }
    }

private:
    void WriteList(const std::vector<int32_t> &list) {
        stream_.WriteI32(static_cast<int32_t>(list.size()));
        for (const int32_t value : list)
            stream_.WriteI32(value);
    }

    void WriteBall(const BrickBall &ball) {
        stream_.WriteF64(ball.radius);
        WriteValue(stream_, ball.position);
        // Density comes second here, unlike in the record's declaration; ReadBall names the values
        // in this same order.
        for (const double value : {ball.mass, ball.density, ball.ks, ball.kn, ball.friction, ball.damping})
            stream_.WriteF64(value);
        stream_.WriteI32(ball.flags);
        stream_.WriteI32(ball.partner);
        WriteList(ball.siblings);
        WriteList(ball.images);
        WriteValue(stream_, ball.force);
        for (const double weight : ball.weights)
            stream_.WriteF64(weight);
    }

    void WriteContact(const BrickContact &contact) {
        for (const int32_t value : {contact.end1, contact.end2, contact.kind})
            stream_.WriteI32(value);
        for (const double value : {contact.normalForce, contact.ks, contact.kn, contact.friction,
                                   contact.bondNormalStrength, contact.bondShearStrength})
            stream_.WriteF64(value);
        WriteValue(stream_, contact.shearForce);
        for (const double value : contact.stiffness)
            stream_.WriteF64(value);
        stream_.WriteI32(contact.hasParallelBond);
        // A contact without a parallel bond ends at its flag. ReadContact tests the same flag, so
        // nothing may be added after this return unless the reader is changed to match.
        if (contact.hasParallelBond == 0)
            return;
        for (const double value : contact.parallelBond)
            stream_.WriteF64(value);
        // Space's bond carries its shear force and moment as vectors after its values.
        if constexpr (requires { contact.bondMoment; }) {
            WriteValue(stream_, contact.bondShearForce);
            WriteValue(stream_, contact.bondMoment);
        }
    }

    void WritePairs(const Pairs &pairs) {
        // Nothing marks a missing array, and the reader goes on to take as many pairs as the count
        // says. A null model array therefore needs a count of 0.
        if (!pairs)
            return;
        // The loop copies each pair because PairFields takes a mutable reference; the model's own
        // pairs are not handed out.
        for (BrickPair pair : *pairs)
            for (const int32_t *value : Base::PairFields(pair))
                stream_.WriteI32(*value);
    }

    // The length is not written. The reader takes contactCount entries for the model's array and
    // for a private one alike, so both must have that size.
    void WriteMatrixContacts(const MatrixContacts &contacts) {
        if (!contacts)
            return;
        for (const auto &contact : *contacts) {
            stream_.WriteI32(contact.end1);
            stream_.WriteI32(contact.end2);
            for (const double value : contact.stiffness)
                stream_.WriteF64(value);
        }
    }

    void WriteNode(const BrickNode &node) {
        for (const Vector &v :
             {node.velocity, node.displacement, node.position, node.appliedForce, node.internalForce})
            WriteValue(stream_, v);
        stream_.WriteF64(node.mass);
        stream_.WriteF64(node.damping);
        for (const uint8_t fix : node.fix)
            stream_.WriteU8(fix);
    }

    void WriteCell(const BrickCell &cell) {
        stream_.WriteI32(cell.kind);
        stream_.WriteI32(cell.processor);
        const int32_t nodes = Base::NodesOf(model_, cell.kind);
        // Nodes go out only if their number is the one the reader will derive from the kind. A
        // matrix cell of a 40-ball brick is written with its nodes when nodeCount is 40; with any
        // other number the byte is 0 and the cell restores without nodes.
        const bool hasNodes = cell.nodes != nullptr && cell.nodeCount == nodes;
        stream_.WriteU8(hasNodes ? 1 : 0);
        for (int32_t n = 0; hasNodes && n < nodes; ++n)
            WriteNode(cell.nodes[n]);
        const int32_t springs = Base::ArrayCode(cell.matrixContacts, model_.matrixContacts);
        stream_.WriteI32(springs);
        if (springs == OwnArray)
            WriteMatrixContacts(cell.matrixContacts);
        // Again without a length: the reader expects ballCount positions after a 1, so a list that
        // is not empty needs one entry per brick ball, deleted ones included.
        stream_.WriteU8(cell.balls.empty() ? 0 : 1);
        // A deleted ball has no place in the ball list: 0, which restores as none.
        for (const auto *ball : cell.balls)
            stream_.WriteI32(ball != nullptr ? ball->Index() : 0);
        // The pairs hold addresses, so the loop copies no shared pointer. Image pairs come before
        // master pairs, as in ReadCell, and a private array must have the same length as the
        // model's, whose count the reader uses for it.
        for (const auto &[own, shared] : {std::pair{&cell.imagePairs, &model_.imagePairs},
                                          std::pair{&cell.masterPairs, &model_.masterPairs}}) {
            const int32_t code = Base::ArrayCode(*own, *shared);
            stream_.WriteI32(code);
            if (code == OwnArray)
                WritePairs(*own);
        }
        // After a 1 the reader takes D::BrickNeighbours entries, so a table that is not empty must
        // have that size.
        stream_.WriteU8(cell.neighbours.empty() ? 0 : 1);
        for (const int32_t neighbour : cell.neighbours)
            stream_.WriteI32(neighbour);
    }

    const Model &model_;
    File &stream_;
};

// The layout of the file being read, into a new model; a read error leaves the model to be
// discarded.
template <class D> class BrickReaderOf : BrickFileOf<D> {
    using Base = BrickFileOf<D>;
    using Base::Axes;
    using Base::ModelArray;
    using Base::NoArray;
    using Base::OwnArray;
    using typename Base::BrickBall;
    using typename Base::BrickCell;
    using typename Base::BrickContact;
    using typename Base::BrickNode;
    using typename Base::MatrixContacts;
    using typename Base::Model;
    using typename Base::Pairs;
    using typename Base::TransferRecord;
    using typename Base::Vector;

    // Layout parts by build: contact kinds and the periodic part, then the weights, neighbour tables
    // and stiffness table.
    static constexpr int32_t KindsBuild = 183;
    static constexpr int32_t TablesBuild = 200;
    // The smallest number of bytes each record takes in the file: a count beyond what the rest of the
    // file can hold is damage.
    static constexpr uint32_t VectorBytes = 8 * Axes;
    // Seven reals (the radius and six properties), two vectors, and four integers: flags, partner
    // and the lengths of two lists. In space that is 56 + 48 + 16 = 120 bytes. List entries and
    // weights are left out, since lists may be empty and builds before 200 have no weights;
    // counting them would refuse good files.
    static constexpr uint32_t BallBytes = 8 * 7 + 2 * VectorBytes + 4 * 4;
    // A contact: its ends, its bond flag and, from build 183, its kind.
    static constexpr uint32_t ContactBytes =
        4 * 3 + 8 * 6 + sizeof(BrickContact::shearForce) + 8 * D::BrickStiffnessTerms;
    static constexpr uint32_t PairBytes = 4 * (2 + Axes);
    static constexpr uint32_t MatrixContactBytes = 4 * 2 + 8 * D::BrickStiffnessTerms;
    // In space 5 * 24 + 16 + 3 = 139 bytes, the last three being the fix bytes.
    static constexpr uint32_t NodeBytes = 5 * VectorBytes + 8 * 2 + Axes;
    // Kind, processor and one byte each for nodes, springs and balls: 11 bytes.
    static constexpr uint32_t OldCellBytes = 4 * 2 + 3;
    // Five integers (kind, processor, spring code and two pair codes) and the bytes for nodes and
    // balls, 22 in all. The neighbour byte is not counted because only builds from 200 on have it.
    static constexpr uint32_t CellBytes = 4 * 5 + 2;

public:
    BrickReaderOf(Model &model, File &stream) : model_(model), stream_(stream) {}

    void Read() {
        const int32_t build = RestoredFileBuild();
        const bool current = RestoredFileVersion() > 300 && build > 171;
        // Both flags must be set before ReadRecords, which already depends on them. Build 190 of a
        // version above 300, for instance, sets kinds_ but not tables_: contact kinds and the
        // periodic part are read, while weights, neighbours and stiffness are not looked for.
        kinds_ = current && build >= KindsBuild;
        tables_ = current && build >= TablesBuild;
        if (current)
            model_.origin = ReadVector();
        ReadRecords();
        // In the current layout the springs come before the cells, because a cell's code may refer
        // to them. Old cells have no such code, and their file holds the shared springs after the
        // processors.
        if (current)
            ReadSharedSprings();
        ReadCells(current);
        ReadProcessors();
        // The old layout ends with the shared springs. What follows in this method is not in such
        // a file, so those members keep the values the new model started with.
        if (!current) {
            ReadSharedSprings();
            return;
        }
        model_.matrixActive = stream_.ReadU8();
        model_.commBuf.clear();
        if (kinds_)
            ReadPeriodic();
        model_.stiffness.clear();
        // The flag is tested first so that the byte is consumed only where the layout has one.
        // Without a table the vector stays empty, which Write records as 0.
        if (tables_ && stream_.ReadU8() != 0)
            ReadStiffness();
    }

private:
    // Ends the read by an exception, leaving the model half filled; the owner of the model has to
    // discard it.
    void Require(bool sound) {
        if (!sound)
            throw File::ReadExcept(stream_);
    }
    int32_t ReadCount(uint32_t bytesEach) {
        const int32_t count = stream_.ReadI32();
        stream_.CheckCount(count, bytesEach);
        return count;
    }
    int32_t ReadCode() {
        const int32_t code = stream_.ReadI32();
        Require(code >= NoArray && code <= OwnArray);
        return code;
    }
    // With ten balls IsBall accepts 0 to 9 and IsEnd also accepts -1, the mark for none. Both need
    // ballCount to be set already.
    bool IsBall(int32_t index) const { return index >= 0 && index < model_.ballCount; }
    bool IsEnd(int32_t index) const { return index >= -1 && index < model_.ballCount; }
    Vector ReadVector() {
        Vector v;
        ReadValue(stream_, v);
        return v;
    }

    // Items 2 to 8: the records, the pairs, the capture time step and the matrix size.
    void ReadRecords() {
        const int32_t balls = ReadCount(BallBytes);
        const int32_t contacts = ReadCount(ContactBytes);
        // Set before the first record is read, because a ball may name a later one: the partner of
        // ball 0 can be ball 9.
        model_.ballCount = balls;
        model_.balls.assign(static_cast<std::size_t>(balls), BrickBall{});
        for (BrickBall &ball : model_.balls)
            ReadBall(ball);
        model_.contactCount = contacts;
        model_.contacts.assign(static_cast<std::size_t>(contacts), BrickContact{});
        for (BrickContact &contact : model_.contacts)
            ReadContact(contact);
        model_.imagePairCount = ReadCount(PairBytes);
        model_.masterPairCount = ReadCount(PairBytes);
        // Taken after both pair counts are stored; ReadCells sizes each cell's item buffer by it.
        model_.itemCapacity = model_.PairItemCapacity();
        model_.imagePairs = ReadPairs(model_.imagePairCount);
        model_.masterPairs = ReadPairs(model_.masterPairCount);
        model_.captureTimestep = stream_.ReadF64();
        model_.reservedReal = stream_.ReadF64();
        // A plane file holds only nx and ny, and this 1 keeps the product that ReadCells compares
        // with the cell count correct. In space the loop overwrites it.
        model_.nz = 1;
        for (int32_t *size : Base::Sizes(model_)) {
            *size = stream_.ReadI32();
            // Negative sizes are refused one by one, since two of them could cancel out: -2 * -3 *
            // 1 is 6 and would match a count of 6.
            Require(*size >= 0);
        }
    }

    std::vector<int32_t> ReadList() {
        const int32_t count = ReadCount(4);
        Require(count <= model_.ballCount);
        std::vector<int32_t> list(static_cast<std::size_t>(count));
        for (int32_t &index : list) {
            index = stream_.ReadI32();
            Require(IsBall(index));
        }
        return list;
    }

    void ReadBall(BrickBall &ball) {
        ball.radius = stream_.ReadF64();
        ball.position = ReadVector();
        for (double *value : {&ball.mass, &ball.density, &ball.ks, &ball.kn, &ball.friction, &ball.damping})
            *value = stream_.ReadF64();
        ball.flags = stream_.ReadI32();
        ball.partner = stream_.ReadI32();
        Require(IsEnd(ball.partner));
        ball.siblings = ReadList();
        ball.images = ReadList();
        ball.force = ReadVector();
        // In a file without weights they keep the zeros the fresh record has.
        if (tables_)
            for (double &weight : ball.weights)
                weight = stream_.ReadF64();
    }

    void ReadContact(BrickContact &contact) {
        contact.end1 = stream_.ReadI32();
        contact.end2 = stream_.ReadI32();
        Require(IsEnd(contact.end1) && IsEnd(contact.end2));
        // Older files have no kind here, and the contact keeps its default of 0.
        if (kinds_) {
            contact.kind = stream_.ReadI32();
            Require(contact.kind >= 0 && contact.kind <= 2);
        }
        for (double *value : {&contact.normalForce, &contact.ks, &contact.kn, &contact.friction,
                              &contact.bondNormalStrength, &contact.bondShearStrength})
            *value = stream_.ReadF64();
        ReadValue(stream_, contact.shearForce);
        for (double &value : contact.stiffness)
            value = stream_.ReadF64();
        contact.hasParallelBond = stream_.ReadI32();
        if (contact.hasParallelBond == 0)
            return;
        for (double &value : contact.parallelBond)
            value = stream_.ReadF64();
        if constexpr (requires { contact.bondMoment; }) {
            ReadValue(stream_, contact.bondShearForce);
            ReadValue(stream_, contact.bondMoment);
        }
    }

    Pairs ReadPairs(int32_t count) {
        // Each private copy in a cell is read through here too, so the count is checked again
        // against what is left of the file at that point.
        stream_.CheckCount(count, PairBytes);
        auto pairs = std::make_shared<std::vector<BrickPair>>(static_cast<std::size_t>(count));
        for (BrickPair &pair : *pairs) {
            const std::vector<int32_t *> fields = Base::PairFields(pair);
            for (int32_t *value : fields)
                *value = stream_.ReadI32();
            Require(IsBall(pair.ball) && IsEnd(pair.partner));
            // Partners lie in the same or an adjoining cell, so each offset is -1, 0 or 1: (1, 0,
            // -1) passes, and a 2 anywhere throws.
            for (std::size_t d = 2; d < fields.size(); ++d)
                Require(*fields[d] >= -1 && *fields[d] <= 1);
        }
        return pairs;
    }

    MatrixContacts ReadMatrixContacts() {
        // contactCount is the length of every spring array, shared or private, and must have been
        // read before.
        stream_.CheckCount(model_.contactCount, MatrixContactBytes);
        auto made = std::make_shared<typename MatrixContacts::element_type>(
            static_cast<std::size_t>(model_.contactCount));
        for (auto &contact : *made) {
            contact.end1 = stream_.ReadI32();
            contact.end2 = stream_.ReadI32();
            Require(IsEnd(contact.end1) && IsEnd(contact.end2));
            for (double &value : contact.stiffness)
                value = stream_.ReadF64();
        }
        return made;
    }
    // The byte and, when it is 1, the model's springs.
    void ReadSharedSprings() {
        // The reset makes a 0 byte leave a null pointer, which cells with the ModelArray code then
        // share.
        model_.matrixContacts.reset();
        if (stream_.ReadU8() != 0)
            model_.matrixContacts = ReadMatrixContacts();
    }

    void ReadNodes(BrickCell &cell, int32_t count) {
        stream_.CheckCount(count, NodeBytes);
        cell.nodes = std::make_unique<BrickNode[]>(static_cast<std::size_t>(count));
        // Stored together with the array, because WriteCell saves nodes only when this count fits
        // the kind.
        cell.nodeCount = count;
        for (int32_t n = 0; n < count; ++n) {
            BrickNode &node = cell.nodes[n];
            for (Vector *v : {&node.velocity, &node.displacement, &node.position, &node.appliedForce,
                              &node.internalForce})
                ReadValue(stream_, *v);
            node.mass = stream_.ReadF64();
            node.damping = stream_.ReadF64();
            for (uint8_t &fix : node.fix)
                fix = stream_.ReadU8();
        }
    }

    // The cells anew, each with a zeroed item buffer: a cell of the old layout has no pairs, and so
    // packs nothing, but it may still receive.
    void ReadCells(bool current) {
        const int32_t count = ReadCount(current ? CellBytes : OldCellBytes);
        // Widening nx first makes the whole product 64-bit: 2000 * 2000 * 2000 is 8,000,000,000,
        // more than 32 bits hold.
        Require(int64_t(model_.nx) * model_.ny * model_.nz == count);
        model_.cells.clear();
        // A cell can be moved but not copied, so the assign used for balls and contacts would not
        // compile here; clear and resize give fresh cells instead.
        model_.cells.resize(static_cast<std::size_t>(count));
        // Must precede the loop: ReadCell checks neighbour indices against it, and a cell may name
        // one that has not been read yet.
        model_.cellCount = count;
        for (BrickCell &cell : model_.cells) {
            cell.kind = stream_.ReadI32();
            Require(BrickCell::IsKind(cell.kind));
            cell.processor = stream_.ReadI32();
            if (current)
                ReadCell(cell);
            else
                ReadOldCell(cell);
            cell.items.assign(static_cast<std::size_t>(model_.itemCapacity), TransferRecord{});
        }
        model_.ownCells.assign(static_cast<std::size_t>(count), 0);
    }
    void ReadCell(BrickCell &cell) {
        const int32_t nodes = Base::NodesOf(model_, cell.kind);
        // The byte is read before the node count is tested. The other way round, a cell kind
        // without nodes would leave it in the stream and shift everything after it.
        if (stream_.ReadU8() != 0 && nodes > 0)
            ReadNodes(cell, nodes);
        const int32_t springs = ReadCode();
        if (springs == ModelArray)
            cell.matrixContacts = model_.matrixContacts;
        else if (springs == OwnArray)
            cell.matrixContacts = ReadMatrixContacts();
        ReadBallPositions(cell);
        for (const auto &[own, shared, count] :
             {std::tuple{&cell.imagePairs, &model_.imagePairs, model_.imagePairCount},
              std::tuple{&cell.masterPairs, &model_.masterPairs, model_.masterPairCount}}) {
            const int32_t code = ReadCode();
            if (code == ModelArray)
                *own = *shared;
            else if (code == OwnArray)
                *own = ReadPairs(count);
        }
        // The neighbours are the last part of a cell, which is why returning here is possible; a
        // part added later has to be read before this test or without the return.
        if (!tables_ || stream_.ReadU8() == 0)
            return;
        cell.neighbours.resize(D::BrickNeighbours);
        for (int32_t &neighbour : cell.neighbours) {
            neighbour = stream_.ReadI32();
            // -1 stands for no neighbouring element cell.
            Require(neighbour >= -1 && neighbour < model_.cellCount);
        }
    }
    // The old layout: a node per brick ball in any cell that has nodes, and private springs.
    void ReadOldCell(BrickCell &cell) {
        if (stream_.ReadU8() != 0 && model_.ballCount > 0)
            ReadNodes(cell, model_.ballCount);
        // An old cell has a plain byte instead of an array code, so springs that are present are
        // always the cell's own.
        if (stream_.ReadU8() != 0)
            cell.matrixContacts = ReadMatrixContacts();
        ReadBallPositions(cell);
    }
    // The byte and, when it is 1, the list position of each brick ball's ball (0 for none), which
    // the relink turns into the ball.
    void ReadBallPositions(BrickCell &cell) {
        if (stream_.ReadU8() == 0)
            return;
        stream_.CheckCount(model_.ballCount, 4);
        cell.ballPositions.resize(static_cast<std::size_t>(model_.ballCount));
        for (uint32_t &position : cell.ballPositions)
            position = static_cast<uint32_t>(stream_.ReadI32());
        // Null pointers hold the places until the relink, which uses one index for both vectors
        // and so needs them equally long.
        cell.balls.assign(cell.ballPositions.size(), nullptr);
    }

    // A model that runs on several processes needs a job of the size it was saved by; the model
    // takes this job's size and rank.
    void ReadProcessors() {
        const int32_t saved = stream_.ReadI32();
        // The saved count is kept in a local and the job joined first, because the comparison
        // needs this job's size in the model. Saved by 4 processes and read by 2, the file is
        // refused while brickOn is nonzero; with brickOn 0 the difference is accepted.
        model_.JoinJob();
        if (ModelState::Instance().brickOn != 0 && saved != model_.processorCount)
            Model::RaiseOtherJobSize();
        model_.root = stream_.ReadI32();
    }

    void ReadPeriodic() {
        // All the counts come before all the lengths, as Write puts them, so the two loops cannot
        // be merged.
        for (int axis = 0; axis < Axes; ++axis) {
            model_.periodicCounts[axis] = stream_.ReadI32();
            Require(model_.periodicCounts[axis] >= 0);
        }
        for (int axis = 0; axis < Axes; ++axis)
            model_.periodicLengths[axis] = stream_.ReadF64();
        model_.reservedVector = ReadVector();
    }

    void ReadStiffness() {
        model_.stiffness.resize(Model::StiffnessEntries);
        for (StiffnessEntry &entry : model_.stiffness) {
            entry.row = stream_.ReadI32();
            entry.column = stream_.ReadI32();
            entry.value = stream_.ReadF64();
            // Row and column number the degrees of freedom from 0, so Dofs itself is out of range.
            // In space, direction 1 of node 2 is 3 * 2 + 1 = 7.
            Require(entry.row >= 0 && entry.row < Model::Dofs && entry.column >= 0 &&
                    entry.column < Model::Dofs);
        }
    }

    Model &model_;
    File &stream_;
    // Both stay false until Read has worked out the layout; the record and cell readers consult
    // them.
    bool kinds_ = false;
    bool tables_ = false;
};

// The model's section and its re-link.
template <class D> struct BrickSaveOf {
    static void Save(const BrickMultiOf<D> &model, File &stream) { BrickWriterOf<D>(model, stream).Write(); }
    static void Restore(BrickMultiOf<D> &model, File &stream) { BrickReaderOf<D>(model, stream).Read(); }
    // Each ball cell's saved list positions become the balls of the restored ball list (none for 0
    // or a position the list lacks); then the partners are refreshed.
    static void Relink(BrickMultiOf<D> &model) {
        auto &list = D::BallList::Instance();
        // Cells without saved positions pass through unchanged, because the inner loop then has no
        // turns.
        for (auto &cell : model.cells) {
            for (std::size_t t = 0; t < cell.ballPositions.size(); ++t)
                cell.balls[t] = static_cast<typename D::Ball *>(list.At(cell.ballPositions[t]));
            // With the positions gone, a second relink leaves the ball pointers as they are.
            cell.ballPositions.clear();
        }
        // Runs after the loop, when the balls of all cells are in place; inside it, cells still to
        // come would have null entries.
        model.RefreshPartners();
    }
};

// The brick section of the model state for the dimension's brick model, where "build" keeps it.
template <class D> const ModelState::BrickSection &BrickSectionOf() {
    using Model = typename D::BrickModel;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The callbacks capture nothing and look the slot up at each call. Saving
    // dereferences the slot without a test, so exists must have returned true first.
    static const ModelState::BrickSection section{
        .exists = [] { return D::BrickModelSlot() != nullptr; },
        .save = [](File &stream) { BrickSaveOf<D>::Save(*D::BrickModelSlot(), stream); },
        .restore =
            [](File &stream) {
                // A reference to the slot's pointer, so that the assignments below change the slot
                // itself.
                Model *&slot = D::BrickModelSlot();
                // A damaged section leaves no model behind, never a freed one.
                delete slot;
                slot = nullptr;
                // The unique_ptr owns the new model while it is read. If Restore throws, the
                // partial model is deleted and the slot stays null; only a complete one is
                // released into it.
                std::unique_ptr<Model> model(D::NewBrickModel());
                BrickSaveOf<D>::Restore(*model, stream);
                slot = model.release();
            },
        .relink =
            [] {
                // With no model in the slot the relink does nothing.
                if (Model *model = D::BrickModelSlot())
                    BrickSaveOf<D>::Relink(*model);
            },
    };
    return section;
}
