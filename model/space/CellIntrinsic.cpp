/*
 * Compiles the three-dimensional cell intrinsics once, for the header's extern template
 * declaration.
 */
#include "model/space/CellIntrinsic.h"

#include "model/bodies/Body.h"

template class CellIntrinsicOf<Dim3>;

IntrinsicGroup MakeCellIntrinsics() { return CellIntrinsic::MakeGroup(); }
