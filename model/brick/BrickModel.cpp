#include "model/brick/BrickModel.h"

#include "kernel/core/Message.h"
#include "kernel/core/String.h"
#include "kernel/core/TVRExcept.h"
#include "kernel/file/File.h"
#include "model/balls/Ball.h"
#include "model/cycle/ModelState.h"

#include <new>

namespace {

const ModelGeneralMessage OutOfBoundsText("Given index number(s) out of bounds");
const ModelErrorMessage AlreadyCreated("Brick model is already created");
const ModelErrorMessage MatrixFileError("Error reading matrix file");

constexpr unsigned MatrixLineLength = 80;
constexpr int64_t MaxCells = INT32_MAX;

[[noreturn]] void Raise(const Message &text) { throw TVRExcept(text.Text()); }

// Entry of a stiffness line: "row column value", rows and columns 1 to 24.
bool ParseStiffnessLine(String line, StiffnessEntry &entry) {
    const int32_t row = line.SplitFirst(" ").ToInt();
    const int32_t column = line.SplitFirst(" ").ToInt();
    const double value = line.SplitFirst(" ").ToReal();
    if (row < 1 || row > BrickModel::Dofs || column < 1 || column > BrickModel::Dofs)
        return false;
    entry = StiffnessEntry{row - 1, column - 1, value};
    return true;
}

uint64_t NextSerial() {
    static uint64_t last = 0;
    return ++last;
}

} // namespace

BrickModel::BrickModel() : serial_(NextSerial()) {}

void BrickModel::SetSize(int32_t x, int32_t y, int32_t z) {
    if (!cells.empty())
        Raise(AlreadyCreated);
    if (x <= 0 || y <= 0 || z <= 0 || int64_t(x) * y * z > MaxCells)
        Raise(OutOfBoundsText);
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

void BrickModel::SetCellKind(int32_t i, int32_t j, int32_t k, int32_t kind) {
    cells[static_cast<std::size_t>(CellIndex(i, j, k))].kind = kind;
}

void BrickModel::SetProcessor(int32_t i, int32_t j, int32_t k, int32_t processor) {
    cells[static_cast<std::size_t>(CellIndex(i, j, k))].processor = processor;
}

bool BrickModel::OutOfBounds(int32_t i, int32_t j, int32_t k) const {
    return i < 0 || j < 0 || k < 0 || i >= nx || j >= ny || k >= nz;
}

void BrickModel::CheckCell(int32_t i, int32_t j, int32_t k) const {
    if (OutOfBounds(i, j, k))
        Raise(OutOfBoundsText);
}

void BrickModel::SetPeriodic(int32_t px, int32_t py, int32_t pz) {
    const ModelState &state = ModelState::Instance();
    const int32_t counts[3] = {px, py, pz};
    for (int axis = 0; axis < 3; ++axis) {
        periodicCounts[axis] = counts[axis];
        periodicLengths[axis] =
            counts[axis] * (state.periodicHigh.Component(axis) - state.periodicLow.Component(axis));
    }
}

void BrickModel::ReadMatrix(const String &name) {
    stiffness.assign(StiffnessEntries, StiffnessEntry{});
    File file(name, File::ModeRead);
    file.OpenOrThrow();
    for (StiffnessEntry &entry : stiffness) {
        String line;
        // A last line without its line end still counts.
        const bool read = file.TryReadString(line, MatrixLineLength) || !line.IsEmpty();
        if (!read || !ParseStiffnessLine(line, entry))
            Raise(MatrixFileError);
    }
    file.Close();
}

BrickCell *BrickModel::Cell(int32_t index) {
    return index >= 0 && index < cellCount && !cells.empty() ? &cells[static_cast<std::size_t>(index)]
                                                             : nullptr;
}

int32_t BrickModel::CellProcessor(int32_t cell) {
    const BrickCell *c = Cell(cell);
    return c != nullptr ? c->processor : 0;
}

int32_t BrickModel::CellKind(int32_t cell) {
    const BrickCell *c = Cell(cell);
    return c != nullptr ? c->kind : 0;
}

int32_t BrickModel::SharedInteger(int32_t cell, int32_t t) {
    const BrickCell *c = Cell(cell);
    return c != nullptr && t >= 0 && t < TransferRecord::Integers ? c->shared.integers[t] : 0;
}

void BrickModel::SetSharedInteger(int32_t cell, int32_t t, int32_t value) {
    BrickCell *c = Cell(cell);
    if (c != nullptr && t >= 0 && t < TransferRecord::Integers)
        c->shared.integers[t] = value;
}

namespace {

// Value t of a shared record: component t mod 2 of vector t div 2; -1 for a t that is none.
int32_t SharedRealIndex(int32_t t) { return t >= 0 && t < 10 ? 3 * (t / 2) + t % 2 : -1; }

} // namespace

double BrickModel::SharedReal(int32_t cell, int32_t t) {
    const BrickCell *c = Cell(cell);
    const int32_t index = SharedRealIndex(t);
    return c != nullptr && index >= 0 ? c->shared.reals[index] : 0.0;
}

void BrickModel::SetSharedReal(int32_t cell, int32_t t, double value) {
    BrickCell *c = Cell(cell);
    const int32_t index = SharedRealIndex(t);
    if (c != nullptr && index >= 0)
        c->shared.reals[index] = value;
}

void BrickModel::VisitOwnBalls(const std::function<void(Ball &, int32_t list)> &visit) {
    const auto visitPairs = [&](BrickCell &cell, const std::shared_ptr<std::vector<BrickPair>> &pairs,
                                int32_t list) {
        if (!pairs)
            return;
        for (const BrickPair &pair : *pairs) {
            if (pair.partner == -1 || pair.ball < 0 ||
                static_cast<std::size_t>(pair.ball) >= cell.balls.size())
                continue;
            if (Ball *ball = cell.balls[static_cast<std::size_t>(pair.ball)])
                visit(*ball, list);
        }
    };
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t k = 0; k < nz; ++k) {
                BrickCell &cell = cells[static_cast<std::size_t>(CellIndex(i, j, k))];
                if (cell.kind != BrickCell::Balls || cell.processor != ownRank)
                    continue;
                visitPairs(cell, cell.imagePairs, 1);
                visitPairs(cell, cell.masterPairs, 2);
            }
}
