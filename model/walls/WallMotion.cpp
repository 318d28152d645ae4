/*
 * Works out the rigid rotation of walls: the velocity of a point on a spinning wall, angles
 * wrapped to one turn, and the matrices between model and local axes. The functions keep no state,
 * so their order of call is free. Both frame builders put the axis in the third row and differ
 * only in the first two.
 */
#include "model/walls/WallMotion.h"

#include "kernel/maths/LuSolver.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FullTurn = 6.283185307179586;
constexpr double VerticalLimit = 1e-6;

// The horizontal part of a unit axis; rounding may leave |n_z| a little above 1.
double Horizontal(const Vector3D &n) { return std::sqrt(std::max(0.0, 1.0 - n.z * n.z)); }

} // namespace

Vector3D RotationVelocity(const Vector3D &point, const Vector3D &centre, const Vector3D &velocity,
                          const Vector3D &w, double dt) {
    const double a = dt / 2.0;
    const Vector3D r = point - centre - a * velocity;
    const Vector3D b = Vector3D::Cross(w, r);
    // The matrix is 1 - a [w x], stored from index 1 with row and column 0 unused. Its determinant
    // is 1 + a^2 |w|^2, so finite input cannot make it singular.
    LuMatrix m = {
        {0, 0, 0, 0}, {0, 1.0, a * w.z, -a * w.y}, {0, -a * w.z, 1.0, a * w.x}, {0, a * w.y, -a * w.x, 1.0}};
    int pivots[4] = {0, 0, 0, 0};
    double parity = 0.0;
    LuDecompose(m, 3, pivots, parity);
    double x[4] = {0.0, b.x, b.y, b.z};
    LuBackSubstitute(m, 3, pivots, x);
    return Vector3D(x[1], x[2], x[3]);
}

double WrapAxialAngle(double angle) {
    if (angle >= 0.0 && angle <= FullTurn)
        return angle;
    // The remainder is exact, so a huge angle costs no more than a small one.
    const double rest = std::fmod(angle, FullTurn);
    // fmod keeps the sign of the angle: -1 leaves -1 and becomes 5.2832, while 7 leaves 0.7168.
    if (rest < 0.0)
        return rest + FullTurn;
    if (rest == 0.0)
        return angle > 0.0 ? FullTurn : 0.0;
    return rest;
}

void BuildFrame(const Vector3D &n, Matrix3 &toLocal, Matrix3 &toModel) {
    const double c = Horizontal(n);
    double sx = 1.0;
    double sy = 0.0;
    // Near the vertical the quotients would only magnify rounding in n, so the fixed direction (1,
    // 0) is used.
    if (c >= VerticalLimit) {
        sx = n.x / c;
        sy = n.y / c;
    }
    toLocal.m[0][0] = n.z * sx;
    toLocal.m[0][1] = n.z * sy;
    toLocal.m[0][2] = -c;
    toLocal.m[1][0] = -sy;
    toLocal.m[1][1] = sx;
    toLocal.m[1][2] = 0.0;
    toLocal.m[2][0] = c * sx;
    toLocal.m[2][1] = c * sy;
    toLocal.m[2][2] = n.z;
    toModel = Matrix3::Transpose(toLocal);
}

// For n = (0.6, 0, 0.8) local x is (0, 1, 0) and local y (-0.8, 0, 0.6); BuildFrame gives (0.8, 0,
// -0.6) and (0, 1, 0).
void BuildFrameAlternate(const Vector3D &n, Matrix3 &toLocal, Matrix3 &toModel) {
    const double c = Horizontal(n);
    double sx = 1.0;
    double sy = 0.0;
    if (c >= VerticalLimit) {
        sx = -n.y / c;
        sy = n.x / c;
    }
    toLocal.m[0][0] = sx;
    toLocal.m[0][1] = sy;
    toLocal.m[0][2] = 0.0;
    toLocal.m[1][0] = -n.z * sy;
    toLocal.m[1][1] = n.z * sx;
    toLocal.m[1][2] = c;
    toLocal.m[2][0] = c * sy;
    toLocal.m[2][1] = -c * sx;
    toLocal.m[2][2] = n.z;
    toModel = Matrix3::Transpose(toLocal);
}
