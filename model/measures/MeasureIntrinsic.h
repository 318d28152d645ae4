#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

#include <span>

// The averages, position and size of a measurement region (ids 4000 to 4028), built over each
// program's regions (MeasureIntrinsicOf.h); the first argument is the region.

// grn3d's group of its spheres, in table order, into the current intrinsic registry.
IntrinsicGroup MakeMeasureIntrinsics();

// The group's rows in table order and its category, which both programs register.
std::span<const ModelIntrinsicRow> MeasureIntrinsicRows();
const char *MeasureIntrinsicCategory();
