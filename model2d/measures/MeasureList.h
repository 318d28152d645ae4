#pragma once

#include "model/measures/MeasureListOf.h"
#include "model2d/Dim2.h"
#include "model2d/measures/MeasureCircle.h"

extern template class MeasureListOf<Dim2>;

namespace model2d {

// The plane's measurement circles, in creation order.
using MeasureList = MeasureListOf<Dim2>;

} // namespace model2d
