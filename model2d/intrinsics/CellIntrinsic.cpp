/*
 * Instantiates the shared cell intrinsics for the plane and makes their group.
 */
#include "model/space/CellIntrinsicOf.h"
#include "model2d/bodies/Body.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/space/CellSpace.h"

template class CellIntrinsicOf<Dim2>;

IntrinsicGroup model2d::MakeCellIntrinsics() { return CellIntrinsicOf<Dim2>::MakeGroup(); }
