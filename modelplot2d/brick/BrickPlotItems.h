#pragma once

#include "model2d/Dim2.h"
#include "model2d/brick/BrickModel.h"
#include "modelplot/brick/BrickPlotItemsOf.h"

namespace plot2d {

// grn2d's brick items: disks at the nodes, lines along the matrix contacts and the elements' edges.
using DofPlotItem = DofPlotItemOf<Dim2>;
using ElemPlotItem = ElemPlotItemOf<Dim2>;

} // namespace plot2d

extern template class BrickPlotItemOf<Dim2>;
extern template class DofPlotItemOf<Dim2>;
extern template class ElemPlotItemOf<Dim2>;
