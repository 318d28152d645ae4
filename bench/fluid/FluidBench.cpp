// One iteration of the fluid solve on a grid of 64^3 cells under a through-flow, with the cycle's
// team around it as the cycle has (OMP_NUM_THREADS sets its size), and the sweeps alone.

#include "bench/CountedAllocations.h"
#include "fluid/FluidCoupling.h"
#include "fluid/FluidDiscretisation.h"
#include "fluid/FluidSweeps.h"
#include "model/cycle/CycleThreads.h"
#include "model/dimension/Dim3.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t Cells = 64;

// Built on the first call and then shared, so a benchmark starts from whatever fields the one
// before it left in the grid.
FluidModelOf<Dim3> &Flow() {
    static FluidModelOf<Dim3> fluid = [] {
        FluidModelOf<Dim3> model;
        model.upper = Vector3D(1, 1, 1);
        model.count[0] = model.count[1] = model.count[2] = Cells;
        model.properties.density = 1000;
        model.properties.viscosity = 1e-3;
        model.AllocateGrid();
        model.Setup();
        model.tdel = 1e-3;
        // Sets the border layer on the six faces, at index 0 or 65 along the axis. The loops over
        // a and b run from 0 to 65 as well, so edges and corners are visited more than once and
        // the last axis wins: (0, 0, 5) is first a velocity cell and then a slip wall.
        for (int axis = 0; axis < 3; ++axis)
            for (bool upper : {false, true})
                for (int32_t a = 0; a < Cells + 2; ++a)
                    for (int32_t b = 0; b < Cells + 2; ++b) {
                        int32_t at[3] = {0, 0, 0};
                        at[axis] = upper ? Cells + 1 : 0;
                        at[(axis + 1) % 3] = a;
                        at[(axis + 2) % 3] = b;
                        auto &cell = model.At(at);
                        // The flow enters through the lower x face and leaves through the upper
                        // one; the other four faces are slip walls.
                        cell.type =
                            axis == 0 ? (upper ? FluidCellPressure : FluidCellVelocity) : FluidCellSlipWall;
                        cell.boundaryVelocity = Vector3D(0.1, 0, 0);
                    }
        int n = 0;
        for (auto &cell : model.cells) {
            // The remainder runs from 0 to 100, so porosity lies between 0.5 and about 0.797; n =
            // 1 gives 0.5 + 0.3 x 37 / 101 = 0.61. The old porosity is set equal, so it shows no
            // change over the step.
            cell.porosity = cell.oldPorosity = 0.5 + 0.3 * ((n * 37) % 101) / 101.0;
            cell.ballDiameter[0] = cell.ballDiameter[1] = cell.ballDiameter[2] = 0.01;
            ++n;
        }
        return model;
    }();
    return fluid;
}

void Iteration(benchmark::State &state) {
    FluidModelOf<Dim3> &fluid = Flow();
    long allocated = 0;
    for (auto _ : state)
        RunWithCycleTeam([&] {
            // Read inside the team's function, so what starting the team allocates before this
            // point is not counted.
            const long before = allocations.load();
            fluid.SolveMomentum();
            fluid.CorrectPressure();
            allocated += allocations.load() - before;
        });
    state.SetItemsProcessed(state.iterations() * Cells * Cells * Cells);
    state.counters["threads"] = CycleThreadCount();
    state.counters["allocations/iteration"] =
        benchmark::Counter(double(allocated) / double(state.iterations()));
}

void Sweeps(benchmark::State &state) {
    FluidModelOf<Dim3> &fluid = Flow();
    for (auto _ : state) {
        fluid.SweepMomentum();
        fluid.SweepBothWays(FluidSweepOrder<3>::Correction);
    }
    state.SetItemsProcessed(state.iterations() * Cells * Cells * Cells);
}

} // namespace

// Wall-clock time is used because the work is shared among threads, and the main thread's CPU time
// would not show what the team gains.
BENCHMARK(Iteration)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Sweeps)->Unit(benchmark::kMillisecond)->UseRealTime();
