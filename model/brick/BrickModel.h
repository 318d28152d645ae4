#pragma once

#include "model/brick/BrickRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Ball;
class BrickDrawList;
class BrickTransport;
class BrickWire;
class Console;
class Contact;
class File;
class Range;
template <class V> struct ValueModifierOf;
using ValueModifier = ValueModifierOf<Vector3D>;
class String;

// The brick model: a large assembly built from copies of one small periodic assembly, the brick,
// each copy in a cell of a three-dimensional matrix, as real balls, as a matrix of nodes moved by the
// brick's captured contact stiffnesses, as one continuum element, or as nothing. The processes of an
// MPI job each compute the cells they own. The model state owns the one brick model.
//
// Cells are addressed by (i, j, k) or by the cell index c = i + nx (j + ny k), x fastest.
class BrickModel {
public:
    // Elements of the element stiffness matrix: 24 x 24, eight nodes times three directions.
    static constexpr int32_t StiffnessEntries = 576;
    static constexpr int32_t Dofs = 24;

    BrickModel();
    BrickModel(const BrickModel &) = delete;
    BrickModel &operator=(const BrickModel &) = delete;

    // Makes the cell matrix of nx x ny x nz ball cells of processor 0, once. A count of 0 or less,
    // or more cells than an int32 counts, is refused as out of bounds and nothing is made.
    void SetSize(int32_t nx, int32_t ny, int32_t nz);
    // The caller has checked the indices (OutOfBounds).
    void SetCellKind(int32_t i, int32_t j, int32_t k, int32_t kind);
    void SetProcessor(int32_t i, int32_t j, int32_t k, int32_t processor);
    // True for any index outside the matrix, so for every index while there are no cells.
    bool OutOfBounds(int32_t i, int32_t j, int32_t k) const;
    // Raises "Given index number(s) out of bounds" for a cell outside the matrix.
    void CheckCell(int32_t i, int32_t j, int32_t k) const;
    // The assembly is periodic over that many bricks along each axis (0: not periodic): the counts,
    // and the lengths as counts times the present brick size (the model's periodic box).
    void SetPeriodic(int32_t px, int32_t py, int32_t pz);
    // A new stiffness table of 576 entries from the file's first 576 lines "row column value" (rows
    // and columns 1 to 24); unread entries of a failed read stay (0, 0, 0.0).
    void ReadMatrix(const String &name);

    // Each brick model made in this process has its own number, never reused: what holds one may
    // outlive it and tells by the number whether the model state's brick model is still the same.
    uint64_t Serial() const { return serial_; }

    int32_t CellIndex(int32_t i, int32_t j, int32_t k) const { return i + nx * (j + ny * k); }
    // Null outside 0 to cell count - 1.
    BrickCell *Cell(int32_t index);
    int32_t CellCount() const { return cellCount; }

    // The DURV accessors: a cell outside the matrix reads 0 and takes nothing. Integer t (0 to 2) and
    // value t (0 to 9: component t mod 2 of vector t div 2, vector n the reals 3n to 3n + 2) of the
    // cell's shared record; another t reads 0 and takes nothing.
    int32_t CellProcessor(int32_t cell);
    int32_t CellKind(int32_t cell);
    int32_t SharedInteger(int32_t cell, int32_t t);
    void SetSharedInteger(int32_t cell, int32_t t, int32_t value);
    double SharedReal(int32_t cell, int32_t t);
    void SetSharedReal(int32_t cell, int32_t t, double value);
    // The balls of this process's ball cells, in the order i (outermost), j, k: per cell those of
    // the image pairs (list 1), then those of the master pairs (list 2), each when the pair has a
    // partner and its ball still exists.
    void VisitOwnBalls(const std::function<void(Ball &, int32_t list)> &visit);

