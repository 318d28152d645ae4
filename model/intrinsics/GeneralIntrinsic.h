#pragma once

#include "model/dimension/Dim3.h"
#include "model/intrinsics/GeneralIntrinsicOf.h"

using GeneralIntrinsic = GeneralIntrinsicOf<Dim3>;

extern template class GeneralIntrinsicOf<Dim3>;

// Builds grn3d's group in table order into the current intrinsic registry.
IntrinsicGroup MakeGeneralIntrinsics();
