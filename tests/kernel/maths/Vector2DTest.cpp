/*
 * Checks that a written 2D vector pads each component to the stream's width but not the brackets
 * or later output, and that normalising a zero vector yields zero.
 */
#include "kernel/maths/Vector2D.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

TEST(Vector2DTest, WriteVec2AppliesWidthToEachComponentOnly) {
    std::ostringstream out;
    out << std::scientific << std::setprecision(3) << std::setw(11);
    WriteVec2(out, Vector2D(1, -2));
    out << '|' << 5;
    EXPECT_EQ(out.str(), "(  1.000e+00, -2.000e+00)|5");
}

TEST(Vector2DTest, UnitVectorOfZeroStaysZero) {
    EXPECT_EQ(UnitVector2D(Vector2D()), Vector2D());
    const Vector2D u = UnitVector2D(Vector2D(3, -4));
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, -0.8);
}
