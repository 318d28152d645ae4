/*
 * Instantiates the shared fluid-cell intrinsics for Dim2 and returns their group.
 */
#include "fluid/plane/FluidCellIntrinsic2D.h"

#include "fluid/FluidCellIntrinsicOf.h"
#include "model2d/Dim2.h"

template class FluidCellIntrinsicOf<Dim2>;

IntrinsicGroup MakeFluidCellIntrinsics2D() { return FluidCellIntrinsicOf<Dim2>::MakeGroup(); }
