#pragma once

#include "model/brick/BrickModel.h"
#include "model/dimension/Dim3.h"
#include "modelplot/brick/BrickPlotItemsOf.h"

// grn3d's brick items: spheres at the nodes, lines along the matrix contacts and the elements' edges.
using DofPlotItem = DofPlotItemOf<Dim3>;
using ElemPlotItem = ElemPlotItemOf<Dim3>;

extern template class BrickPlotItemOf<Dim3>;
extern template class DofPlotItemOf<Dim3>;
extern template class ElemPlotItemOf<Dim3>;
