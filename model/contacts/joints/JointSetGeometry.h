#pragma once

#include "kernel/maths/Vector3D.h"

// The geometry of joint planes: which planes pass through the box of the balls, and the frame in
// which a plane's discs are placed.

// True when the box has a corner on each side of the plane through p with the unit normal n (a
// corner on the plane counts for both). The corners go x outermost, then y, then z, and the test
// stops at the corner that completes the pair.
bool PlaneCutsBox(const Vector3D &p, const Vector3D &n, const Vector3D &low, const Vector3D &high);

// The point q moved along the unit normal n onto the plane through p.
Vector3D ProjectOntoPlane(const Vector3D &n, const Vector3D &q, const Vector3D &p);

// The rows of a plane's frame: the dip vector (the steepest line down the plane), the strike vector
// (horizontal, in the plane) and the unit normal.
struct PlaneAxes {
    Vector3D dip;
    Vector3D strike;
    Vector3D normal;
};
PlaneAxes PlaneFrame(const Vector3D &n);
