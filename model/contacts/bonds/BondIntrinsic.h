#pragma once

#include "model/contacts/bonds/BondIntrinsicOf.h"
#include "model/dimension/Dim3.h"

using BondIntrinsic = BondIntrinsicOf<Dim3>;

extern template class BondIntrinsicOf<Dim3>;

// Builds grn3d's group in table order into the current intrinsic registry.
IntrinsicGroup MakeBondIntrinsics();
