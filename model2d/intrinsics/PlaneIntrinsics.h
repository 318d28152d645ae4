#pragma once

#include "model/intrinsics/ModelIntrinsic.h"

namespace model2d {

// The plane's intrinsic groups, each built in table order into the current intrinsic registry; the
// assembly makes them in the registry's order.
IntrinsicGroup MakeGeneralIntrinsics();
IntrinsicGroup MakeBallIntrinsics();
IntrinsicGroup MakeContactIntrinsics();
IntrinsicGroup MakeBondIntrinsics();
IntrinsicGroup MakeMeasureIntrinsics();
IntrinsicGroup MakeClumpIntrinsics();
IntrinsicGroup MakeWallIntrinsics();
IntrinsicGroup MakeWallsegIntrinsics();
IntrinsicGroup MakeWallfaceIntrinsics();
IntrinsicGroup MakeCellIntrinsics();

// DURV pointers to the plane's disks, walls and contacts in save files and listings (the plane's form
// of InstallModelObjectHooks).
void InstallPlaneObjectHooks();

} // namespace model2d
