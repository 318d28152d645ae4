#pragma once

#include "kernel/maths/Matrix3.h"
#include "kernel/maths/Vector3D.h"

// The rigid motion of walls, as functions over plain values.

// The velocity x of a point of a wall spinning at w about the centre c, by the implicit midpoint
// rule: x = w x (r + a x) with r = point - c - a v and a = dt / 2. The displacement dt x turns r
// by 2 atan(dt |w| / 2) and keeps its length. Raises when the system cannot be solved.
Vector3D RotationVelocity(const Vector3D &point, const Vector3D &centre, const Vector3D &velocity,
                          const Vector3D &spin, double dt);

// An angle brought into [0, 2 pi] by whole turns, in constant time; a positive whole number of
// turns gives 2 pi, a negative one 0. Not finite: NaN.
double WrapAxialAngle(double angle);

// The local frame of a wall with the unit axis n: toLocal's rows are the local x, y and z (= n)
// axes in model coordinates, toModel its transpose. An axis along +z gives the identity, one
// along -z the half turn about y.
void BuildFrame(const Vector3D &axis, Matrix3 &toLocal, Matrix3 &toModel);
// The frame with the other horizontal choice of local axes.
void BuildFrameAlternate(const Vector3D &axis, Matrix3 &toLocal, Matrix3 &toModel);
