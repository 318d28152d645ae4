/*
 * Checks the plane geometry used for joint sets: the axes built from a plane's normal, the test
 * whether a plane cuts a box, and the projection of a point onto a plane. NormalFromDip turns dip
 * and dip direction into the normal that PlaneFrame takes, so the frame checks run through both.
 */
#include "model/contacts/joints/JointSetGeometry.h"

#include "kernel/maths/Plane.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double Degree = std::numbers::pi / 180.0;

// Compares by component with a small tolerance, since the expected values pass through roots and
// sines.
void ExpectNear(const Vector3D &actual, const Vector3D &expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

} // namespace

TEST(JointSetGeometryTest, VerticalNormalsGiveTheXAxisAsDipVector) {
    // A level plane has no steepest direction, so the x axis stands in for it. Strike is normal x
    // dip, which is why it turns round when the normal points down: (0, 0, -1) x (1, 0, 0) = (0,
    // -1, 0).
    const PlaneAxes up = PlaneFrame(Vector3D(0, 0, 1));
    ExpectNear(up.dip, Vector3D(1, 0, 0));
    ExpectNear(up.strike, Vector3D(0, 1, 0));
    const PlaneAxes down = PlaneFrame(Vector3D(0, 0, -1));
    ExpectNear(down.dip, Vector3D(1, 0, 0));
    ExpectNear(down.strike, Vector3D(0, -1, 0));
}

// Each of the three cases of the strike vector: the rows are orthonormal and the dip vector points
// down (or lies level for a vertical plane).
TEST(JointSetGeometryTest, FramesAreOrthonormalWithTheDipVectorPointingDown) {
    // Pairs of dip and dip direction in degrees. They include a dip beyond 90, where the normal
    // points below the horizon, and a vertical plane.
    const double dips[][2] = {{30, 90}, {30, 0}, {30, 45}, {60, 200}, {150, 300}, {90, 30}};
    for (const auto &[dip, direction] : dips) {
        const Vector3D n = NormalFromDip(dip * Degree, direction * Degree);
        const PlaneAxes f = PlaneFrame(n);
        EXPECT_NEAR(f.dip.Length(), 1.0, 1e-12) << dip << " " << direction;
        EXPECT_NEAR(f.strike.Length(), 1.0, 1e-12) << dip << " " << direction;
        EXPECT_NEAR(f.dip.Dot(f.strike), 0.0, 1e-12) << dip << " " << direction;
        EXPECT_NEAR(f.dip.Dot(n), 0.0, 1e-12) << dip << " " << direction;
        EXPECT_NEAR(f.strike.Dot(n), 0.0, 1e-12) << dip << " " << direction;
        // The strike vector is horizontal by definition, whatever the dip.
        EXPECT_NEAR(f.strike.z, 0.0, 1e-12) << dip << " " << direction;
        EXPECT_LE(f.dip.z, 1e-12) << dip << " " << direction;
        // Compared exactly: the normal is passed on as given, not normalised again.
        EXPECT_EQ(f.normal, n);
    }
    // Dip 30 towards dip direction 90: the plane falls towards +x.
    const PlaneAxes east = PlaneFrame(NormalFromDip(30 * Degree, 90 * Degree));
    // The dip vector is (cos 30, 0, -sin 30).
    ExpectNear(east.dip, Vector3D(std::sqrt(3.0) / 2, 0, -0.5));
}

TEST(JointSetGeometryTest, PlanesCutABoxWithACornerOnEachSide) {
    const Vector3D low(0, 0, 0);
    const Vector3D high(1, 2, 3);
    const Vector3D up(0, 0, 1);
    // The box reaches from 0 to 3 in z, so a level plane at 1.5 has corners on both sides, while
    // at 3.5 or -0.5 they are all on one.
    EXPECT_TRUE(PlaneCutsBox(Vector3D(0, 0, 1.5), up, low, high));
    EXPECT_FALSE(PlaneCutsBox(Vector3D(0, 0, 3.5), up, low, high));
    EXPECT_FALSE(PlaneCutsBox(Vector3D(0, 0, -0.5), up, low, high));
    // A face or a corner on the plane counts for both sides.
    EXPECT_TRUE(PlaneCutsBox(Vector3D(0, 0, 3), up, low, high));
    const Vector3D diagonal = Vector3D::Unit(Vector3D(1, 1, 1));
    EXPECT_TRUE(PlaneCutsBox(high, diagonal, low, high));
    // Moved 0.1 outwards from the corner, the plane has the whole box on one side.
    EXPECT_FALSE(PlaneCutsBox(high + 0.1 * diagonal, diagonal, low, high));
}

TEST(JointSetGeometryTest, ProjectionMovesAlongTheNormal) {
    const Vector3D n = Vector3D::Unit(Vector3D(1, 0, 1));
    const Vector3D q = ProjectOntoPlane(n, Vector3D(3, 5, 1), Vector3D(1, 0, 0));
    EXPECT_NEAR((q - Vector3D(1, 0, 0)).Dot(n), 0.0, 1e-12);
    // The offset from the plane point is (2, 5, 1), its part along n is 3 / sqrt(2), and taking
    // that away along n subtracts (1.5, 0, 1.5) from (3, 5, 1).
    ExpectNear(q, Vector3D(1.5, 5, -0.5));
}
