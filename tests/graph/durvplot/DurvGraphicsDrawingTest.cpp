/*
 * Runs graphics calls directly against a three-dimensional plot window whose device logs each
 * operation, and compares the log with coordinates worked out by hand. A call takes its points
 * from DURV arrays, maps them through the window and draws, or raises a run-time error when an
 * array has the wrong shape. Every call also asks the view once whether to stop, which
 * CountingView counts. The fixture leaves a plain two-dimensional mapping, and the one test that
 * needs depth switches it on itself.
 */
#include "graph/durvplot/DurvGraphicsDrawing.h"

#include "graph/window3d/Window3D.h"
#include "tests/graph/durvplot/DurvPlotTestKit.h"
#include "tests/graph/items/TestPlotItems.h"

namespace {

using Log = std::vector<std::string>;

// A view that counts how often drawing asked whether to stop.
class CountingView : public TestView {
public:
    void CheckInterrupt() override { ++checks; }
    int checks = 0;
};

// A 7200 x 5400 recording device at 600 dpi showing x from 0 to 1200 and y from 0 to 900 without
// three-dimensional output: 6 device units a unit, y upward from 5400.
class DurvGraphicsDrawingTest : public ::testing::Test {
protected:
    DurvGraphicsDrawingTest() {
        view.AttachWindow();
        view.device.areaSize = DeviceSize{7200, 5400};
        view.device.resolution = DeviceSize{600, 600};
        window.SetGraphics(view.window.get());
        window.threeD = 0;
        window.targetRange.SetResolution(600, 600);
        window.targetRange.SetViewport(0, 0, 7200, 5400);
        window.targetRange.Set(0, 0, 1200, 900);
        // Drawing the item and a stray line first gets their output into the log before it is
        // cleared, so a test sees only what its own calls add.
        item.Draw();
        view.window->LineTo(DevicePoint{});
        view.device.log.clear();
    }

    // Calls the function with the arguments already placed; answers the error text or "".
    std::string Call(std::int32_t id) {
        return RaisedText([&] { DurvGraphicsDrawing::Call(id, call.request, &window, item); });
    }
    Log Drawn() {
        Log drawn;
        for (const std::string &entry : view.device.log)
            if (entry.rfind("Select", 0) != 0)
                drawn.push_back(entry);
        return drawn;
    }

    CountingView view;
    TestPlotItem item{&view, 3, "durvtest"};
    Window3D window;
    GraphicsCall call;
};

} // namespace

// With 6 device units a unit, (100,100) becomes 600 and 5400 - 600 = 4800, and (1100,800) becomes
// 6600 and 5400 - 4800 = 600.
TEST_F(DurvGraphicsDrawingTest, ALineOfPlanePointsMapsThroughTheTargetRange) {
    ArrayArgument a({2}, {100, 100}), b({2}, {1100, 800});
    a.Into(call.arguments[0]);
    b.Into(call.arguments[1]);
    EXPECT_EQ(Call(203), "");
    EXPECT_EQ(Drawn(), (Log{"MoveTo 600 4800", "LineTo 6600 600"}));
    EXPECT_EQ(view.checks, 1);
}

TEST_F(DurvGraphicsDrawingTest, PointsOfThreeOrMoreComponentsTakeTheWorldPrimitive) {
    window.threeD = 1;
    window.SetPoint(Vec3f());
    window.distance = 10.0f;
    window.autoDistance = 0;
    window.Update();
    // The fourth component, 99, must have no effect: the expected text position comes from (1,2,3)
    // alone.
    ArrayArgument world({4}, {1, 2, 3, 99}), plane({2}, {1, 2});
    const auto at = [&](const Vec3f &p) {
        const DevicePoint d = window.Map(window.Transform(p));
        return std::to_string(d.x) + " " + std::to_string(d.y);
    };
    // If depth did not move the point on the device, the checks below could not tell world drawing
    // from plane drawing.
    ASSERT_NE(at(Vec3f(1, 2, 3)), at(Vec3f(1, 2, 0)));
    world.Into(call.arguments[0]);
    call.arguments[1].SetText("w");
    EXPECT_EQ(Call(210), "");
    // A line between a world point and a plane point is drawn in the plane.
    plane.Into(call.arguments[1]);
    EXPECT_EQ(Call(203), "");
    EXPECT_EQ(Drawn().at(0), "Text " + at(Vec3f(1, 2, 3)) + " w");
    // The line starts at (1,2,0), so the world point has lost its z because the other end has only
    // two components.
    EXPECT_EQ(Drawn().at(1), "MoveTo " + at(Vec3f(1, 2, 0)));
}

