#pragma once

#include "fluid/FluidCell.h"
#include "fluid/FluidState.h"
#include "kernel/core/Message.h"
#include "kernel/core/Notifier.h"
#include "kernel/core/TVRExcept.h"
#include "model/cycle/FluidDrawSinks.h"
#include "model/cycle/FluidModel.h"
#include "model/cycle/ModelState.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <vector>

// The equations whose line sweeps take their first and last rows from the ghost cells' types.
enum class FluidEndRows {
    MomentumNormal,
    MomentumTangential,
    PressureCorrection,
    SimplerPressure,
    Temperature
};

// What a line sweep solves for: a velocity component, the pressure correction, the pressure of the
// SIMPLER stage or the temperature.
enum class FluidUnknown : std::int8_t { Velocity, Correction, Pressure, Temperature };

// A neighbour of a row's cell off the line: the axis and the side.
struct FluidNeighbour {
    std::int8_t axis;
    bool upper;
};

// One member of the sweep family: the unknown (with its velocity component), the line's axis, the
// end-row rules and the off-line neighbours whose terms go to the right-hand side, in that order.
// The rows are the faces 0..n when a velocity is swept along its own axis, else the cells 1..n.
struct FluidSweepMember {
    FluidUnknown unknown;
    std::int8_t component;
    std::int8_t axis;
    FluidEndRows ends;
    FluidNeighbour offLine[4];
};

// The cells a per-cell operation visits on every axis: 1..n, 0..n (the faces a velocity unknown
// sits on), or 0..n+1.
enum class FluidCellRange { Interior, Faces, All };