    // "pbrick": the periodic assembly becomes the brick, the particle model is emptied and periodic
    // mode ends. "Cannot build bricks without existing periodic assembly" without periodic images.
    void MakeBrick(Console &console);
    // The weights of a boundary ball on the eight corner nodes of an element cell: bilinear over the
    // box face nearest to it; 0 for a ball on no face.
    void ComputeNodeWeights(int32_t index, const Ball &ball);
    // "assembly": a replica of the brick in every ball and hsmatrix cell, from the corner, with the
    // captured forces on its contacts and the outer faces fixed.
    void MakeAssembly(Console &console, const Vector3D &corner);
    // "multi": the brick model distributed from the rank that holds the brick over the MPI job (or
    // kept on one process without MPI), every own cell set up, the multi-processor flag on. "Cannot
    // build bricks without existing periodic assembly" when no rank holds a brick, "Not enough
    // processors to meet BUILD request" when a cell names a rank the job lacks, both on every rank
    // before anything is sent; any later failure ends the job.
    void MakeMultiProcessor(Console &console, const Vector3D &corner);
    // The distribution's messages to one rank, and their receipt, every field checked.
    void SendModel(BrickWire &wire) const;
    void ReceiveModel(BrickWire &wire);
    // The brick-model section of the save file, in the current layout; its restore in the layout of
    // the file's build (every count checked against the file before it sizes anything), with this
    // job's size and rank; the ball cells find their balls again in Relink, once every section is
    // read.
    void Save(File &stream) const;
    void Restore(File &stream);
    void Relink();
    // Puts the state of brick contact t onto the contact.
    void InstallContact(int32_t t, Contact &contact);

    // The set-up of cell c in the form its kind asks for: real balls at the brick's positions in the
    // cell with the captured contact states; a node per brick ball, sharing the model's matrix
    // contacts and starting with the captured forces; the eight corner nodes of an element from the
    // corner given.
    void MakeBallCell(int32_t c);
    void MakeMatrixCell(int32_t c);
    void MakeElementCell(int32_t c, const Vector3D &corner);
    // Pairs towards null cells lose their partner; in ball cells the balls whose pairs keep one are
    // the exchange's.
    void RefreshPartners();
    // "multi_installBrick": "matrix" (from a ball cell), "null" (from any) or "ball" (from a matrix
    // cell), compared whole; anything else changes nothing. The partners are refreshed after.
    void InstallBrick(int32_t c, const String &text);
    // A ball of an own ball cell is deleted: its entry goes, and its pairs lose their partner.
    void BallDeleted(const Ball &ball);
    // "fix" and "free" (keywords 1 to 3, x to z) and the ball property command (component 0 to 2 the
    // velocity, 3 to 5 the displacement) for the nodes of the own matrix and element cells in range.
    void FixNodes(int32_t keyword, uint8_t value, const Range *range);
    void SetNodeProperty(int32_t component, const ValueModifier &value, const Range *range);
    // A ball of a ball cell that stands for the master of the next cell: the exchange moves it.
    bool IsImage(const Ball &ball) const;
    // The nodes of the own matrix and element cells in cell-index and node order, those the range
    // holds (all without one).
    void ForEachOwnNode(const Range *range, const std::function<void(BrickNode &)> &visit) const;

    // The drawing of the own cells: a sphere of 0.3 x scale at every node in the range; a line along
    // every matrix contact of a cell that has the contacts and the twelve edges of every element. The
    // boxes of the nodes and of the matrix contacts' ends start at (1e20, 1e20, 1e20) and
    // (-1e20, -1e20, -1e20), and stay there without such cells.
    void DrawNodes(const Range &range, BrickDrawList &list, float scale) const;
    void DrawElements(BrickDrawList &list) const;
    void BallExtent(Vector3D &minimum, Vector3D &maximum) const;
    void ContactExtent(Vector3D &minimum, Vector3D &maximum) const;

    // The cycle of the multi-processor mode. Before the first step every cell's item count is 0;
    // the velocity phase runs in place of the clump and ball motion and the periodic update (the
    // balls' law of motion, the nodes', then the velocities packed, exchanged and unpacked), the
    // force phase in place of the force passes.
    void ClearItemCounts();
    void VelocityPhase(double &sum, int32_t &count, Console &console);
    void ForcePhase(Console &console);
    // The law of motion of the nodes of the own matrix and element cells.
    void MatrixMotion();
    // The internal forces of the own matrix and element cells, which become their applied forces.
    void MatrixForces();
    void PackVelocities();
    void UnpackVelocities();
    void PackForces();
    void UnpackForces();
    // The records queued for other processes' cells go to their owners, the shared records of every
    // cell to every process; the transport must be installed.
    void ExchangeVelocities(Console &console);
    void ExchangeForces(Console &console);

