/*
 * Checks a plane in space, whose orientation can be set as a normal or as dip and dip direction,
 * and whose offset follows from normal and origin. Further tests cover printing, the binary record
 * and the classification of segments against the plane. Angles are held in radians and printed in
 * degrees.
 */
#include "kernel/maths/Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "kernel/file/RangeFields.h"
#include "tests/kernel/MemoryStream.h"

namespace {

constexpr double Degree = 0.017453292519943295;

// Compares by component with a tolerance, because normals derived from angles carry rounding
// errors.
void ExpectNear(const Vector3D &a, const Vector3D &b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

} // namespace

TEST(PlaneTest, NormalDipAndOffsetAgree) {
    Plane plane;
    ExpectNear(plane.Normal(), {0, 0, 1});
    EXPECT_EQ(plane.Dip(), 0.0);
    EXPECT_EQ(plane.Offset(), 0.0);

    plane.SetDip(90 * Degree);
    // Dip tilts the normal away from +z and dip direction turns it from +y towards +x, so 90 and
    // 90 degrees give the x axis.
    plane.SetDipDirection(90 * Degree);
    ExpectNear(plane.Normal(), {1, 0, 0});

    plane.SetNormal({0, 1, 1});
    EXPECT_NEAR(plane.Dip() / Degree, 45.0, 1e-9);
    EXPECT_NEAR(plane.DipDirection(), 0.0, 1e-12);
    plane.SetNormal({1, 1, 1});
    EXPECT_NEAR(plane.DipDirection() / Degree, 45.0, 1e-9);

    plane.SetNormal({0, 0, 1});
    plane.SetOrigin({0, 0, 2});
    EXPECT_DOUBLE_EQ(plane.Offset(), 2.0);
}

TEST(PlaneTest, PrintClampsTheIndentAndTheRecordHasEightyBytes) {
    Plane plane;
    plane.SetOrigin({1, 2, 3});
    std::ostringstream out;
    plane.Print(out, 0);
    EXPECT_EQ(out.str(), " Origin: (1,2,3)\n Normal: (0,0,1)\n    Dip: 0\n Dip D.: 0\n");
    std::ostringstream wide;
    plane.Print(wide, 50);
    EXPECT_EQ(wide.str().substr(0, 40), std::string(39, ' ') + "O");

    MemoryStream stream;
    FileFieldWriter writer(stream);
    plane.Write(writer);
    // The record size is part of the file format; a change would make existing records unreadable.
    EXPECT_EQ(stream.bytes.size(), 80u);
    Plane copy;
    FileFieldReader reader(stream);
    copy.Read(reader);
    ExpectNear(copy.Origin(), {1, 2, 3});
    // The offset is right in the copy too: normal (0,0,1) times origin (1,2,3) is 3.
    EXPECT_DOUBLE_EQ(copy.Offset(), 3.0);
}

// The derivation has no guard at a zero second argument: dip and dip direction describe every
// normal, also those along x and the horizontal ones.
TEST(PlaneTest, DipAndDipDirectionDescribeTheNormal) {
    const struct {
        Vector3D normal;
        double dip, dipDirection; // degrees
    } cases[] = {
        {{0, 0, 1}, 0, 0},     {{0, 1, 1}, 45, 0},    {{1, 0, 1}, 45, 90},  {{1, 0, 0}, 90, 90},
        {{0, -1, 0}, 90, 180}, {{-1, 0, 0}, 90, 270}, {{0, 0, -1}, 180, 0}, {{1, 1, 0}, 90, 45},
    };
    for (const auto &c : cases) {
        // No case expects -1, so an output that is left unset fails the test.
        double dip = -1, dipDirection = -1;
        DipFromNormal(c.normal, dip, dipDirection);
        EXPECT_NEAR(dip / Degree, c.dip, 1e-9) << c.normal.x << ',' << c.normal.y << ',' << c.normal.z;
        EXPECT_NEAR(dipDirection / Degree, c.dipDirection, 1e-9)
            << c.normal.x << ',' << c.normal.y << ',' << c.normal.z;
        // The way back from the angles gives a unit normal, so the input is normalised before
        // comparing.
        ExpectNear(NormalFromDip(dip, dipDirection), Vector3D::Unit(c.normal));
    }
    // Changing one of them afterwards turns the normal the user sees, not one from a wrong angle.
    Plane plane;
    plane.SetNormal({1, 0, 0});
    plane.SetDip(45 * Degree);
    // The dip direction of 90 degrees taken from the x axis is kept, so the normal tilts within
    // the x-z plane.
    ExpectNear(plane.Normal(), Vector3D::Unit({1, 0, 1}));
}

TEST(PlaneTest, IntersectClassifiesSegments) {
    Plane plane; // z = 0
    // The fraction is measured from a to b: from z = -3 to z = 1 the plane is reached after 3 of 4
    // units, 0.75. An end that lies on the plane counts as a crossing at 0 or 1, with the
    // direction decided by the other end. A segment lying wholly in the plane is reported as
    // downward at 0.
    const struct {
        Vector3D a, b;
        int code;
        double fraction; // -1: not set
    } cases[] = {
        {{0, 0, -1}, {0, 0, 1}, Plane::CrossesUpward, 0.5},
        {{0, 0, 1}, {0, 0, -1}, Plane::CrossesDownward, 0.5},
        {{0, 0, 1}, {1, 0, 3}, Plane::BothAbove, -1},
        {{0, 0, -1}, {1, 0, -3}, Plane::BothBelow, -1},
        {{0, 0, -3}, {0, 0, 1}, Plane::CrossesUpward, 0.75},
        {{0, 0, 0}, {0, 0, 2}, Plane::CrossesUpward, 0.0},
        {{0, 0, 2}, {0, 0, 0}, Plane::CrossesDownward, 1.0},
        {{0, 0, 0}, {3, 0, 0}, Plane::CrossesDownward, 0.0},
    };
    for (const auto &c : cases) {
        // These values must survive when both ends lie on the same side, because the outputs are
        // written only for a crossing.
        Vector3D point{9, 9, 9};
        double fraction = -1;
        EXPECT_EQ(plane.Intersect(c.a, c.b, &point, &fraction), c.code) << c.a.z << " to " << c.b.z;
        EXPECT_DOUBLE_EQ(fraction, c.fraction) << c.a.z << " to " << c.b.z;
        if (c.fraction >= 0)
            ExpectNear(point, c.a + (c.b - c.a) * c.fraction);
        else
            ExpectNear(point, {9, 9, 9});
    }
    // Both outputs may be omitted, or just the fraction as below.
    EXPECT_EQ(plane.Intersect({0, 0, -1}, {0, 0, 1}), Plane::CrossesUpward);
    plane.SetOrigin({0, 0, 2});
    Vector3D point;
    // With the plane moved to z = 2, the segment from 0 to 4 is cut halfway.
    EXPECT_EQ(plane.Intersect({5, 0, 0}, {5, 0, 4}, &point), Plane::CrossesUpward);
    ExpectNear(point, {5, 0, 2});
}
