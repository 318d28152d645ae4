/*
 * Parses wall command lines, draws the resulting walls into one display list, and checks which
 * primitive each wall type leaves there and with what geometry, id and colour. The fixture's
 * drawing writes into its list, so primitives pile up in the order of the Draw calls and the tests
 * address them by index. The model lists and singletons are shared by the whole program, which is
 * why they are emptied around each test.
 */
#include "graph/display/WallDrawing.h"

#include "graph/display/DisplayList3D.h"
#include "graph/display/DisplayPrimitives.h"
#include "model/module/ModelServices.h"
#include "model/space/CellSpace.h"
#include "model/walls/WallList.h"
#include "model/walls/axial/CylinderWall.h"
#include "model/walls/axial/Line3dWall.h"
#include "model/walls/axial/RingWall.h"
#include "model/walls/axial/SpiralWall.h"
#include "tests/model/ModelFixture.h"
#include "tests/model/WallLine.h"

#include <gtest/gtest.h>

namespace {

class WallDrawingTest : public ModelFixture {
protected:
    void SetUp() override {
        RegisterWallTypes();
        ClearAll();
    }
    void TearDown() override { ClearAll(); }
    // Called from both SetUp and TearDown, so a test starts from an empty model and leaves none
    // behind, even when a fatal assertion ends it early.
    static void ClearAll() {
        ContactList::Instance().Reset();
        ModelFixture::Clear();
        ClearWallList();
        CellSpace::Instance().Clear();
        SetRestoredFile(310, 258);
    }
    // The reference form of dynamic_cast throws when the primitive has another type, so a wrong
    // kind fails the test before its fields are read.
    template <typename T> const T &Primitive(int i) const { return dynamic_cast<const T &>(list.At(i)); }

    static constexpr Color Green{0, 255, 0, 150};
    DisplayList3D list;
    WallDrawing drawing{list, Green, true};
};

} // namespace

TEST_F(WallDrawingTest, CylinderBecomesOneConeAndAnInfiniteOneNothing) {
    WallLine<CylinderWall>("type cylinder id 4 end1 0 0 0 end2 0 0 4 rad 1 2", 4).Draw(drawing);
    WallLine<CylinderWall>("type cylinder id 5 xc 0 0 0 norm 0 0 1 rad 1 1", 5).Draw(drawing);
    ASSERT_EQ(list.Count(), 1);
    const auto &cone = Primitive<DisplayCone>(0);
    EXPECT_EQ(cone.Kind(), DisplayPrimitive::ConeKind);
    // The ends lie at z 0 and z 4, so the centre is at z 2 and the length is 4.
    EXPECT_EQ(cone.centre, Vector3D(0, 0, 2));
    EXPECT_EQ(cone.length, 4.0);
    EXPECT_EQ(cone.radius1, 1.0);
    EXPECT_EQ(cone.radius2, 2.0);
    EXPECT_EQ(cone.orientation.m[2][2], 1.0);
    EXPECT_EQ(cone.id, 4);
    EXPECT_EQ(cone.colour, Green);
    EXPECT_EQ(cone.noFill, 1);
    EXPECT_TRUE(list.Unsorted());
}

TEST_F(WallDrawingTest, SpiralLineRingAndFlatFacesBecomeTheirPrimitives) {
    WallLine<SpiralWall>("type spiral id 1 end1 0 0 0 end2 0 0 2 radin 0.2 radout 1 pitch 0.5", 1)
        .Draw(drawing);
    WallLine<Line3dWall>("type line3d id 2 end1 0.1 0 0 end2 1 2 3", 2).Draw(drawing);
    WallLine<RingWall>("type ring id 3 xc 0 yc 0 zc 1 normal 0 0 1 rad 0.2 radring 1", 3).Draw(drawing);
    // Wall 6 is built up by two lines and only the result of the second is drawn, yet it gives two
    // polygons: 3 earlier primitives + 2 faces = 5. The face read last comes first, at index 3.
    WallLine("id 6 face 0 0 0 1 0 0 0 1 0", 6);
    WallLine("id 6 face 1 0 0 0 0 0 0 0 -1", 6).Draw(drawing);
    ASSERT_EQ(list.Count(), 5);
    const auto &spiral = Primitive<DisplaySpiral>(0);
    EXPECT_EQ(spiral.labelPoint, Vector3D(0, 0, 1));
    EXPECT_EQ(spiral.origin, Vector3D(0, 0, 0));
    EXPECT_EQ(spiral.length, 2.0);
    EXPECT_EQ(spiral.innerRadius, 1.0) << "the outer radius takes the first place";
    EXPECT_EQ(spiral.outerRadius, 0.2);
    EXPECT_EQ(spiral.pitch, 0.5);
    EXPECT_EQ(spiral.direction, 1);
    const auto &line = Primitive<DisplayLine>(1);
    EXPECT_EQ(line.first, Vec3f(0.1f, 0, 0));
    // The line primitive carries id 0 although its wall has id 2.
    EXPECT_EQ(line.id, 0);
    const auto &ring = Primitive<DisplayTorus>(2);
    EXPECT_EQ(ring.centre, Vector3D(0, 0, 1));
    EXPECT_EQ(ring.tubeRadius, 0.2);
    EXPECT_EQ(ring.ringRadius, 1.0);
    EXPECT_EQ(ring.id, 3);
    EXPECT_EQ(ring.colour, Green);
    EXPECT_EQ(ring.noFill, 1);
    const auto &face = Primitive<DisplayPolygon>(3);
    EXPECT_EQ(face.vertices, (std::vector<Vec3f>{Vec3f(1, 0, 0), Vec3f(0, 0, 0), Vec3f(0, 0, -1)}));
    EXPECT_EQ(face.id, 6);
    EXPECT_EQ(Primitive<DisplayPolygon>(4).vertices.size(), 3u);
}