// The fluid model of the dimension D: a fixed Cartesian grid over a box of the model with one ghost
// layer on every side, the fluid's properties and the solver's settings. Cell (i, j, k) is element
// i + (j + k (ny + 2)) (nx + 2) of one contiguous array (k is 0 in the plane). Its operations are
// defined in FluidModelOf.h (lifecycle), FluidFile.h, FluidParsers.h and FluidBoundaries.h.
template <class D> class FluidModelOf final : public FluidModel {
public:
    using Cell = FluidCellOf<D>;
    using Vector = typename D::Vector;
    static constexpr int Axes = D::Axes;
    // The cell and its neighbours across faces and edges: 9 in the plane, 19 in space.
    static constexpr int CursorSize = Axes == 3 ? 19 : 9;

    using EndRows = FluidEndRows;

    // Every field at its default, no grid.
    FluidModelOf() = default;

    void ResetState() override;
    void Save(File &stream) override;
    void Restore(File &stream) override;
    void Step(Console &console, int &lastKey) override;
    void NotifyCellsChanged() override;
    void NotifyVelocitiesChanged() override;
    void SetStatusPrefix(const char *line) override { FluidStatusPrefix = String(line); }
    int32_t StepCount() const override { return solveCount; }
    double Timestep() const override { return tdel; }
    int32_t CellCount(int axis) const override { return axis < Axes ? count[axis] : 0; }
    void Extent(Vector3D &lower, Vector3D &upper) const override;
    void DrawGrid(FluidGridSink &sink, bool &nothingDrawn) override;
    int ForEachCellVelocity(FluidArrowSink &sink) override;
    double MaxCellSpeed() const override;
    bool ForEachInteriorCell(FluidCellValueSink &sink) override;
    void ParseModel(Command &command) override;
    void ParseProperty(Command &command) override;
    void ParseSet(Command &command, Console &console) override;
    void ParseBoundary(Command &command, Console &console) override;
    void AllocateGrid() override;

    // Gives up the grid and returns every field to its default.
    void SetDefaults();
    // The grid's one-time set-up before the first solve: grid, cell centres, viscosity, fluid time,
    // time step, the balls' face averages and porosity.
    void Setup();

    // The solve's parts (FluidStep.h): every cell's values at the start of a solve kept as the old
    // ones, and put back when the solve diverges; the next fluid step; the status line with the
    // iteration and residual.
    void StoreOldValues();
    void RestoreOldValues();
    void UpdateTimeStep();
    void PrintStatus(Console &console) const;

    int32_t CellIndex(int32_t i, int32_t j, int32_t k = 0) const {
        return i + (j + k * (count[1] + 2)) * (count[0] + 2);
    }
    // The cell at the index; null while no grid exists.
    Cell *CellAt(int32_t index) { return cells.empty() ? nullptr : &cells[index]; }
    Cell &At(const int32_t (&at)[3]) { return cells[CellIndex(at[0], at[1], at[2])]; }
    // Points the cursor at cell (i, j, k) and its neighbours, null beyond the ghost layer.
    void SetCursor(int32_t i, int32_t j, int32_t k = 0);

    // The ghost cells' velocities, and their pressures and corrections, by the types of the faces in
    // the order x lower, x upper, y lower, ...; and the nonactive cells' face velocities and porosity,
    // noting whether there are any.
    void ApplyVelocityBoundaries();
    void ApplyPressureBoundaries();
    void ApplyNonactiveCells();
    // Adjusts rows first and last of the line arrays, built for the line through the cell `line`
    // along the axis, by the types of the ghost cells at its two ends. component is the velocity
    // component a momentum line solves.
    void AdjustEndRows(EndRows equation, int axis, int component, const int32_t (&line)[3], int first,
                       int last);

    // Porosity and drag (FluidCoupling.h). The face control volume of axis a around the upper a face
    // of a cell holds the points that face is nearest on a; the indices of the cell whose face
    // holds the point, false when there is none.
    bool FaceVolumeAt(const Vector &point, int axis, int32_t (&at)[3]) const;
    void AverageBallsOnFaces();
    void ComputePorosity();
    void CopyPorosityToGhosts();
    void RelaxPorosity();
    double DragCoefficient(double porosity, double diameter, double velocityA, double velocityB) const;
    // The porosity of the cell's upper face on the axis.
    double FacePorosity(const Cell &cell, const int32_t (&at)[3], int axis) const;
    void FaceDrag(int32_t i, int32_t j, int32_t k = 0);
    void ScaleDrag(double factor);
    void ApplyBallForces();

    // The discretisation (FluidDiscretisation.h), per cell.
    void MomentumCoefficients(int32_t i, int32_t j, int32_t k = 0);
    void ViscousTerms(int32_t i, int32_t j, int32_t k = 0);
    double MassResidual(int32_t i, int32_t j, int32_t k = 0);
    void CorrectionCoefficients(int32_t i, int32_t j, int32_t k = 0);
    void UpdatePressure(int32_t i, int32_t j, int32_t k = 0);
    void CorrectVelocities(int32_t i, int32_t j, int32_t k = 0);
    void PseudoVelocities(int32_t i, int32_t j, int32_t k = 0);
    void PseudoMassResidual(int32_t i, int32_t j, int32_t k = 0);
    void TemperatureCoefficients(int32_t i, int32_t j, int32_t k = 0);
    // The SIMPLER stage: pseudo-velocities, their residuals, one forward pass of pressure sweeps.
    void SolvePressure();
    // Calls operation(i, j, k) on every cell of the range, k outer and i inner; shared among the
    // cycle's threads inside its team (an operation that writes only its own cell) unless not to be.
    template <class Operation> void ForCells(FluidCellRange range, Operation operation, bool shared = true);

    // The line solver (FluidSweeps.h): rows first..last of the line arrays, the solution left in
    // lineD. False, with the rows left as they were, at a zero or non-finite pivot.
    bool SolveLine(int first, int last);
    // Solves the member's line through the two fixed indices, in the order of the axes (j, k for
    // a line along x; i, k along y; i, j along z).
    void Sweep(const FluidSweepMember &member, int32_t first, int32_t second = 0);
    // Holds at 0 the rows first..last of a velocity line through the cell `line` whose faces are
    // blocked.
    void CloseBlockedRows(const FluidSweepMember &member, int32_t (&line)[3], int first, int last);
    // The member on every line of its family, every loop forward or backward.
    void SweepLines(const FluidSweepMember &member, bool backwards);
    // The members in turn on all their lines forward, then again backward.
    void SweepBothWays(std::span<const FluidSweepMember *const> members);
    // The momentum sweeps of one iteration.
    void SweepMomentum();
    // An iteration's first half: the boundaries' velocities, drag, the momentum equations (the
    // SIMPLER pressure first when asked) and their sweeps, the nonactive cells; the largest mass
    // residual. Its second half: the pressure correction, the pressure and velocities corrected,
    // the temperature when asked.
    double SolveMomentum();
    void CorrectPressure();

    // A nonactive cell is an obstacle: no flow crosses its faces. Only looked for when the last
    // ApplyNonactiveCells, which every iteration begins with, found one.
    bool Blocked(const Cell &cell) const { return obstacles && cell.type == FluidCellNonactive; }
    // The face of the cell's axis is one of an obstacle's.
    bool FaceBlocked(const Cell &cell, int axis) const {
        return Blocked(cell) || Blocked(Near(cell, axis, 1));
    }
    // The neighbour of a cell on the axis (offset -1 or +1).
    Cell &Near(Cell &cell, int axis, int offset) { return (&cell)[offset * Stride(axis)]; }
    const Cell &Near(const Cell &cell, int axis, int offset) const { return (&cell)[offset * Stride(axis)]; }
    int32_t Stride(int axis) const {
        return axis == 0 ? 1 : axis == 1 ? count[0] + 2 : (count[0] + 2) * (count[1] + 2);
    }
    // dx dy dz; the area of the face across the axis, the product of the other axes' sizes.
    double CellVolume() const;
    double FaceArea(int axis) const;

    std::vector<Cell> cells;
    Cell *cursor[CursorSize] = {};
    FluidProperties properties;
    Vector lower;
    Vector upper;
    // Interior cells and cell sizes along each axis.
    int32_t count[Axes] = {};
    double size[Axes] = {};
    // 1, 2 or 3: the axis with the most cells.
    int32_t longestAxis = 0;
    // The line solver's sub-diagonal, diagonal, super-diagonal and right-hand side.
    std::vector<double> lineA, lineB, lineC, lineD;
    double velocityRelax = 0.5;
    double pressureRelax = 0.8;
    // The model time of the last solve, and the fluid's step.
    double fluidTime = 0.0;
    double tdel = 0.0;
    int32_t idOffset = 10000;
    int32_t solveCount = 0;
    uint8_t viscousTerm = 0;
    int32_t iteration = 0;
    int32_t iterationLimit = 5000;
    // 1 when the fluid step is given, 0 when it follows the mechanical steps.
    int32_t fixedStep = 0;
    uint8_t gravityTerm = 0;
    double crit = 1e-6;
    uint8_t reservedFlag = 0;
    double temperatureRelax = 0.8;
    uint8_t thermal = 0;
    int32_t interval = 100;
    double porosityRelax = 1.0;
    uint8_t buoyancyTerm = 0;
    double maxResidual = 0.0;
    uint8_t simpler = 0;
    // Kept in save files, read by nothing.
    double reservedReals[4] = {0.001, 0.001, 0.0, 0.0};
    uint8_t reservedBytes[2] = {0, 0};
    double reservedTail[2] = {0.001, 0.0};
    uint8_t reservedLast = 0;
    // Some interior cell is nonactive.
    bool obstacles = false;

private:
    // The last interior index along the axis (0 for an axis the dimension lacks).
    int32_t LastIndex(int axis) const { return axis < Axes ? count[axis] : 0; }
    // The scatters' scratch arrays, kept between solves.
    std::vector<int32_t> ballCounts;
    std::vector<double> solidVolume;
    // What a cell holds at the start of a solve beside its old values: its pressure and its faces'
    // drag, which gave the balls their forces.
    struct SolveStart {
        double pressure;
        double drag[Axes];
    };
    std::vector<SolveStart> solveStart;
    // The balls of the last ApplyBallForces and their forces, in list order.
    std::vector<typename D::Ball *> forcedBalls;
    std::vector<Vector> ballForces;

    void MomentumOf(Cell &cell, const int32_t (&at)[3], int axis, double volume);
    double ViscousOf(const Cell &cell, const int32_t (&at)[3], int axis, double volume) const;
    // The mass residual of the cell from the velocities of the member given.
    double ResidualOf(const Cell &cell, Vector Cell::*velocities) const;
    template <class Contact> void AddLens(const Contact &contact);
    Vector BallForce(const typename D::Ball &ball) const;
    // Cells along the axis with the ghost layers (1 for an axis the dimension lacks).
    int32_t Span(int axis) const { return axis < Axes ? count[axis] + 2 : 1; }
    int64_t CellTotal() const { return CellTotal(count); }
    // The cells of a grid of the counts, ghost layers included, saturating just beyond the largest
    // grid: a cell's index, and its entry of a per-axis array, must be an int32.
    static int64_t CellTotal(const int32_t (&counts)[Axes]);
    static bool Indexable(const int32_t (&counts)[Axes]);
    void AllocateCells();
    void AllocateLines();
    void DropGrid();
    // Calls visit(ghost, interior, next interior) for every ghost cell of the face.
    template <class Visit> void ForFace(int axis, bool upperFace, Visit visit);
};

