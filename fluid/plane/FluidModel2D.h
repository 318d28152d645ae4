#pragma once

#include "model/cycle/FluidModel.h"

// The fluid model of grn2d, for the assembly to install as the program's maker.
FluidModel *NewFluidModel2D();
