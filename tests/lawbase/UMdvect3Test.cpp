/*
 * Checks the vector's arithmetic, its in-place operators and | as the dot product, with numbers
 * that binary floating point holds exactly, so plain equality is enough.
 */
#include "lawbase/UMdvect3.h"

#include <gtest/gtest.h>

namespace {

void ExpectVector(const UMdvect3 &v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(UMdvect3, Arithmetic) {
    const UMdvect3 a(1, 2, 3);
    const UMdvect3 b(4, -5, 6);
    ExpectVector(UMdvect3(), 0, 0, 0);
    ExpectVector(a + b, 5, -3, 9);
    ExpectVector(a - b, -3, 7, -3);
    ExpectVector(a * 2, 2, 4, 6);
    ExpectVector(b / 2, 2, -2.5, 3);

    UMdvect3 c = a;
    // The steps build on one another: x goes from 1 to -3, 6 and 1.5.
    c -= b;
    ExpectVector(c, -3, 7, -3);
    c *= -2;
    ExpectVector(c, 6, -14, 6);
    c /= 4;
    ExpectVector(c, 1.5, -3.5, 1.5);
    c.Fill(0.5);
    ExpectVector(c, 0.5, 0.5, 0.5);
}

TEST(UMdvect3, DotOperator) {
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_EQ(UMdvect3(1, 2, 3) | UMdvect3(4, -5, 6), 12.0);
    EXPECT_EQ(UMdvect3(1, 0, 0) | UMdvect3(0, 1, 0), 0.0);
}

} // namespace