template <class D> void FluidModelOf<D>::SetDefaults() { *this = FluidModelOf<D>(); }

template <class D> void FluidModelOf<D>::ResetState() {
    FluidSetupDone = false;
    FluidGridReady = false;
    SetDefaults();
}

template <class D> void FluidModelOf<D>::NotifyCellsChanged() { FluidCellNotifier().Fire(0, nullptr); }

template <class D> void FluidModelOf<D>::NotifyVelocitiesChanged() {
    FluidVelocityNotifier().Fire(0, nullptr);
}

template <class D> void FluidModelOf<D>::Extent(Vector3D &lowerOut, Vector3D &upperOut) const {
    lowerOut = upperOut = Vector3D();
    for (int axis = 0; axis < Axes; ++axis) {
        lowerOut.Component(axis) = lower.Component(axis);
        upperOut.Component(axis) = lower.Component(axis) + count[axis] * size[axis];
    }
}

template <class D> int64_t FluidModelOf<D>::CellTotal(const int32_t (&counts)[Axes]) {
    constexpr int64_t beyond = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t total = 1;
    for (const int32_t n : counts)
        total = std::clamp<int64_t>(total * (int64_t(n) + 2), -beyond, beyond);
    return total;
}

template <class D> bool FluidModelOf<D>::Indexable(const int32_t (&counts)[Axes]) {
    return std::all_of(std::begin(counts), std::end(counts), [](int32_t n) { return n >= 0; }) &&
           CellTotal(counts) <= std::numeric_limits<int32_t>::max() / Axes;
}

