/*
 * Checks a plane in two dimensions, given by an origin and either a normal or a dip angle. Setting
 * one form updates the other and the offset, and a flag remembers whether the normal was the form
 * given.
 */
#include "kernel/maths/Plane2D.h"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

namespace {
constexpr double Degree = 0.017453292519943295;
constexpr double Pi = std::numbers::pi;
} // namespace

// Every normal gives back the dip whose normal it is, the normals along y included.
TEST(Plane2DTest, DipOfInvertsDipNormalForEveryDirection) {
    struct Case {
        Vector2D normal;
        double dip;
    };
    // The dip runs from +y towards +x and stays within 0 to 2 pi, so (-2,2) gives 7 pi / 4 and not
    // -pi / 4. The length of the normal has no influence, and the zero vector yields pi / 2.
    const Case cases[] = {{{0, 1}, 0.0},    {{0, -1}, Pi}, {{1, 0}, Pi / 2},      {{-1, 0}, 3 * Pi / 2},
                          {{1, 1}, Pi / 4}, {{0, 5}, 0.0}, {{-2, 2}, 7 * Pi / 4}, {{0, 0}, Pi / 2}};
    for (const Case &c : cases)
        EXPECT_NEAR(Plane2D::DipOf(c.normal), c.dip, 1e-12) << c.normal.x << "," << c.normal.y;
    for (double dip : {0.0, 0.5, 1.0, Pi, 4.0, 6.0}) {
        const Vector2D n = DipNormal(dip);
        EXPECT_NEAR(Plane2D::DipOf(n), dip, 1e-12);
        EXPECT_NEAR(n.Length(), 1.0, 1e-15);
    }
}

TEST(Plane2DTest, NormalDipOffsetAndTheirGivenFlagAgree) {
    Plane2D plane;
    EXPECT_EQ(plane.Normal(), Vector2D(0, 1));
    EXPECT_FALSE(plane.NormalGiven());
    plane.SetOrigin({3, 2});
    EXPECT_EQ(plane.Offset(), 2.0);
    plane.SetNormal({3, 4});
    EXPECT_TRUE(plane.NormalGiven());
    EXPECT_NEAR(plane.Normal().x, 0.6, 1e-15);
    // The offset is the unit normal times the origin: (3,4) has length 5, so 1.8 + 1.6 = 3.4.
    EXPECT_NEAR(plane.Offset(), 0.6 * 3 + 0.8 * 2, 1e-15);
    plane.SetDip(90 * Degree);
    EXPECT_FALSE(plane.NormalGiven());
    EXPECT_NEAR(plane.Normal().x, 1.0, 1e-15);
    EXPECT_NEAR(plane.Offset(), 3.0, 1e-15);
}

TEST(Plane2DTest, PrintRightAlignsTheLabelsBehindAClampedIndent) {
    Plane2D plane;
    plane.SetOrigin({1, 2});
    plane.SetDip(30 * Degree);
    std::ostringstream out;
    plane.Print(out, 0);
    EXPECT_EQ(out.str(), " Origin: (1,2)\n Normal: (0.5,0.866025)\n    Dip: 30\n");
    std::ostringstream wide;
    plane.Print(wide, 60);
    // An indent of 60 is clamped, which puts the label at column 39.
    EXPECT_EQ(wide.str().find("Origin"), 39u);
}