    Vector3D origin;
    std::vector<BrickBall> balls;
    std::vector<BrickContact> contacts;
    int32_t ballCount = 0;
    int32_t contactCount = 0;
    int32_t imagePairCount = 0;
    int32_t masterPairCount = 0;
    std::shared_ptr<std::vector<BrickPair>> imagePairs;
    std::shared_ptr<std::vector<BrickPair>> masterPairs;
    double captureTimestep = 0.0;
    double reservedReal = 0.0;
    int32_t nx = 0;
    int32_t ny = 0;
    int32_t nz = 0;
    int32_t cellCount = 0;
    std::vector<BrickCell> cells;
    int32_t ownRank = 0;
    int32_t processorCount = 1;
    int32_t root = 0;
    int32_t itemCapacity = 0;
    std::shared_ptr<std::vector<MatrixContact>> matrixContacts;
    // Absent (empty) until "build read".
    std::vector<StiffnessEntry> stiffness;
    uint8_t matrixActive = 0;
    // The exchanges' receive buffer, made on the first exchange, and their send buffer.
    std::vector<uint8_t> commBuf;
    std::vector<uint8_t> sendBuf;
    std::vector<int32_t> ownCells;
    int32_t periodicCounts[3] = {0, 0, 0};
    double periodicLengths[3] = {0.0, 0.0, 0.0};
    Vector3D reservedVector;

private:
    struct ExchangeState;
    void RecordBalls();
    void RecordImageLists();
    void RecordContacts(double diskThickness);
    void RecordPairs();
    void TakeRecordMaterial(Ball &ball, const BrickBall &record);
    // Where brick ball t sits in cell (i, j, k).
    Vector3D BallPosition(int32_t t, int32_t i, int32_t j, int32_t k) const;
    void CellIndices(int32_t c, int32_t &i, int32_t &j, int32_t &k) const;
    // The first contact of a's chain with b; "Error number 1 in brick-building logic" for a chain
    // entry that does not name a.
    static Contact *ContactBetween(Ball &a, Ball &b);
    void RemoveCellBalls(BrickCell &cell);
    void ConvertToMatrix(int32_t c);
    void ConvertToBalls(int32_t c);
    void ConvertToNull(int32_t c);
    // Calls visit(first, second) with the end nodes of every matrix contact of the own cells that
    // have the contacts.
    void
    ForEachOwnMatrixContact(const std::function<void(const BrickNode &, const BrickNode &)> &visit) const;
    void InstallOnReplicas(int32_t t, const std::vector<std::vector<Ball *>> &made);
    bool Owned(const BrickCell &cell) const { return cell.processor == ownRank; }
    // The cell a pair of cell (i, j, k) addresses, wrapped along the periodic axes with the shift of
    // the positions sent there; -1 for a cell outside the matrix.
    int32_t PairTarget(int32_t i, int32_t j, int32_t k, const BrickPair &pair, bool wrap,
                       Vector3D &shift) const;
    // Queues the record in the cell's items; "commBuf overflow" when they are full.
    void Append(BrickCell &cell, const TransferRecord &item);
    void PackElementVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell);
    void PackPairVelocities(int32_t i, int32_t j, int32_t k, BrickCell &cell);
    void Exchange(Console &console, bool velocities);
    // Visits every cell with its indices, i outermost, then j, then k.
    template <class Visit> void ForEachCellIjk(const Visit &visit) {
        for (int32_t i = 0; i < nx; ++i)
            for (int32_t j = 0; j < ny; ++j)
                for (int32_t k = 0; k < nz; ++k)
                    visit(i, j, k, cells[static_cast<std::size_t>(CellIndex(i, j, k))]);
    }
    bool ProcessorsSuffice() const;
    // This job's size and own rank (1 and 0 without MPI); the transport, null without MPI.
    BrickTransport *JoinJob();
    [[noreturn]] static void RaiseOtherJobSize();
    void RestoreCurrent(File &stream, int32_t build);
    void RestoreOld(File &stream);
    // The cells in the old layout or the current one, with the neighbour tables when the file has
    // them.
    void RestoreCells(File &stream, bool old, bool tables);
    // The set-up of every own cell after "multi": item buffers, the cells' forms, their pairs cut at
    // the matrix edges, the element neighbour tables, the partners.
    void SetUpCells(Console &console);
    void CutPairsAtEdges(int32_t i, int32_t j, int32_t k, BrickCell &cell);
    void MakeNeighbourTable(int32_t i, int32_t j, int32_t k, BrickCell &cell);

    uint64_t serial_;
};
