#include "kernel/maths/Plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "kernel/file/RangeFields.h"
#include "tests/kernel/MemoryStream.h"

namespace {

constexpr double Degree = 0.017453292519943295;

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
    EXPECT_EQ(stream.bytes.size(), 80u);
    Plane copy;
    FileFieldReader reader(stream);
    copy.Read(reader);
    ExpectNear(copy.Origin(), {1, 2, 3});
    EXPECT_DOUBLE_EQ(copy.Offset(), 3.0);
}
