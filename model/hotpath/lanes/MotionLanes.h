#pragma once

#include <cstdint>

struct BallHotRecord;

// The force sums of four lanes as the law of motion found them, before it cleared them.
struct MotionLanesForces {
    alignas(32) double force[3][4] = {};
    alignas(32) double forceScale[4] = {};
};

// The law of motion of four balls at a time from their hot records, in vector lanes: two SSE2 lanes
// twice, or four AVX2 lanes where the processor has them. Every lane performs the one-ball law's IEEE
// operations in its order (MoveBall in model/hotpath/BallMotion.cpp), so both give the same bits. A
// lane moves its ball, turns it and clears its moment, force and force scale, as the walk that gathers
// the ratio terms leaves a ball; what the walk adds to its totals comes out by lane.
struct MotionLanes {
    static constexpr int Width = 4;
    // The least force scale a ratio is taken of: the single-precision value of 1e-14.
    static constexpr double SmallForceScale = static_cast<double>(1e-14f);
    static_assert(sizeof(MotionLanesForces::forceScale) == Width * sizeof(double));

    // What the law reads: the first count lanes' records and loads (the applied force, extra force and
    // applied moment, nine doubles in a row: zeros for a ball without loads); anyLoads false when every
    // lane's loads are zeros, which are then not read.
    BallHotRecord *records[Width] = {};
    const double *loads[Width] = {};
    int count = 0;
    bool anyLoads = false;
    // Write no lane from the first that reaches the tolerance on: its re-mapping may change the balls
    // after it, which are then moved again.
    bool stopAtRemap = false;
    double timestep = 0.0;
    double tolerance = 0.0;
    double gravity[3] = {};
    // The gravity of the ratio terms, taken when the walk began.
    double ratioGravity[3] = {};
    // Where the forces before clearing go (a walk that keeps them for an error writes them in place);
    // the lanes' own when null.
    MotionLanesForces *kept = nullptr;

    // What it gives: the lanes [0, committed) written to their records.
    int committed = 0;
    unsigned remap = 0; // bit l: lane l has moved a tolerance since its mapping
    // Bit l: lane l's new velocity, spin or position would not be finite; it keeps its old motion, adds no
    // terms (its free bits clear) and does not re-map. Its moment, force and force scale go as any lane's.
    unsigned stuck = 0;
    unsigned free[3] = {};                          // bit l: lane l's velocity is free along the axis
    alignas(32) double unbalanced[3][Width] = {};   // the unbalanced force along each axis
    alignas(32) double ratioUnbalanced[Width] = {}; // the ratio terms' unbalanced force, over the free axes
    // The local ratio: ratioUnbalanced over the force scale, 0 for a scale of SmallForceScale or less.
    alignas(32) double ratio[Width] = {};
    // The force and the force scale after the step, before they are cleared, unless kept elsewhere.
    MotionLanesForces own;

    MotionLanesForces &Kept() { return kept != nullptr ? *kept : own; }
    const MotionLanesForces &Kept() const { return kept != nullptr ? *kept : own; }
};

// Runs the law in every lane. Two widths, which give the same bits.
using MotionLanesFunction = void (*)(MotionLanes &lanes);
void RunMotionLanesSse2(MotionLanes &lanes);
void RunMotionLanesAvx2(MotionLanes &lanes);
// The widest the processor has.
MotionLanesFunction WidestMotionLanes();
