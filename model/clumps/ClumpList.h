#pragma once

#include "model/clumps/Clump.h"
#include "model/clumps/ClumpListOf.h"
#include "model/dimension/Dim3.h"

#include <cstdint>

struct RatioSums;

// Every clump of grn3d.
using ClumpList = ClumpListOf<Dim3>;
extern template class ClumpListOf<Dim3>;

// The first clump in list order with the id, or null.
Clump *FindClump(int32_t id);
// Destroys the first clump with the id; a permanent one re-maps the cell space so that the contacts
// between its former members are found again. False when there is none.
bool DeleteClump(int32_t id);
// Before a run: every clump prepared; raises for a clump of zero mass.
void CheckClumpBalls();
// The clumps take up their members' scaled masses (density scaling); raises for a clump of zero mass.
void CheckClumpMasses();
// The clumps' law of motion of one sub-step, before the balls'; adds to the unbalanced-force sum and
// count.
void ClumpsCyclePass(double &sum, int32_t &count);
// Every clump free along some axis adds its unbalanced force and force scale, and raises the largest
// unbalanced force and local ratio.
void ClumpRatioSums(RatioSums &sums, double &maxUnbalanced, double &maxRatio);
