#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

#include <span>

// A clump's kinematics and the building of clumps from balls (ids 6000 to 6028), built over each
// program's clumps (ClumpIntrinsicOf.h); the first argument is the clump.

// grn3d's group, in table order, into the current intrinsic registry.
IntrinsicGroup MakeClumpIntrinsics();

// The group's rows in table order and its category, which both programs register.
std::span<const ModelIntrinsicRow> ClumpIntrinsicRows();
const char *ClumpIntrinsicCategory();
