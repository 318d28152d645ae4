/*
 * Checks the rectangle list behind a clip region: how cutting splits it, how clipping narrows it,
 * how the origin shifts it, and how copies share it until one of them changes. Rectangles are
 * compared in their stored order, so a change in the order of the pieces fails a test even when
 * the covered area is the same.
 */
#include "graph/area/Region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads through At, which gives rectangles already moved by the region's origin: {0, 0, 100, 100}
// with origin (3, 4) reads as {3, 4, 103, 104}.
std::vector<DeviceRect> Rects(const Region &region) {
    std::vector<DeviceRect> rects;
    for (int i = 0; i < region.Count(); ++i)
        rects.push_back(region.At(i));
    return rects;
}

void ExpectRects(const Region &region, const std::vector<DeviceRect> &expected) {
    const auto rects = Rects(region);
    // Guards the indexing below. A failure leaves only this helper; the calling test goes on.
    ASSERT_EQ(rects.size(), expected.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].left, expected[i].left) << i;
        EXPECT_EQ(rects[i].top, expected[i].top) << i;
        EXPECT_EQ(rects[i].right, expected[i].right) << i;
        EXPECT_EQ(rects[i].bottom, expected[i].bottom) << i;
    }
}

} // namespace

TEST(RegionTest, SubtractPutsThePiecesAtTheFrontLastMadeFirst) {
    Region region(DeviceRect{0, 0, 100, 100});
    // The cut makes a left and a right piece of full height, then a top and a bottom piece as wide
    // as the cut. Each goes to the front, so the list reads bottom, top, right, left.
    region.Subtract({10, 10, 20, 20});
    ExpectRects(region, {{10, 20, 20, 100}, {10, 0, 20, 10}, {20, 0, 100, 100}, {0, 0, 10, 100}});

    // Rectangles the cut misses keep their places behind the new pieces; pieces are not cut again.
    Region two(DeviceRect{0, 0, 10, 10});
    two.Subtract({50, 50, 60, 60});
    ExpectRects(two, {{0, 0, 10, 10}});
}

TEST(RegionTest, UnsetRegionsStartFromTheWholePlaneOrTheRectangle) {
    Region cut;
    cut.Subtract({0, 0, 10, 10});
    ASSERT_EQ(cut.Count(), 4);
    // The left piece is made first and so ends up last, at index 3; it runs from the edge of the
    // plane to the left edge of the cut.
    EXPECT_EQ(cut.At(3).left, -1000000000);
    EXPECT_EQ(cut.At(3).right, 0);

    Region clipped;
    clipped.SetOrigin({5, 5});
    // Clipping an unset region takes the rectangle as it stands and resets the origin to 0, so the
    // earlier (5, 5) does not shift it.
    clipped.Intersect({1, 2, 3, 4});
    EXPECT_EQ(clipped.Origin().x, 0);
    ExpectRects(clipped, {{1, 2, 3, 4}});
}

TEST(RegionTest, IntersectClipsInTheStoredFrameAndDropsEmptyRectangles) {
    Region region(DeviceRect{0, 0, 100, 100});
    region.SetOrigin({10, 10});
    // With its origin the square covers {10, 10, 110, 110}, and the part shared with the clip is
    // {50, 50, 110, 110}.
    region.Intersect({50, 50, 200, 200});
    ExpectRects(region, {{50, 50, 110, 110}});

    region.Intersect({500, 500, 600, 600});
    // A region clipped to nothing stays set but is empty, whereas an unset region is not empty.
    EXPECT_TRUE(region.IsSet());
    EXPECT_TRUE(region.IsEmpty());
    EXPECT_FALSE(Region().IsEmpty());
}

TEST(RegionTest, ACopyKeepsItsRectanglesWhenTheOriginalChanges) {
    Region original(DeviceRect{0, 0, 100, 100});
    Region copy(original);
    EXPECT_EQ(original.Sharers(), 2);
    // Changing a shared region first gives it rectangles of its own, so both counts fall to 1 and
    // the copy keeps the full square.
    original.Intersect({0, 0, 10, 10});
    EXPECT_EQ(original.Sharers(), 1);
    EXPECT_EQ(copy.Sharers(), 1);
    ExpectRects(copy, {{0, 0, 100, 100}});
    ExpectRects(original, {{0, 0, 10, 10}});

    Region assigned;
    assigned = copy;
    // The origin belongs to each region and not to the shared rectangles, so moving this one
    // leaves the count at 2.
    assigned.SetOrigin({3, 4});
    assigned.Assign(assigned);
    EXPECT_EQ(copy.Sharers(), 2);
    // Assigned to itself a region stays as it was and holds one reference, which it gives back.
    ExpectRects(assigned, {{3, 4, 103, 104}});
    assigned.Reset();
    EXPECT_EQ(copy.Sharers(), 1);
}

TEST(RegionTest, Equality) {
    const Region unset;
    Region a(DeviceRect{0, 0, 10, 10});
    Region b(DeviceRect{5, 5, 15, 15});
    // Moved by (-5, -5) this covers {0, 0, 10, 10}, so it equals a although the stored numbers
    // differ.
    b.SetOrigin({-5, -5});
    Region c(DeviceRect{0, 0, 10, 10});
    c.SetOrigin({1, 0});
    // One has no width and the other ends left of where it starts; both cover nothing and so are
    // equal.
    Region emptyA(DeviceRect{3, 3, 3, 9});
    Region emptyB(DeviceRect{7, 1, 2, 1});
    Region twoRects(DeviceRect{0, 0, 10, 10});
    twoRects.Subtract({5, 0, 6, 10});
    // The order of the two sides matters for unset regions: unset on the left equals a, but a on
    // the left does not equal unset.
    struct Case {
        const Region &left;
        const Region &right;
        bool equal;
    } cases[] = {
        {unset, a, true}, {a, unset, false},      {a, a, true},         {a, b, true},
        {a, c, false},    {emptyA, emptyB, true}, {a, twoRects, false},
    };
    for (const Case &test : cases)
        EXPECT_EQ(test.left.Equals(test.right), test.equal);
}
