#pragma once

#include "model/dimension/Dim3.h"
#include "model/histories/BallHistoryOf.h"

// grn3d's ball history: centre, velocity, spin, average stress or temperature of one ball.
using BallHistory = BallHistoryOf<Dim3>;

extern template class BallHistoryOf<Dim3>;
