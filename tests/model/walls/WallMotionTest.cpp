/*
 * Checks the pure geometry behind wall motion: the velocity that turns a point about a centre, the
 * wrapping of an axial angle, and the matrices between model axes and a wall's local axes. The
 * functions share no state, so the tests need no fixture. Most checks test properties, such as a
 * kept distance or a round trip, and a few compare exact matrices.
 */
#include "model/walls/WallMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 6.283185307179586;

void ExpectMatrix(const Matrix3 &m, const double (&expected)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], expected[i][j], 1e-15) << i << "," << j;
}

} // namespace

TEST(WallMotionTest, RotationVelocityTurnsByTheMidpointAngleAndKeepsTheDistance) {
    const Vector3D centre(1.0, 2.0, 3.0);
    struct Case {
        Vector3D spin;
        Vector3D offset; // unit, normal to the spin
        double dt;
    } cases[] = {
        {{0, 0, 2.0}, {1, 0, 0}, 0.1},
        {{0, 0, -50.0}, {0, 1, 0}, 0.01},
        {{3.0, 0, 0}, {0, 0.6, 0.8}, 0.2},
    };
    for (const Case &c : cases) {
        const Vector3D point = centre + c.offset;
        const Vector3D x = RotationVelocity(point, centre, Vector3D(), c.spin, c.dt);
        // Where the point ends up relative to the centre after one step at the returned velocity.
        const Vector3D moved = point + c.dt * x - centre;
        // A plain step along spin x offset would leave the circle: in the first case it gives
        // sqrt(1 + 0.2^2), about 1.02.
        EXPECT_NEAR(moved.Length(), 1.0, 1e-12);
        const double w = c.spin.Length();
        // Rounding can push the product just past 1, where acos would return NaN.
        const double angle = std::acos(std::clamp(moved.Dot(c.offset), -1.0, 1.0));
        // For the first case 2 * atan(0.1) = 0.1993, slightly less than the plain angle of 0.2.
        EXPECT_NEAR(angle, 2.0 * std::atan(c.dt * w / 2.0), 1e-12);
        // The turn is in the sense of the spin.
        EXPECT_GT(Vector3D::Cross(c.offset, moved).Dot(c.spin), 0.0);
    }
}

TEST(WallMotionTest, RotationVelocityIsZeroWithoutSpin) {
    // The third argument must not show up in the result when there is no turn.
    const Vector3D x = RotationVelocity({5, 6, 7}, {1, 1, 1}, {3, 4, 5}, Vector3D(), 0.5);
    EXPECT_EQ(x, Vector3D());
}

TEST(WallMotionTest, AxialAngleWrapsByWholeTurns) {
    const struct {
        double in;
        double out;
    } cases[] = {
        {TwoPi, TwoPi},         {0.0, 0.0},
        {-0.1, TwoPi - 0.1},    {TwoPi + 0.25, 0.25},
        {3 * TwoPi + 1.0, 1.0}, {-2 * TwoPi - 1.0, TwoPi - 1.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(WrapAxialAngle(c.in), c.out, 1e-12) << c.in;
    // Both ends of the range are kept: a full turn stays a full turn, two turns come down to one,
    // and minus one turn becomes 0. A plain remainder would give 0 each time.
    EXPECT_EQ(WrapAxialAngle(TwoPi), TwoPi);
    EXPECT_EQ(WrapAxialAngle(2 * TwoPi), TwoPi);
    EXPECT_EQ(WrapAxialAngle(-TwoPi), 0.0);
}

// Past 2^53 turns a subtracted turn changes nothing: the wrap must not count turns.
TEST(WallMotionTest, HugeAxialAnglesWrapAtOnce) {
    for (const double angle : {1e20, -1e20, 1e300, -1.7e308}) {
        const double wrapped = WrapAxialAngle(angle);
        EXPECT_GE(wrapped, 0.0) << angle;
        EXPECT_LE(wrapped, TwoPi) << angle;
    }
    // An infinite angle has no remainder, so the answer is NaN and the call must still return.
    EXPECT_TRUE(std::isnan(WrapAxialAngle(INFINITY)));
    EXPECT_TRUE(std::isnan(WrapAxialAngle(NAN)));
}

TEST(WallMotionTest, UnitOfZeroStaysZero) {
    // The zero vector has no direction; dividing by its length would give NaN in all three
    // components.
    EXPECT_EQ(Vector3D::Unit(Vector3D()), Vector3D());
    EXPECT_EQ(Vector3D::Unit(Vector3D(0, 0, -2)), Vector3D(0, 0, -1));
}

TEST(WallMotionTest, FrameOfVerticalAxes) {
    Matrix3 local;
    Matrix3 model;
    BuildFrame({0, 0, 1}, local, model);
    ExpectMatrix(local, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    BuildFrame({0, 0, -1}, local, model);
    // The half turn about y.
    ExpectMatrix(local, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}});
    // A half turn is its own inverse, so both matrices are the same.
    ExpectMatrix(model, {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}});
}

TEST(WallMotionTest, FramesAreRotationsWithTheAxisAsLocalZ) {
    const Vector3D axes[] = {{1, 0, 0}, {0, 1, 0}, Vector3D::Unit({1, 2, 3}), Vector3D::Unit({-2, 1, -0.5})};
    for (const Vector3D &axis : axes) {
        // Both builders must keep the same rules; they may differ only in the choice of the
        // horizontal axes.
        for (auto build : {&BuildFrame, &BuildFrameAlternate}) {
            Matrix3 local;
            Matrix3 model;
            build(axis, local, model);
            const Vector3D z = Matrix3::Apply(local, axis);
            EXPECT_NEAR(z.z, 1.0, 1e-12);
            const Vector3D v(0.3, -1.2, 2.5);
            const Vector3D back = Matrix3::Apply(model, Matrix3::Apply(local, v));
            EXPECT_NEAR((back - v).Length(), 0.0, 1e-12);
            // Right-handed: local x cross local y is local z.
            const Vector3D ex(local.m[0][0], local.m[0][1], local.m[0][2]);
            const Vector3D ey(local.m[1][0], local.m[1][1], local.m[1][2]);
            EXPECT_NEAR((Vector3D::Cross(ex, ey) - axis).Length(), 0.0, 1e-12);
        }
    }
}

TEST(WallMotionTest, AlternateFrameTakesTheOtherHorizontalAxes) {
    Matrix3 local;
    Matrix3 model;
    BuildFrameAlternate({1, 0, 0}, local, model);
    // For the same axis along x this one takes model y and z as local x and y, the other -z and y.
    // Local coordinates from the two frames therefore cannot be mixed.
    ExpectMatrix(local, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}});
    BuildFrame({1, 0, 0}, local, model);
    ExpectMatrix(local, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}});
}
