#pragma once

#include "model/cycle/FluidModel.h"

// The fluid model of grn3d, for the assembly to install as the program's maker.
FluidModel *NewFluidModel3D();
