#pragma once

#include <cstdint>

struct BallHotRecord;
struct PropertySet;
struct StateRecord;

// The built-in linear law of touching pairs of balls (no bond, no user model), four pairs at a time in
// vector lanes: two SSE2 lanes twice, or four AVX2 lanes where the processor has them. Every lane
// performs the one-pair law's IEEE operations in its order, so both give the same bits.
struct PairLanes {
    static constexpr int Width = 4;
    using Axes = double[3][Width]; // x, y and z of a vector for each lane

    // What the law reads: the hot records of the balls A and T, the contact's state record and property set,
    // the square of the centres' distance (which the pass has already computed), the step. The lanes read the records themselves: a copy would keep the copying stores waiting for the
    // records' lines, and hold up the pass's other loads behind them. The law sets the state records'
    // forces, normal and point.
    BallHotRecord *a[Width] = {};
    BallHotRecord *t[Width] = {};
    StateRecord *state[Width] = {};
    const PropertySet *properties[Width] = {};
    alignas(32) double squared[Width] = {};
    double timestep = 0.0;

    // What it gives the balls.
    alignas(32) Axes force; // on T
    alignas(32) Axes momentA;
    alignas(32) Axes momentT;
    // The terms of A's and T's force scales, axis by axis: the force's magnitude on a free axis, +0 on a
    // fixed one.
    alignas(32) Axes scaleA;
    alignas(32) Axes scaleT;
    alignas(32) Axes carriedShear;
    alignas(32) Axes shearVelocity;
};

// Runs the law in every lane, with the widest lanes the processor has.
void RunPairLanes(PairLanes &lanes);

// The two widths, for tests and for the choice.
void RunPairLanesSse2(PairLanes &lanes);
void RunPairLanesAvx2(PairLanes &lanes);
bool ProcessorHasAvx2();
