#pragma once

#include "kernel/maths/Vec3f.h"

// The rotation of the model-mode view from its angles about x, y and z (radians):
// Inverse(Rz(az) Ry(ay) Rx(ax)). Row 1 is the viewing direction and row 2 its up; angles (0, 0, 0)
// look along +y with z up.
Matrix3f RotationFromAngles(float ax, float ay, float az);
inline Matrix3f RotationFromAngles(const Vec3f &angles) {
    return RotationFromAngles(angles.x, angles.y, angles.z);
}

// A unit vector perpendicular to the unit axis a, turned by theta about it from the reference that
// z (or y for an axis along z) gives.
Vec3f RotatedPerpendicular(const Vec3f &a, float theta);

// The plane-mode orientation of a view matrix: the normal (opposite the viewing direction) and the
// turn of the picture's up about it.
void PlaneFromMatrix(const Matrix3f &m, Vec3f &normal, float &zAngle);
