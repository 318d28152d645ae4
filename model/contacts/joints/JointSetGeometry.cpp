/*
 * Plain vector geometry for joint planes, without state. The functions take normal vectors as unit
 * length and do not normalise them; PlaneFrame builds its dip as the cross product of strike and
 * normal.
 */
#include "model/contacts/joints/JointSetGeometry.h"

#include <cmath>

namespace {

// Below this a normal's component counts as 0.
constexpr double Flat = 1e-6;

} // namespace

bool PlaneCutsBox(const Vector3D &p, const Vector3D &n, const Vector3D &low, const Vector3D &high) {
    bool above = false;
    bool below = false;
    for (const double x : {low.x, high.x})
        for (const double y : {low.y, high.y})
            for (const double z : {low.z, high.z}) {
                // The signed distance from the plane; only its sign matters here. A single corner
                // at 0 sets both flags, so a plane that just touches the box cuts it.
                const double side = (Vector3D(x, y, z) - p).Dot(n);
                above = above || side >= 0.0;
                below = below || side <= 0.0;
                if (above && below)
                    return true;
            }
    return false;
}

Vector3D ProjectOntoPlane(const Vector3D &n, const Vector3D &q, const Vector3D &p) {
    return q - (q - p).Dot(n) * n;
}

PlaneAxes PlaneFrame(const Vector3D &n) {
    const bool xFlat = std::fabs(n.x) < Flat;
    const bool yFlat = std::fabs(n.y) < Flat;
    // A horizontal plane has no steepest line, so dip is set to x; strike takes the sign of n.z to
    // keep the frame's handedness.
    if (xFlat && yFlat)
        return {Vector3D(1.0, 0.0, 0.0), Vector3D(0.0, n.z < 0.0 ? -1.0 : 1.0, 0.0), n};
    Vector3D strike(1.0, 0.0, 0.0);
    if (!xFlat && yFlat) {
        strike = Vector3D(0.0, 1.0, 0.0);
    } else if (!xFlat) {
        const double g = n.y / n.x;
        // Gives a horizontal unit vector at right angles to n: for n = (0.6, 0.8, 0), g is 4/3, k
        // is 0.8 and strike is (0.8, -0.6, 0).
        const double k = std::sqrt(1.0 / (1.0 / (g * g) + 1.0));
        strike = Vector3D(k, -k / g, 0.0);
    }
    Vector3D dip(strike.y * n.z, -strike.x * n.z, strike.x * n.y - strike.y * n.x);
    // Turning both vectors makes dip point down without changing the handedness.
    if (dip.z > 0.0) {
        dip *= -1.0;
        strike *= -1.0;
    }
    return {dip, strike, n};
}
