#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

// grn2d's fluid-cell values, two indices each, for the assembly to register.
IntrinsicGroup MakeFluidCellIntrinsics2D();
