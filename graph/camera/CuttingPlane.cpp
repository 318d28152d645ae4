/*
 * Queries the listeners while the old plane is still stored, then replaces it and fires.
 */
#include "graph/camera/CuttingPlane.h"

bool CuttingPlane::Set(const Plane &plane) {
    if (!Query(&plane_, 0))
        return false;
    plane_ = plane;
    Fire(0, &plane_);
    return true;
}
