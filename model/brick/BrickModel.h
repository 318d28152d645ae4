#pragma once

#include "model/brick/BrickRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Ball;
class Console;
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

    BrickModel() = default;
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
    template <class Visit> void ForEachCellIjk(const Visit &visit);
};