template <class D> void FluidModelOf<D>::AllocateCells() {
    const int64_t total = CellTotal();
    if (!Indexable(count))
        throw MemExcept();
    try {
        cells.assign(static_cast<std::size_t>(std::max<int64_t>(total, 0)), Cell());
    } catch (const std::bad_alloc &) {
        throw MemExcept();
    }
}

// Long enough for a line along any axis (along z one more).
template <class D> void FluidModelOf<D>::AllocateLines() {
    int32_t length = 0;
    for (int axis = 0; axis < Axes; ++axis)
        length = std::max(length, count[axis] + 2);
    if constexpr (Axes == 3)
        length = std::max(length, count[2] + 3);
    for (std::vector<double> *line : {&lineA, &lineB, &lineC, &lineD})
        line->assign(static_cast<std::size_t>(length), 0.0);
}

// The sizes go with the grid: a model saved without one must not read as a grid of other counts.
template <class D> void FluidModelOf<D>::DropGrid() {
    for (std::vector<double> *line : {&lineA, &lineB, &lineC, &lineD})
        std::vector<double>().swap(*line);
    std::vector<Cell>().swap(cells);
    std::fill(std::begin(size), std::end(size), 0.0);
    std::fill(std::begin(cursor), std::end(cursor), nullptr);
    FluidGridReady = false;
    FluidSetupDone = false;
}

