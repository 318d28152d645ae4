/*
 * Compiles the shared brick, dof and element item templates for Dim2 here once, matching the
 * header's extern declarations.
 */
#include "modelplot2d/brick/BrickPlotItems.h"

template class BrickPlotItemOf<Dim2>;
template class DofPlotItemOf<Dim2>;
template class ElemPlotItemOf<Dim2>;
