/*
 * Checks single-precision matrix inversion and transformation, and the corners and centre of a
 * box.
 */
#include "kernel/maths/Vec3f.h"

#include <gtest/gtest.h>

TEST(Matrix3fTest, InverseUndoesTheMatrixAndASingularOneGivesZero) {
    Matrix3f a;
    const float rows[3][3] = {{2, 0, 1}, {1, 3, 0}, {0, 1, 4}};
    for (int i = 0; i < 3; ++i)
        a.SetRow(i, Vec3f(rows[i][0], rows[i][1], rows[i][2]));
    const Matrix3f p = a.Inverse().PreMultiply(a);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(p.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
    // Rows times vector: 2 + 3 = 5, 1 + 6 = 7 and 2 + 12 = 14.
    const Vec3f v = a.Transform(Vec3f(1, 2, 3));
    EXPECT_EQ(v, Vec3f(5, 7, 14));

    // A row that is the sum of the others makes the determinant zero.
    a.SetRow(2, a.Row(0) + a.Row(1));
    const Matrix3f z = a.Inverse();
    for (const auto &row : z.m)
        for (float e : row)
            EXPECT_EQ(e, 0.0f);
}

TEST(Box3fTest, CornersRunThroughEveryCombinationOfMinimumAndMaximum) {
    Box3f box;
    const float v[6] = {0, 1, 2, 10, 11, 12};
    std::copy(v, v + 6, box.v);
    EXPECT_EQ(box.Corner(0), Vec3f(0, 1, 2));
    // The index bits choose the maximum for x, y and z from the lowest bit up: 5 is binary 101, so
    // x and z are maxima.
    EXPECT_EQ(box.Corner(5), Vec3f(10, 1, 12));
    EXPECT_EQ(box.Corner(7), Vec3f(10, 11, 12));
    EXPECT_EQ(box.Centre(), Vec3f(5, 6, 7));
}
