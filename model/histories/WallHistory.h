/*
 * Names the Dim3 wall history and suppresses its implicit instantiation.
 */
#pragma once

#include "model/dimension/Dim3.h"
#include "model/histories/WallHistoryOf.h"

// grn3d's wall history.
using WallHistory = WallHistoryOf<Dim3>;

extern template class WallHistoryOf<Dim3>;