TEST_F(DurvGraphicsDrawingTest, BadPointArgumentsRaiseTheRunTimeErrors) {
    ArrayArgument one({1}, {5}), square({2, 2}, {1, 2, 3, 4}), good({2}, {1, 1}), flat({4}, {1, 2, 3, 4});
    // Argument 1 is a good point, so the first error can come only from argument 0.
    good.Into(call.arguments[1]);
    one.Into(call.arguments[0]);
    EXPECT_EQ(Call(203), "Array not large enough for operation");
    // A list of points is refused where a single point is wanted, and below a single point is
    // refused where a list is wanted. Both are errors of dimension, not of size.
    square.Into(call.arguments[0]);
    EXPECT_EQ(Call(211), "Bad array dimension");
    flat.Into(call.arguments[0]);
    call.arguments[1].SetInt(2);
    EXPECT_EQ(Call(205), "Bad array dimension");
    square.Into(call.arguments[0]);
    // The array has the right shape but holds 2 points where 3 are asked for.
    call.arguments[1].SetInt(3);
    EXPECT_EQ(Call(208), "Array not large enough for operation");
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(DurvGraphicsDrawingTest, PolylinesNeedTwoPointsAndCloseBackToTheFirst) {
    ArrayArgument list({2, 3}, {0, 0, 100, 0, 100, 100});
    list.Into(call.arguments[0]);
    // One point is too few for a line, but it counts as nothing to draw and not as an error.
    call.arguments[1].SetInt(1);
    call.arguments[2].SetInt(1);
    EXPECT_EQ(Call(205), "");
    EXPECT_TRUE(Drawn().empty());
    call.arguments[1].SetInt(3);
    EXPECT_EQ(Call(205), "");
    EXPECT_EQ(Drawn(), (Log{"MoveTo 0 5400", "LineTo 600 5400", "LineTo 600 4800", "LineTo 0 5400"}));
    view.device.log.clear();
    call.arguments[1].SetInt(3);
    // The closing flag is still in argument 2; fill_poly takes only the array and the count.
    EXPECT_EQ(Call(208), "");
    EXPECT_EQ(Drawn(), (Log{"FillPolygon 3"}));
}

TEST_F(DurvGraphicsDrawingTest, RectanglesCirclesTextAndTheCurrentPosition) {
    ArrayArgument a({2}, {200, 100}), b({2}, {100, 200}), text({3}, {50, 50, 7});
    a.Into(call.arguments[0]);
    b.Into(call.arguments[1]);
    EXPECT_EQ(Call(204), "");
    EXPECT_EQ(Call(207), "");
    // Replaces the second corner with a radius: 10 units become 60 on the device, around the
    // centre 1200 4800.
    call.arguments[1].SetFloat(10);
    EXPECT_EQ(Call(206), "");
    text.Into(call.arguments[0]);
    // A number is accepted as the text and drawn as its digits. The z of 7 in the position does
    // not shift it while three-dimensional output is off.
    call.arguments[1].SetInt(42);
    EXPECT_EQ(Call(210), "");
    a.Into(call.arguments[0]);
    EXPECT_EQ(Call(211), "");
    b.Into(call.arguments[0]);
    EXPECT_EQ(Call(212), "");
    EXPECT_EQ(Drawn(), (Log{"Rectangle 600,4800,1200,4200", "FillPolygon 4", "Circle 1200 4800 60",
                            "Text 300 5100 42", "MoveTo 1200 4800", "LineTo 600 4200"}));
}

TEST_F(DurvGraphicsDrawingTest, StyleFontAndSolidDashesForUnknownPatterns) {
    call.arguments[0].SetInt(1);
    EXPECT_EQ(Call(200), "");
    call.arguments[0].SetInt(3);
    EXPECT_EQ(Call(201), "");
    call.arguments[0].SetInt(3);
    EXPECT_EQ(Call(202), "");
    // Pattern 3 was set just before, so the expected 0 shows that an unknown number selects the
    // solid line and does not keep the earlier pattern.
    call.arguments[0].SetInt(7);
    EXPECT_EQ(Call(202), "");
    call.arguments[0].SetFloat(2.0);
    EXPECT_EQ(Call(213), "");
    EXPECT_EQ(Drawn(),
              (Log{"SetColor 255", "SetLineWidth 3",
                   "SetDashPattern " + std::to_string(LineStyle::Predefined(3).count), "SetDashPattern 0"}));
    ASSERT_FALSE(view.device.fontRequests.empty());
    EXPECT_EQ(view.device.fontRequests.back().width, 360u);
    // Size 1 gives a height of 192, yet size 2 gives 385 and not 384, so the height is not the
    // rounded value doubled.
    EXPECT_EQ(view.device.fontRequests.back().height, 385);
}

TEST_F(DurvGraphicsDrawingTest, ConesSpheresAndOrientedCirclesDrawNothingButAskToStop) {
    ArrayArgument p({3}, {1, 2, 3});
    // These arguments satisfy all three functions at once: two points, then two numbers.
    p.Into(call.arguments[0]);
    p.Into(call.arguments[1]);
    call.arguments[2].SetFloat(1);
    call.arguments[3].SetFloat(1);
    for (std::int32_t id : {214, 215, 216})
        EXPECT_EQ(Call(id), "");
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(view.checks, 3);
}

TEST_F(DurvGraphicsDrawingTest, WithoutAWindowNothingIsDrawn) {
    // One component is too few for a point and would raise if there were a window. The empty error
    // text therefore shows that the array is not examined here, while the stop check still
    // happens.
    ArrayArgument a({1}, {1});
    a.Into(call.arguments[0]);
    EXPECT_EQ(RaisedText([&] { DurvGraphicsDrawing::Call(211, call.request, nullptr, item); }), "");
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(view.checks, 1);
}

TEST_F(DurvGraphicsDrawingTest, PreparationSelectsSolidWidthZeroTheColourAndTheDefaultFont) {
    // The colour is passed as a device value, so 255 appears unchanged in the log.
    DurvGraphicsDrawing::Prepare(window, 255);
    EXPECT_EQ(Drawn(), (Log{"SetDashPattern 0", "SetLineWidth 0", "SetColor 255"}));
    EXPECT_EQ(view.device.fontRequests.back().width, 180u);
    EXPECT_EQ(view.device.fontRequests.back().height, 192);
}
