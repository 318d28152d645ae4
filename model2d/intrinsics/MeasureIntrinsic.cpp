/*
 * Instantiates the shared measurement intrinsics for the plane and makes their group.
 */
#include "model/measures/MeasureIntrinsicOf.h"
#include "model2d/intrinsics/PlaneIntrinsics.h"
#include "model2d/measures/MeasureList.h"

template class MeasureIntrinsicOf<Dim2>;

IntrinsicGroup model2d::MakeMeasureIntrinsics() { return MeasureIntrinsicOf<Dim2>::MakeGroup(); }
