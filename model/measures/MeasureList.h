#pragma once

#include "model/dimension/Dim3.h"
#include "model/measures/MeasureListOf.h"
#include "model/measures/MeasureSphere.h"

#include <cstdint>

// Every measurement sphere of grn3d.
using MeasureList = MeasureListOf<Dim3>;
extern template class MeasureListOf<Dim3>;

// Deletes every sphere; the largest id becomes 0.
void ClearMeasureList();
// The first sphere with that id, or null.
MeasureSphere *FindMeasure(std::int32_t id);