template <class D> void FluidModelOf<D>::AllocateGrid() {
    if (FluidGridReady)
        return;
    for (int axis = 0; axis < Axes; ++axis)
        if (count[axis] <= 0)
            throw TVRExcept(FluidTexts::NoCellCounts().Text());
    for (int axis = 0; axis < Axes; ++axis)
        size[axis] = (upper.Component(axis) - lower.Component(axis)) / count[axis];
    for (int axis = 0; axis < Axes; ++axis)
        if (!(size[axis] > 0.0))
            throw TVRExcept(FluidTexts::BadRegion().Text());
    AllocateCells();
    AllocateLines();
    FluidGridReady = true;
}

// Marked done only once it has succeeded: a set-up that failed runs again at the next step.
template <class D> void FluidModelOf<D>::Setup() {
    if (FluidSetupDone)
        return;
    AllocateGrid();
    int32_t at[3] = {0, 0, 0};
    for (at[2] = 0; at[2] < Span(2); ++at[2])
        for (at[1] = 0; at[1] < Span(1); ++at[1])
            for (at[0] = 0; at[0] < Span(0); ++at[0])
                for (int axis = 0; axis < Axes; ++axis)
                    At(at).centre.Component(axis) = lower.Component(axis) + (at[axis] - 0.5) * size[axis];
    if (properties.density == 0.0)
        throw TVRExcept(FluidTexts::ZeroDensity().Text());
    properties.kinematicViscosity = properties.viscosity / properties.density;
    if constexpr (Axes == 2)
        if (ModelState::Instance().diskThickness > 0.0)
            throw TVRExcept(FluidPlaceTexts<2>::NotForDisks().Text());
    fluidTime = ModelState::Instance().time;
    UpdateTimeStep();
    AverageBallsOnFaces();
    ComputePorosity();
    FluidSetupDone = true;
}

template <class D> void FluidModelOf<D>::SetCursor(int32_t i, int32_t j, int32_t k) {
    const bool east = i <= count[0], west = i >= 1, north = j <= count[1], south = j >= 1;
    const auto cell = [&](bool exists, int32_t ci, int32_t cj, int32_t ck) {
        return exists ? &cells[CellIndex(ci, cj, ck)] : nullptr;
    };
    Cell **c = cursor;
    *c++ = cell(true, i, j, k);
    *c++ = cell(east, i + 1, j, k);
    *c++ = cell(west, i - 1, j, k);
    *c++ = cell(north, i, j + 1, k);
    *c++ = cell(south, i, j - 1, k);
    *c++ = cell(east && north, i + 1, j + 1, k);
    *c++ = cell(west && north, i - 1, j + 1, k);
    *c++ = cell(east && south, i + 1, j - 1, k);
    *c++ = cell(west && south, i - 1, j - 1, k);
    if constexpr (Axes == 3) {
        const bool top = k <= count[2], bottom = k >= 1;
        *c++ = cell(top, i, j, k + 1);
        *c++ = cell(bottom, i, j, k - 1);
        *c++ = cell(east && top, i + 1, j, k + 1);
        *c++ = cell(west && top, i - 1, j, k + 1);
        *c++ = cell(north && top, i, j + 1, k + 1);
        *c++ = cell(south && top, i, j - 1, k + 1);
        *c++ = cell(east && bottom, i + 1, j, k - 1);
        *c++ = cell(west && bottom, i - 1, j, k - 1);
        *c++ = cell(north && bottom, i, j + 1, k - 1);
        *c++ = cell(south && bottom, i, j - 1, k - 1);
    }
}
