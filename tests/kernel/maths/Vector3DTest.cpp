/*
 * Checks that writing a 3D vector applies the stream's width to each of its three components, and
 * that an index above two reads and writes z.
 */
#include "kernel/maths/Vector3D.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

TEST(Vector3DTest, WriteVec3AppliesWidthToEachComponent) {
    std::ostringstream out;
    out << std::scientific << std::setprecision(3) << std::setw(11);
    WriteVec3(out, Vector3D(1, -2, 0.5));
    EXPECT_EQ(out.str(), "(  1.000e+00, -2.000e+00,  5.000e-01)");
}

TEST(Vector3DTest, ComponentIndexBeyondTwoIsZ) {
    Vector3D v(1, 2, 3);
    EXPECT_EQ(v.Component(0), 1);
    EXPECT_EQ(v.Component(1), 2);
    EXPECT_EQ(v.Component(7), 3);
    v.Component(5) = 9;
    EXPECT_EQ(v.z, 9);
}
