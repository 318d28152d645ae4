#pragma once

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/brick/BrickRecords.h"
#include "model/cycle/ModelState.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// What the brick model of either program holds, and its description as BUILD gives it: the cell
// matrix, its kinds and owners, periodicity and element stiffness table, and the cells' user data.
// Each program's brick model derives from it with its capture, assembly and passes. The plane's
// matrix is nx x ny x 1.
//
// Cells are addressed by (i, j, k) or by the cell index c = i + nx (j + ny k), x fastest.
template <class D> class BrickModelOf {
public:
    using Vector = typename D::Vector;
    using BrickBall = BrickBallOf<D>;
    using BrickContact = BrickContactOf<D>;
    using MatrixContact = MatrixContactOf<D>;
    using BrickNode = BrickNodeOf<D>;
    using TransferRecord = TransferRecordOf<D>;
    using BrickCell = BrickCellOf<D>;

    // The element stiffness matrix: a row and a column per node and direction.
    static constexpr int32_t Dofs = D::BrickNodes * D::Axes;
    static constexpr int32_t StiffnessEntries = Dofs * Dofs;
    // The DURV user data of a cell's shared record.
    static constexpr int32_t UserReals = 10;

    BrickModelOf() : serial_(NextSerial()) {}
    BrickModelOf(const BrickModelOf &) = delete;
    BrickModelOf &operator=(const BrickModelOf &) = delete;

    // Makes the cell matrix of nx x ny x nz ball cells of processor 0, once. A count of 0 or less,
    // or more cells than an int32 counts, is refused as out of bounds and nothing is made.
    void SetSize(int32_t x, int32_t y, int32_t z) {
        if (!cells.empty())
            Fail(AlreadyCreated());
        if (x <= 0 || y <= 0 || z <= 0 || int64_t(x) * y * z > INT32_MAX)
            Fail(OutOfBoundsText());
        const int32_t count = x * y * z;
        try {
            std::vector<BrickCell> made(static_cast<std::size_t>(count));
            cells = std::move(made);
        } catch (const std::bad_alloc &) {
            throw MemExcept();
        }
        nx = x;
        ny = y;
        nz = z;
        cellCount = count;
    }
    // The caller has checked the indices (OutOfBounds).
    void SetCellKind(int32_t i, int32_t j, int32_t k, int32_t kind) {
        cells[static_cast<std::size_t>(CellIndex(i, j, k))].kind = kind;
    }
    void SetProcessor(int32_t i, int32_t j, int32_t k, int32_t processor) {
        cells[static_cast<std::size_t>(CellIndex(i, j, k))].processor = processor;
    }
    // True for any index outside the matrix, so for every index while there are no cells.
    bool OutOfBounds(int32_t i, int32_t j, int32_t k) const {
        return i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz;
    }
    // Raises "Given index number(s) out of bounds" for a cell outside the matrix.
    void CheckCell(int32_t i, int32_t j, int32_t k) const {
        if (OutOfBounds(i, j, k))
            Fail(OutOfBoundsText());
    }
    // The assembly is periodic over that many bricks along each axis (0: not periodic): the counts,
    // and the lengths as counts times the present brick size (the model's periodic box).
    void SetPeriodic(int32_t px, int32_t py, int32_t pz) {
        const ModelState &state = ModelState::Instance();
        const int32_t counts[3] = {px, py, pz};
        for (int axis = 0; axis < 3; ++axis) {
            periodicCounts[axis] = counts[axis];
            periodicLengths[axis] =
                counts[axis] * (state.periodicHigh.Component(axis) - state.periodicLow.Component(axis));
        }
    }
    // A new stiffness table from the file's first lines "row column value" (rows and columns 1 to
    // Dofs), one line an entry; unread entries of a failed read stay (0, 0, 0.0). A line's first
    // words count, however long it is.
    void ReadMatrix(const String &name) {
        stiffness.assign(StiffnessEntries, StiffnessEntry{});
        File file(name, File::ModeRead);
        file.OpenOrThrow();
        for (StiffnessEntry &entry : stiffness) {
            String line;
            // A last line without its line end still counts.
            const bool read = file.TryReadString(line, MatrixLineLength) || !line.IsEmpty();
            if (!read || !ParseStiffnessLine(line, entry))
                Fail(MatrixFileError());
        }
        file.Close();
    }

    // Each brick model made in this process has its own number, never reused: what holds one may
    // outlive it and tells by the number whether the model state's brick model is still the same.
    uint64_t Serial() const { return serial_; }

    int32_t CellIndex(int32_t i, int32_t j, int32_t k) const { return i + nx * (j + ny * k); }
    // Null outside 0 to cell count - 1.
    BrickCell *Cell(int32_t index) {
        return index >= 0 && index < cellCount && !cells.empty() ? &cells[static_cast<std::size_t>(index)]
                                                                 : nullptr;
    }
    int32_t CellCount() const { return cellCount; }

    // The DURV accessors: a cell outside the matrix reads 0 and takes nothing. Integer t (0 to 2) and
    // value t (0 to 9: component t mod 2 of vector t div 2) of the cell's shared record; another t
    // reads 0 and takes nothing.
    int32_t CellProcessor(int32_t cell) {
        const BrickCell *c = Cell(cell);
        return c != nullptr ? c->processor : 0;
    }
    int32_t CellKind(int32_t cell) {
        const BrickCell *c = Cell(cell);
        return c != nullptr ? c->kind : 0;
    }
    int32_t SharedInteger(int32_t cell, int32_t t) {
        const BrickCell *c = Cell(cell);
        return c != nullptr && t >= 0 && t < TransferRecord::Integers ? c->shared.integers[t] : 0;
    }
    void SetSharedInteger(int32_t cell, int32_t t, int32_t value) {
        BrickCell *c = Cell(cell);
        if (c != nullptr && t >= 0 && t < TransferRecord::Integers)
            c->shared.integers[t] = value;
    }
    double SharedReal(int32_t cell, int32_t t) {
        const BrickCell *c = Cell(cell);
        const int32_t index = SharedRealIndex(t);
        return c != nullptr && index >= 0 ? c->shared.reals[index] : 0.0;
    }
    void SetSharedReal(int32_t cell, int32_t t, double value) {
        BrickCell *c = Cell(cell);
        const int32_t index = SharedRealIndex(t);
        if (c != nullptr && index >= 0)
            c->shared.reals[index] = value;
    }

    Vector origin;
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
    Vector reservedVector;

protected:
    bool Owned(const BrickCell &cell) const { return cell.processor == ownRank; }

private:
    static constexpr unsigned MatrixLineLength = 80;

    [[noreturn]] static void Fail(const Message &text) { throw TVRExcept(text.Text()); }
    static const Message &OutOfBoundsText() {
        static const ModelGeneralMessage text("Given index number(s) out of bounds");
        return text;
    }
    static const Message &AlreadyCreated() {
        static const ModelErrorMessage text("Brick model is already created");
        return text;
    }
    static const Message &MatrixFileError() {
        static const ModelErrorMessage text("Error reading matrix file");
        return text;
    }
    // Entry of a stiffness line: "row column value", rows and columns 1 to Dofs.
    static bool ParseStiffnessLine(String line, StiffnessEntry &entry) {
        const int32_t row = line.SplitFirst(" ").ToInt();
        const int32_t column = line.SplitFirst(" ").ToInt();
        const double value = line.SplitFirst(" ").ToReal();
        if (row < 1 || row > Dofs || column < 1 || column > Dofs)
            return false;
        entry = StiffnessEntry{row - 1, column - 1, value};
        return true;
    }
    // Value t of a shared record: component t mod 2 of vector t div 2; -1 for a t that is none.
    static int32_t SharedRealIndex(int32_t t) {
        return t >= 0 && t < UserReals ? D::Axes * (t / 2) + t % 2 : -1;
    }
    static uint64_t NextSerial() {
        static uint64_t last = 0;
        return ++last;
    }

    uint64_t serial_;
};
