/*
 * Checks which device calls a three-dimensional window makes for flat and projected shapes. Each
 * test chooses a view with a fixture helper, draws, and compares the device log. A culled circle,
 * arc, rectangle or polygon leaves no entry, while a culled line still leaves its moves.
 */
#include "tests/graph/window3d/Window3DFixture.h"

namespace {

using Window3DTest = Window3DFixture;
using Log = std::vector<std::string>;

} // namespace

TEST_F(Window3DTest, PlainTwoDimensionalOutputMapsTheTargetOntoTheWholeArea) {
    TwoD();
    EXPECT_EQ(window.Map(Point2f{0, 0}).x, 0);
    EXPECT_EQ(window.Map(Point2f{0, 0}).y, 500);
    EXPECT_EQ(window.Map(Point2f{10, 5}).x, 1000);
    EXPECT_EQ(window.Map(Point2f{10, 5}).y, 0);
    // 1000 pixels over 10 units make 100 per unit, so a radius of 1.5 becomes 150.
    EXPECT_EQ(window.MapRadius(1.5f), 150);
}

TEST_F(Window3DTest, ALineBeyondOneSideOnlyMovesAndTheNextLineStartsAtItsEnd) {
    TwoD();
    // Both ends lie left of x = 0, so only moves are made. The second one leaves the pen at -100
    // 300, where the following LineTo2 starts.
    window.Line2(Point2f{-2, 1}, Point2f{-1, 2});
    window.LineTo2(Point2f{5, 2});
    window.Line2(Point2f{1, 6}, Point2f{2, 7});
    // Only the first end is above y = 5, so the line is drawn whole, with its outside end
    // unclipped at y = -100.
    window.Line2(Point2f{1, 6}, Point2f{2, 4});
    EXPECT_EQ(device.log, (Log{"MoveTo -200 400", "MoveTo -100 300", "LineTo 500 300", "MoveTo 100 -100",
                               "MoveTo 200 -200", "MoveTo 100 -100", "LineTo 200 100"}));
}

TEST_F(Window3DTest, CirclesAreCulledAsAWholeAndArcsTakeThousandthsOfARadian) {
    TwoD();
    // This circle ends at x = -0.5 and is dropped. The next one reaches x = 0.5 and is sent whole.
    window.Circle2(Point2f{-1.5f, 2}, 1.0f);
    window.FillCircle2(Point2f{-0.5f, 2}, 1.0f);
    window.Arc2(Point2f{5, 2}, 1.0f, 0.5f, 1.25f);
    // The lowest point of this circle is y = 6, above the visible 5, so the arc is dropped.
    window.Arc2(Point2f{5, 7}, 1.0f, 0.5f, 1.25f);
    EXPECT_EQ(device.log, (Log{"FillCircle -50 300 100", "Arc 500 300 100 500 1250"}));
}

TEST_F(Window3DTest, RectanglesPolygonsAndTexts) {
    TwoD();
    window.Rectangle2(Point2f{11, 1}, Point2f{12, 2});
    // The rectangle overlaps the area and keeps its full width, up to pixel 1200.
    window.FillRect2(Point2f{9, 1}, Point2f{12, 2});
    std::vector<Point2f> ring(25);
    for (int i = 0; i < 25; ++i)
        ring[std::size_t(i)] = Point2f{5 + std::cos(i * 0.25f), 2 + std::sin(i * 0.25f)};
    window.FillPolygon2(ring.data(), 25);
    // The shift puts every corner beyond x = 10, so the second polygon adds no entry.
    for (Point2f &p : ring)
        p.x += 20;
    window.FillPolygon2(ring.data(), 25);
    // Text is sent even when its position is outside the area.
    window.Text2(Point2f{-5, -5}, String("far"));
    EXPECT_EQ(device.log, (Log{"FillRect 900,400,1200,300", "FillPolygon 25", "Text -500 1000 far"}));
}

TEST_F(Window3DTest, NothingIsDrawnWithoutAGraphicsWindow) {
    TwoD();
    window.SetGraphics(nullptr);
    window.Line2(Point2f{1, 1}, Point2f{2, 2});
    window.FillCircle2(Point2f{1, 1}, 1.0f);
    window.Text2(Point2f{1, 1}, String("x"));
    EXPECT_TRUE(device.log.empty());
}

TEST_F(Window3DTest, ProjectionShrinksRadiiAndPointsBehindTheEyeSaturate) {
    ModelView();
    // The perspective target is square about 0: +-tan(11.25 deg) x 10, widened in x.
    window.FillCircle3(Vec3f(0, 10, 0), 1.0f);
    ASSERT_EQ(device.log.size(), 1u);
    const DevicePoint centre = window.Map(Point2f{0, 0});
    EXPECT_EQ(device.log[0], "FillCircle " + std::to_string(centre.x) + " " + std::to_string(centre.y) + " " +
                                 std::to_string(window.MapRadius(0.5f)));
    // The point at y = -20 lies behind the eye. Its coordinates go to the largest integer, with
    // the sign telling the side; the mirrored point below gives the negative values.
    const DevicePoint behind = window.Map(window.Transform(Vec3f(1, -20, -1)));
    EXPECT_EQ(behind.x, 2147483647);
    EXPECT_EQ(behind.y, 2147483647);
    const DevicePoint left = window.Map(window.Transform(Vec3f(-1, -20, 1)));
    EXPECT_EQ(left.x, -2147483647);
    EXPECT_EQ(left.y, -2147483647);
    // Lines to such points are culled like any other beyond the side.
    window.Line3(Vec3f(1, -20, 0), Vec3f(2, -30, 0));
    // Only LineTo entries are counted, because a culled line may still move the pen.
    EXPECT_EQ(Count("LineTo"), 0);
}
