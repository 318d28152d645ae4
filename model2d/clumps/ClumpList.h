#pragma once

#include "model/clumps/ClumpListOf.h"
#include "model2d/Dim2.h"
#include "model2d/clumps/Clump.h"

#include <cstdint>

struct RatioSums;

extern template class ClumpListOf<Dim2>;

namespace model2d {

// The plane's clumps, in creation order.
using ClumpList = ClumpListOf<Dim2>;

// The clumps' law of motion of one sub-step, before the disks': every clump sums its members' forces,
// then every clump moves. Adds to the unbalanced-force sum and count.
void ClumpsCyclePass(double &sum, int32_t &count);
// Every clump free along x or y adds its unbalanced force and force scale, and raises the largest
// unbalanced force and local ratio.
void ClumpRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio);

} // namespace model2d
