#pragma once

#include "kernel/maths/Vector3D.h"

// A 3 x 3 matrix of doubles stored row by row.
struct Matrix3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // m x v: row i of m dotted with v gives component i.
    static Vector3D Apply(const Matrix3 &a, const Vector3D &v) {
        return Vector3D(a.m[0][0] * v.x + a.m[0][1] * v.y + a.m[0][2] * v.z,
                        a.m[1][0] * v.x + a.m[1][1] * v.y + a.m[1][2] * v.z,
                        a.m[2][0] * v.x + a.m[2][1] * v.y + a.m[2][2] * v.z);
    }
    static Matrix3 Transpose(const Matrix3 &a) {
        Matrix3 t;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                t.m[i][j] = a.m[j][i];
        return t;
    }
};
