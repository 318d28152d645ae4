/*
 * Instantiates the brick item templates for Dim3, matching the header's extern template
 * declarations.
 */
#include "modelplot/brick/BrickPlotItems.h"

template class BrickPlotItemOf<Dim3>;
template class DofPlotItemOf<Dim3>;
template class ElemPlotItemOf<Dim3>;
