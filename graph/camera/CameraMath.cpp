/*
 * Turns three angles into a view rotation, and reads a plane normal and a turn back out of a view
 * matrix. The turn is measured from what RotatedPerpendicular gives at angle 0, so another
 * reference axis there would change it.
 */
#include "graph/camera/CameraMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

Matrix3f Rows(const Vec3f &r0, const Vec3f &r1, const Vec3f &r2) {
    Matrix3f m;
    m.SetRow(0, r0);
    m.SetRow(1, r1);
    m.SetRow(2, r2);
    return m;
}

} // namespace

Matrix3f RotationFromAngles(float ax, float ay, float az) {
    const float cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay);
    const float cz = std::cos(az), sz = std::sin(az);
    const Matrix3f rx = Rows(Vec3f(1, 0, 0), Vec3f(0, cx, sx), Vec3f(0, -sx, cx));
    const Matrix3f ry = Rows(Vec3f(cy, 0, -sy), Vec3f(0, 1, 0), Vec3f(sy, 0, cy));
    const Matrix3f rz = Rows(Vec3f(cz, sz, 0), Vec3f(-sz, cz, 0), Vec3f(0, 0, 1));
    return Matrix3f::Product(Matrix3f::Product(rz, ry), rx).Inverse();
}

Vec3f RotatedPerpendicular(const Vec3f &a, float theta) {
    // With a along z, subtracting the part along a would leave almost nothing of z to normalize.
    const Vec3f r = std::fabs(a.Dot(Vec3f(0, 0, 1))) > 0.999999f ? Vec3f(0, 1, 0) : Vec3f(0, 0, 1);
    const Vec3f u = Vec3f::Unit(r - a.Dot(r) * a);
    return u * std::cos(theta) + Vec3f::Cross(a, u) * std::sin(theta);
}

void PlaneFromMatrix(const Matrix3f &m, Vec3f &normal, float &zAngle) {
    normal = -m.Row(1);
    const Vec3f u0 = RotatedPerpendicular(normal, 0.0f);
    // Rounding can push a dot product just past 1, where asin and acos give NaN.
    const float s = std::asin(std::clamp(Vec3f::Cross(normal, u0).Dot(m.Row(2)), -1.0f, 1.0f));
    const float c = std::acos(std::clamp(u0.Dot(m.Row(2)), -1.0f, 1.0f));
    // The cosine alone fits two angles, so the sign of the sine decides: sine -1 and cosine 0 give
    // c = pi/2 and the angle 3 pi/2.
    zAngle = s < -1e-6f ? std::fabs(2.0f * std::numbers::pi_v<float> - c) : std::fabs(c);
}
