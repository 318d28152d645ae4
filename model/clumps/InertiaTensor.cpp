/*
 * Builds the 3 x 3 systems of a clump's spin and member velocities; each is factored once, then
 * solved for many right-hand sides.
 */
#include "model/clumps/InertiaTensor.h"

Vector3D InertiaTimes(const double in[6], const Vector3D &w) {
    return Vector3D(in[0] * w.x - in[3] * w.y - in[5] * w.z, -in[3] * w.x + in[1] * w.y - in[4] * w.z,
                    -in[5] * w.x - in[4] * w.y + in[2] * w.z);
}

Solver3::Solver3(const Vector3D (&rows)[3]) {
    regular_ = true;
    for (int i = 0; i < 3; ++i) {
        lu_[i + 1][1] = rows[i].x;
        lu_[i + 1][2] = rows[i].y;
        lu_[i + 1][3] = rows[i].z;
        if (rows[i] == Vector3D())
            regular_ = false;
    }
    // A row of zeros leaves lu_ undecomposed, so callers check Regular() before Solve.
    if (regular_) {
        double parity = 0.0;
        LuDecompose(lu_, 3, pivots_, parity);
    }
}

Vector3D Solver3::Solve(const Vector3D &b) const {
    // Slot 0 is padding: the LU routines count from 1.
    double x[4] = {0.0, b.x, b.y, b.z};
    LuBackSubstitute(lu_, 3, pivots_, x);
    return Vector3D(x[1], x[2], x[3]);
}

Solver3 InertiaSolver(const double in[6]) {
    const Vector3D rows[3] = {Vector3D(in[0], -in[3], -in[5]), Vector3D(-in[3], in[1], -in[4]),
                              Vector3D(-in[5], -in[4], in[2])};
    return Solver3(rows);
}

Solver3 MidStepSolver(const Vector3D &w, double h) {
    // The determinant is 1 + h²|w|², never zero: w = (0, 0, 1) and h = 0.5 give 1.25.
    const Vector3D rows[3] = {Vector3D(1.0, h * w.z, -h * w.y), Vector3D(-h * w.z, 1.0, h * w.x),
                              Vector3D(h * w.y, -h * w.x, 1.0)};
    return Solver3(rows);
}
