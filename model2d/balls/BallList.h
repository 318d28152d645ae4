/*
 * Binds the shared ball list templates to the plane and gives them short names. The extern
 * declarations stop implicit instantiation in including files, so one source file must instantiate
 * them.
 */
#pragma once

#include "model/balls/BallList.h"
#include "model/balls/GeneralBalls.h"
#include "model2d/Dim2.h"

extern template class BallListOf<Dim2>;
extern template class GeneralBallListOf<Dim2>;
extern template class GeneralBallRegistryOf<Dim2>;

namespace model2d {

// The disks, in creation order.
using BallList = BallListOf<Dim2>;
using GeneralBallList = GeneralBallListOf<Dim2>;
using GeneralBallRegistry = GeneralBallRegistryOf<Dim2>;

} // namespace model2d
