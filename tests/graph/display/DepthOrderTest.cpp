/*
 * Pins the order in which a sorted DisplayList3D arranges its primitives, farthest first. The
 * fixture sets up the model view and turns sorting on; tests add spheres or sloped polygons, sort
 * directly or through Draw, and read the ids back by position. The owner's status texts and poll
 * count show how the sort went, and its raiseAt setting makes it break off partway.
 */
#include "graph/display/DisplayPrimitives.h"
#include "tests/graph/display/DisplayListFixture.h"

namespace {

struct DepthOrderTest : DisplayListFixture {
    DepthOrderTest() {
        ModelView();
        list.SetSort(true);
    }
    // A quadrilateral in the plane y - z = offset across x from -10 to 10, from y = y0 to y = y1.
    void AddSlope(float offset, float y0, float y1, std::int32_t id) {
        // Taking z as y - offset at each corner keeps all four in one plane; AddSlope(15, 5, 25,
        // ...) runs from z = -10 to z = 10.
        const Vec3f v[4] = {Vec3f(-10, y0, y0 - offset), Vec3f(10, y0, y0 - offset),
                            Vec3f(10, y1, y1 - offset), Vec3f(-10, y1, y1 - offset)};
        list.AddPolygon(v, 4, Red, id, false);
    }
    // What is not a sphere is cast to a polygon unchecked, so this works only for lists of those
    // two kinds.
    std::int32_t IdAt(int i) const {
        const DisplayPrimitive &p = list.At(i);
        if (p.Kind() == DisplayPrimitive::SphereKind)
            return static_cast<const DisplaySphere &>(p).id;
        return static_cast<const DisplayPolygon &>(p).id;
    }
};

} // namespace

TEST_F(DepthOrderTest, SpheresWithoutOverlapGoFarthestFirstAndTinyListsSortAsTheyAre) {
    list.Sort(window);
    list.AddSphere(Vec3f(0, 1, 0), 0.5f, Red, 1);
    list.Sort(window);
    list.AddSphere(Vec3f(0, 5, 0), 0.5f, Red, 2);
    list.Sort(window);
    EXPECT_EQ(IdAt(0), 2);
    EXPECT_FALSE(list.Unsorted());
    EXPECT_EQ(owner.status,
              (std::vector<std::string>{"<< Calculating Depths >>", "pop", "<< Sorting 0 items >>", "pop",
                                        "<< Calculating Depths >>", "pop", "<< Sorting 1 items >>", "pop",
                                        "<< Calculating Depths >>", "pop", "<< Sorting 2 items >>", "pop"}));
}

TEST_F(DepthOrderTest, ASphereBehindAPolygonsPlaneComesFirstWhateverTheMiddleDepths) {
    // The polygon spans depths 15 to 35; the sphere (depth 18 to 20) lies beyond its plane.
    AddSlope(15, 5, 25, 1);
    // Here y - z is 17, beyond the plane's 15, although the sphere's middle depth of 19 is less
    // than the polygon's 25.
    list.AddSphere(Vec3f(0, 9, -8), 1.0f, Red, 2);
    list.Draw(window);
    EXPECT_EQ(IdAt(0), 2);
    EXPECT_EQ(IdAt(1), 1);
}

TEST_F(DepthOrderTest, OfTwoParallelTiltedPolygonsTheFartherPlaneComesFirst) {
    // The nearer plane's polygon reaches deeper, so its middle depth is the larger.
    AddSlope(15, 5, 45, 1);
    // Depths 15 to 55 have their middle at 35, depths 20 to 40 at 30, so sorting by the middle
    // alone would reverse the expected order.
    AddSlope(20, 10, 30, 2);
    list.Sort(window);
    EXPECT_EQ(IdAt(0), 2);
    EXPECT_EQ(IdAt(1), 1);
}

TEST_F(DepthOrderTest, FifteenPrimitivesAreOrderedByTheInsertionSortAlone) {
    for (int i = 0; i < 15; ++i)
        list.AddSphere(Vec3f(0, float(i), 0), 0.1f, Red, i);
    list.Sort(window);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(IdAt(i), 14 - i);
    EXPECT_EQ(owner.polls, 14) << "one poll per element of the insertion sort and none in the pre-pass";
}

TEST_F(DepthOrderTest, AKeyDuringALongSortLeavesTheListUnsortedForTheNextDraw) {
    // As 37 and 600 share no factor, the y values are 0 to 599, each once, in scrambled order.
    for (int i = 0; i < 600; ++i)
        list.AddSphere(Vec3f(float(i % 7), float((i * 37) % 600), 0), 0.1f, Red, i);
    owner.raiseAt = 3;
    EXPECT_THROW(list.Draw(window), TVRExcept);
    // The list must still count as unsorted after the exception, or the next Draw would use a
    // half-sorted order.
    EXPECT_TRUE(list.Unsorted());
    EXPECT_EQ(owner.status.back(), "pop");
    owner.raiseAt = -1;
    list.Draw(window);
    EXPECT_FALSE(list.Unsorted());
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_GE(list.At(i - 1).MiddleDepth(), list.At(i).MiddleDepth()) << i;
}
