/*
 * Instantiates the shared clump intrinsics for the plane and makes their group.
 */
#include "model/clumps/ClumpIntrinsicOf.h"
#include "model2d/balls/Ball.h"
#include "model2d/clumps/ClumpList.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"

template class ClumpIntrinsicOf<Dim2>;

IntrinsicGroup model2d::MakeClumpIntrinsics() { return ClumpIntrinsicOf<Dim2>::MakeGroup(); }
