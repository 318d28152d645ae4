#pragma once

#include "model/dimension/Dim3.h"
#include "model/space/CellIntrinsicOf.h"

using CellIntrinsic = CellIntrinsicOf<Dim3>;

extern template class CellIntrinsicOf<Dim3>;

// Builds grn3d's group in table order into the current intrinsic registry.
IntrinsicGroup MakeCellIntrinsics();
