/*
 * Instantiates the cell functions for three dimensions and keeps the two error texts in one place,
 * handed out by reference through accessor functions.
 */
#include "fluid/FluidCellIntrinsic.h"

#include "fluid/FluidCellIntrinsicOf.h"

namespace {

const ModelErrorMessage NoFluid("fluid object does not exist");
const ModelErrorMessage NoFluidCell("no fluid cell");

} // namespace

const Message &FluidObjectMissingText() { return NoFluid; }
const Message &FluidCellMissingText() { return NoFluidCell; }

template class FluidCellIntrinsicOf<Dim3>;

IntrinsicGroup MakeFluidCellIntrinsics() { return FluidCellIntrinsic::MakeGroup(); }
