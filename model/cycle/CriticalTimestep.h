#pragma once

class ModelState;

// Sets the model state's time step from the masses and stiffnesses of the last force pass; in the
// density-scaling modes it keeps a chosen step and scales the balls' masses instead.
void CriticalTimestep();

// The rules around the balls' walks, the same in both dimensions; each model walks its own balls.

// What one walk over the balls gathers for modes 0 and 1.
struct StiffnessPass {
    double smallestRatio = 1e100;  // the smallest mass (or inertia) over a free stiffness sum
    double largestStiffness = 0.0; // the largest free translational stiffness sum
    bool found = false;            // some ball had a free positive stiffness sum
    double freeStep = 0.0;         // the moving free balls' cap, 0 when none
    double smallestMass = 1e50;
    double largestKn = 0.0; // the balls' own; twice the largest stiffness sum stands for it when 0
    double largestKs = 0.0;
};

// The stiffness estimate when no stiffness was summed: the smallest scaled mass and the largest
// stiffness estimate of balls and contacts.
struct StiffnessEstimate {
    double mass = 1e50;
    double k = 0.0;
};

// One dimension's walks over its balls (and contacts and clumps).
struct TimestepWalks {
    // The step is not due: the stiffness sums cleared.
    void (*clearStiffnessSums)();
    // Mode 2: each ball's scaled mass and inertia from its stiffness sums (then cleared) and the
    // factor dt²/S².
    void (*scaleMasses)(const ModelState &state, double factor);
    // Modes 0 and 1: the pass's terms; mode 1 scales each ball's mass for the given step.
    StiffnessPass (*gatherStiffness)(const ModelState &state);
    // No stiffness was summed: the balls' and contacts' estimate.
    StiffnessEstimate (*estimate)();
    // The clumps' masses recomputed after a scaling.
    void (*checkClumpMasses)();
};

// The time step by the walks: mode 2 grows it 5 % a computation up to 1 and scales the masses, mode 1
// takes the given step, mode 0 the candidate of the stiffness sums or estimates, growing at most 5 % a
// computation, capped by the maximum and the free balls' cap. In partition mode the terms of mode 0
// are the whole model's, each process's walk completed over the group.
void CriticalTimestepWith(const TimestepWalks &walks);

// Whether a viscous damping ratio is set: the walk then gathers the smallest mass and largest kn, ks.
bool ViscousTimestep(const ModelState &state);
