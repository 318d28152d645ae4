#pragma once

#include "model/partition/Par.h"

#include <cmath>
#include <cstdint>

// The balls' per-sub-step passes of the cycle: law of motion, ratio statistics and the resets of the
// per-step sums. The sums are the cycle's running totals, added to in place.

// Local damping of one velocity component: the damped value counts only when it keeps the old sign,
// so damping never reverses or starts a motion.
inline double DampedUpdate(double old, double increment, double damping) {
    const double undamped = old + increment;
    const double sign = old < 0.0 ? -1.0 : 1.0;
    const double damped = undamped - damping * sign * std::fabs(increment);
    return damped * old > 0.0 ? damped : undamped;
}

// The explicit scheme with local damping for every ball that is not an image; adds each free degree
// of freedom's unbalanced force to sum and counts it.
void BallsLawOfMotion(double &sum, int32_t &count);

struct RatioSums {
    int32_t count = 0;
    double unbalanced = 0.0;
    double forceScale = 0.0;
};

// Every ball that is free along some axis adds its unbalanced force and force scale, and raises the
// largest unbalanced force and local ratio.
void BallRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio);

// Partition mode: the terms that the coming law of motion and ratio walk take from the balls another
// process counts, from their present forces, leaving the balls as they are.
Par::ModelSums BallTermsCountedElsewhere();

// Zeroes every ball's force and force scale, then applies the bending pairs.
void ResetBallForceSums();
// BallRatioSums and ResetBallForceSums in one walk over the balls: a ball's ratio terms read only
// its own force, so clearing it right after gives the same sums.
void BallRatioSumsAndReset(RatioSums &sums, double &maxUnbalanced, double &maxRatio);
// BallsLawOfMotion and BallRatioSumsAndReset in one walk, each ball's ratio terms and clearing right
// after its motion. The same as the two walks only while nothing in the walk can read or change
// another ball's forces: no user code, no images; the caller makes sure. After an error the forces
// are as the two walks leave them.
void BallsMoveAndGatherRatios(double &sum, int32_t &count, RatioSums &sums, double &maxUnbalanced,
                              double &maxRatio);
// Zeroes every ball's stiffness sums; nothing to do while they are known to be zero.
void ResetBallStiffnessSums();
// The stiffness sums may hold values: at the start of a cycle (a restore or anything before may
// have set them) and before a force pass that adds to them.
void MarkStiffnessSums();
// Periodic space: each image's force and moment go to its master.
void AddImageForces();
