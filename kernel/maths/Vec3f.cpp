/*
 * Multiplies and inverts 3 x 3 float matrices into new ones, leaving the operands unchanged.
 */
#include "kernel/maths/Vec3f.h"

Matrix3f Matrix3f::Zero() {
    Matrix3f z;
    for (auto &row : z.m)
        for (float &e : row)
            e = 0.0f;
    return z;
}

Matrix3f Matrix3f::Product(const Matrix3f &a, const Matrix3f &b) {
    // The sums need a start at zero; a default Matrix3f is the identity.
    Matrix3f p = Zero();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                p.m[i][j] += a.m[i][k] * b.m[k][j];
    return p;
}

Matrix3f Matrix3f::PreMultiply(const Matrix3f &b) const { return Product(b, *this); }

Matrix3f Matrix3f::Inverse() const {
    Matrix3f adj;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cofactor of element (j, i), so that adj is the transposed cofactor matrix.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            // The cyclic indices already carry the cofactor's sign: i = 0, j = 1 gives m[2][1] *
            // m[0][2] - m[2][2] * m[0][1].
            adj.m[i][j] = m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0];
        }
    const float det = m[0][0] * adj.m[0][0] + m[0][1] * adj.m[1][0] + m[0][2] * adj.m[2][0];
    if (det == 0.0f)
        return Zero();
    for (auto &row : adj.m)
        for (float &e : row)
            e /= det;
    return adj;
}
