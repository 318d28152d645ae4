#pragma once

#include <cstdint>

class Console;
class ModelState;
struct MotionSums;

// The multi-processor brick model's MPI job, as the cycle's agreements between its ranks see it.
struct BrickJobRanks {
    int32_t processorCount = 1;
    int32_t root = 0;
    int32_t ownRank = 0;
};

// The model passes of a cycle sub-step, one entry each in the cycle's order (Cycle.cpp keeps the
// order, the entries what each pass does). Each program's assembly fills them with the passes of its
// dimension; until then they are the three-dimensional model's.
struct CyclePhases {
    // The density check, the contact models' pre-cycle check and the clump check.
    void (*prepareMechanics)();
    // The brick model's per-run preparation, in brick mode.
    void (*prepareBrickRun)(ModelState &state);
    // The time step when due (in the density-scaling modes the scaled masses), then agreed among
    // the processes of a group.
    void (*criticalTimestep)();
    void (*agreeTimestep)(ModelState &state);
    // The law of motion of clumps and balls and the periodic wrap.
    void (*moveBodies)(ModelState &state, MotionSums &sums, Console &console);
    // The ratio statistics of balls and clumps, then the contact-force sums cleared.
    void (*gatherRatioSumsAndResetForces)(ModelState &state);
    // Old faceted walls and walls.
    void (*moveBoundaries)();
    // The partition motion exchange.
    void (*exchangeMotion)();
    // The fluid step, when a fluid model exists.
    void (*stepFluid)(ModelState &state, Console &console, int &lastKey);
    // The stiffness sums cleared, then the force-displacement pass.
    void (*computeForces)(ModelState &state, Console &console);
    // The balls' force sums that a force pass left for the next law of motion, added now: the run ends.
    void (*completeForceSums)();
    // The job of the dimension's brick model; one process without a brick model.
    BrickJobRanks (*brickJobRanks)();
    // Every force sum of a ball and force of a contact that is not finite cleared; false when none was,
    // else true with the id of the first such ball in list order.
    bool (*clearForcesNotFinite)(int32_t &ballId);
};

// The phases the cycle runs.
const CyclePhases &CurrentCyclePhases();
void SetCyclePhases(const CyclePhases &phases);
// The three-dimensional model's passes (CycleServices.h).
const CyclePhases &SpaceCyclePhases();
