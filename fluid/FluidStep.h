#pragma once

#include "fluid/FluidCellLoops.h"
#include "fluid/FluidCoupling.h"
#include "fluid/FluidModelOf.h"
#include "fluid/FluidSweeps.h"
#include "kernel/console/Console.h"
#include "model/cycle/CycleServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// The fluid step: a solve whenever the fluid's own step has elapsed, iterated until every cell's
// mass residual is below the criterion or the iteration limit is passed; it ends by choosing the
// next step and setting every ball's fluid force, which stays on the ball until the next solve.

// The solve counts from its start: one interrupted or failed still counts, and its time is taken.
// One whose residual is no longer a number has diverged: the cells go back to where it started and
// the balls keep the forces of the last solve, so that the cycle stops on a model that can go on.
template <class D> void FluidModelOf<D>::Step(Console &console, int &lastKey) {
    Setup();
    const ModelState &state = ModelState::Instance();
    if (fluidTime + tdel > state.time)
        return;
    ++solveCount;
    fluidTime = state.time;
    StoreOldValues();
    AverageBallsOnFaces();
    ComputePorosity();
    RunCallbackPoint(14);
    RelaxPorosity();
    const double lastResidual = maxResidual;
    iteration = 0;
    for (;;) {
        TakeStopKey(console, lastKey);
        if (iteration % 10 == 0)
            PrintStatus(console);
        maxResidual = SolveMomentum();
        if (!std::isfinite(maxResidual)) {
            RestoreOldValues();
            maxResidual = lastResidual;
            const std::string reached = std::to_string(iteration);
            throw TVRExcept(FormatMessageArgs(FluidTexts::Diverged().Text(), reached.c_str()));
        }
        if (maxResidual < crit && iteration != 0)
            break;
        if (iteration > iterationLimit) {
            const std::string limit = std::to_string(iterationLimit);
            console.WriteWarningLine(
                FormatMessageArgs(FluidTexts::NoConvergence().Text(), limit.c_str()).Text());
            break;
        }
        ++iteration;
        CorrectPressure();
    }
    PrintStatus(console);
    const double oldStep = tdel;
    UpdateTimeStep();
    ScaleDrag(oldStep / tdel);
    ApplyBallForces();
}

template <class D> void FluidModelOf<D>::StoreOldValues() {
    solveStart.resize(cells.size());
    ForCells(FluidCellRange::All, [&](int32_t i, int32_t j, int32_t k) {
        const int32_t index = CellIndex(i, j, k);
        Cell &cell = cells[index];
        cell.oldVelocity = cell.velocity;
        for (int a = 0; a < Axes; ++a)
            cell.oldBallVelocity[a] = cell.ballVelocity[a];
        cell.oldPorosity = cell.newPorosity;
        cell.oldTemperature = cell.temperature;
        cell.correction = 0.0;
        solveStart[index].pressure = cell.pressure;
        std::copy(std::begin(cell.drag), std::end(cell.drag), solveStart[index].drag);
    });
}

// The porosities stay: they are the balls' and were finite.
template <class D> void FluidModelOf<D>::RestoreOldValues() {
    ForCells(FluidCellRange::All, [&](int32_t i, int32_t j, int32_t k) {
        const int32_t index = CellIndex(i, j, k);
        Cell &cell = cells[index];
        cell.velocity = cell.oldVelocity;
        cell.pressure = solveStart[index].pressure;
        std::copy(std::begin(solveStart[index].drag), std::end(solveStart[index].drag), cell.drag);
        cell.correction = 0.0;
        cell.temperature = cell.oldTemperature;
    });
}

// The automatic step is the interval's mechanical steps, shortened so that neither the fluid nor the
// balls cross half the smallest cell in it; no step is shorter than the mechanical one.
template <class D> void FluidModelOf<D>::UpdateTimeStep() {
    const double mechanical = ModelState::Instance().timestep;
    if (fixedStep == 0) {
        tdel = interval * mechanical;
        const double smallest = *std::min_element(size, size + Axes);
        double fluidSpeed = 1e-20, ballSpeed = 1e-20;
        for (const Cell &cell : cells) {
            fluidSpeed = std::max(fluidSpeed, cell.velocity.Length());
            for (const Vector &velocity : cell.ballVelocity)
                ballSpeed = std::max(ballSpeed, velocity.Length());
        }
        if (smallest / (2.0 * fluidSpeed) < tdel)
            tdel = smallest / (2.0 * fluidSpeed);
        if (smallest / (2.0 * ballSpeed) < tdel)
            tdel = smallest / (2.0 * ballSpeed);
    }
    if (tdel < mechanical)
        tdel = mechanical;
}

// Rewrites the cycle's status line in place on a terminal; a file or pipe gets it as a line.
template <class D> void FluidModelOf<D>::PrintStatus(Console &console) const {
    if (FluidStatusPrefix.IsEmpty())
        return;
    char progress[48];
    std::snprintf(progress, sizeof progress, "%5d %7.3e \r", iteration, maxResidual);
    String line = FluidStatusPrefix;
    line.Append(progress);
    console.WriteStatus(line.Text());
}
