#pragma once

#include "model/module/DeleteCommand.h"

namespace model2d {

// DELETE's walks over the plane's disks and walls. The plane has no clumps yet: a clump id names
// none.
const DeleteWalks &PlaneDeleteWalks();

} // namespace model2d
