#pragma once

#include "model/partition/Par.h"

#include <cstdint>

struct RatioSums;

namespace model2d {

// A force scale at or below the single-precision value of 1e-14 gives a local ratio of 0, as in the
// three-dimensional ratio walk.
constexpr double SmallForceScale = static_cast<double>(1e-14f);

// The disks' per-sub-step passes of the plane's cycle: law of motion, ratio statistics and the resets
// of the per-step sums. The sums are the cycle's running totals, added to in place.

// The explicit scheme with local damping for every disk that is not a periodic image: two axes, a
// spin about the normal integrated into the angle. Adds each free axis's unbalanced force to sum and
// counts it.
void BallsLawOfMotion(double &sum, int32_t &count);
// Every disk free along x or y adds its unbalanced force and force scale, and raises the largest
// unbalanced force and local ratio.
void BallRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio);
// Partition mode: the terms that the coming law of motion and ratio walk take from the disks another
// process counts, from their present forces, leaving the disks as they are.
Par::ModelSums BallTermsCountedElsewhere();
// Zeroes every disk's force and force scale, then applies the bending springs when any disk has them.
void ResetBallForceSums();
// Zeroes every disk's stiffness sums.
void ResetBallStiffnessSums();

} // namespace model2d
