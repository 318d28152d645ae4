/*
 * Arrows and discs are fed to the vector drawing through a subclass, and the pen moves, circles
 * and lines that one draw leaves in the view are compared. The base's Draw finds the largest
 * length through FindMaximum, derives the length scale from it or from a given maximum, and calls
 * DrawVectors, which hands the stored data back to the base. A plot unit is 100 device units and
 * device y runs down from 500, so (1, 1) is 100 400.
 */
#include "graph/modelitems/VectorPlotItem.h"

#include "graph/style/NamedColors.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Arrows and discs given by the test.
class TestVectors : public VectorPlotItem {
public:
    explicit TestVectors(ModelView *view) : VectorPlotItem(view) {}
    std::int32_t TypeId() override { return 152; }
    String Name() override { return String("vectors"); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestVectors>(view);
    }
    // Discs are left out, so a test with discs alone finds zero here and has to give a maximum
    // itself.
    float FindMaximum() override {
        float largest = 0.0f;
        for (const auto &[point, vector] : arrows)
            largest = std::max(largest, float(vector.Length()));
        return largest;
    }
    void DrawVectors() override {
        for (const auto &[point, vector] : arrows)
            if (plane)
                DrawArrow2D(Vector2D(point.x, point.y), Vector2D(vector.x, vector.y));
            else
                DrawArrow(point, vector);
        for (const auto &[point, value] : discs)
            DrawDisc(point, value);
    }

    std::vector<std::pair<Vector3D, Vector3D>> arrows;
    std::vector<std::pair<Vector3D, float>> discs;
    // The arrows drawn as the plane's.
    bool plane = false;
};

class VectorPlotItemTest : public ::testing::Test {
protected:
    VectorPlotItemTest() { view.TwoD(); }

    // Takes the item as an argument because several items can share the one view; clearing its
    // logs keeps their output apart.
    void Draw(TestVectors &drawn) {
        view.device.log.clear();
        view.Lines().lines.clear();
        drawn.Draw();
    }
    std::vector<std::string> Pen() const { return view.Drawn({"MoveTo", "LineTo"}); }

    ItemView view;
    TestVectors item{&view};
};

} // namespace

TEST_F(VectorPlotItemTest, AllValuesZeroDrawNothingAndSaySo) {
    item.arrows = {{Vector3D(1, 1, 0), Vector3D(0, 0, 0)}};
    Draw(item);
    // The lines stop at the message: neither a maximum nor the closing \"style\" of a normal draw
    // follows.
    EXPECT_EQ(view.Lines().lines, (std::vector<std::string>{"# vectors", "push << Finding Maximum >>", "pop",
                                                            "  *** All Values Zero"}));
    EXPECT_TRUE(Pen().empty());
}

TEST_F(VectorPlotItemTest, AFixedMaximumTwiceTheLargestHalvesTheArrows) {
    item.arrows = {{Vector3D(1, 1, 0), Vector3D(2, 0, 0)}};
    Draw(item);
    // The scale is the x range over the maximum times the scale option, 0.25 here. The vector of
    // length 2 is drawn 0.5 long, from device x 100 to 150.
    EXPECT_FLOAT_EQ(item.LengthScale(), 10.0f / 2.0f * 0.05f);
    ASSERT_EQ(Pen().size(), 6u);
    EXPECT_EQ(Pen()[0], "MoveTo 100 400");
    EXPECT_EQ(Pen()[1], "LineTo 150 400");
    EXPECT_EQ(view.Lines().lines.back(), "style");
    EXPECT_EQ(view.Lines().lines[view.Lines().lines.size() - 2], "  Maximum =   2.000e+00");

    ParseAll(item, "maximum 4");
    Draw(item);
    // With maximum 4 the scale is 10 / 4 x 0.05 = 0.125, so the same vector is 0.25 long and ends
    // at 125.
    EXPECT_EQ(Pen()[1], "LineTo 125 400");
    const std::vector<std::string> &lines = view.Lines().lines;
    // No \"Finding Maximum\" lines appear this time: the largest value found by the first draw is
    // kept when the given maximum changes.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
              (std::vector<std::string>{"  Maximum =   2.000e+00", "  Scale to Max =   4.000e+00", "style"}));
}

TEST_F(VectorPlotItemTest, AnArrowHasItsShaftThenBothBarbsToTheTip) {
    ParseAll(item, "scale 0.1 maximum 1");
    item.arrows = {{Vector3D(0, 0, 0), Vector3D(1, 0, 0)}};
    Draw(item);
    // The scale is 10 / 1 x 0.1. The head takes a quarter of the length and half of that to either
    // side; device y 487.5 and 512.5 become 487 and 512, so fractions are dropped.
    EXPECT_EQ(item.LengthScale(), 1.0f);
    // The barbs end at (0.75, 0.125) and (0.75, -0.125); device y grows downward from 500.
    EXPECT_EQ(Pen(), (std::vector<std::string>{"MoveTo 0 500", "LineTo 100 500", "MoveTo 75 487",
                                               "LineTo 100 500", "MoveTo 75 512", "LineTo 100 500"}));
    EXPECT_EQ(item.Largest(), 1.0f);
}

// The plane's arrow: the tip at the position plus the vector times the scale, the maximum kept.
TEST_F(VectorPlotItemTest, AnArrowOfThePlaneEndsAtThePositionPlusTheScaledVector) {
    ParseAll(item, "scale 0.1 maximum 2");
    item.plane = true;
    // At scale 0.5 the vectors (0, 2) and (1, 0) become (0, 1) and (0.5, 0), giving tips at (2, 2)
    // and (5.5, 1). An arrow makes six pen entries, so the second one starts at index 6.
    item.arrows = {{Vector3D(2, 1, 0), Vector3D(0, 2, 0)}, {Vector3D(5, 1, 0), Vector3D(1, 0, 0)}};
    Draw(item);
    EXPECT_EQ(item.LengthScale(), 0.5f);
    const std::vector<std::string> pen = Pen();
    ASSERT_EQ(pen.size(), 12u);
    EXPECT_EQ(pen[0], "MoveTo 200 400");
    EXPECT_EQ(pen[1], "LineTo 200 300");
    EXPECT_EQ(pen[6], "MoveTo 500 400");
    EXPECT_EQ(pen[7], "LineTo 550 400");
    EXPECT_EQ(item.Largest(), 2.0f);
}

TEST_F(VectorPlotItemTest, ADiscHasTheValueTimesTheLengthScaleAsRadius) {
    ParseAll(item, "scale 0.1 maximum 1");
    item.discs = {{Vector3D(5, 2.5, 0), 2.0f}};
    Draw(item);
    // Radius 2 x 1 is 200 device units. A value above the given maximum is not cut down to it.
    EXPECT_EQ(view.Drawn({"FillCircle"}), std::vector<std::string>{"FillCircle 500 250 200"});
    // FindMaximum sees no arrows here, so the 2 can come just from drawing the disc: DrawDisc
    // raises the largest value too.
    EXPECT_EQ(item.Largest(), 2.0f);
}

TEST_F(VectorPlotItemTest, OnAMonochromeViewColoursBecomeDashPatternsInBlack) {
    view.SetColorMode(false);
    item.arrows = {{Vector3D(1, 1, 0), Vector3D(2, 0, 0)}};
    TestVectors blue(&view);
    blue.arrows = item.arrows;
    ParseAll(item, "red");
    ParseAll(blue, "blue");
    std::vector<LineStyle> dashes;
    // The two items differ in colour alone, so a difference between their dash patterns has to
    // come from the colour.
    for (TestVectors *drawn : {&item, &blue}) {
        Draw(*drawn);
        dashes.push_back(view.device.dashPatterns.back());
        const std::vector<std::string> pen = view.Drawn({"SetColor", "MoveTo"});
        const auto shaft =
            std::find_if(pen.begin(), pen.end(), [](const std::string &s) { return s[0] == 'M'; });
        // Without this check a pen move at the very start of the log would make shaft - 1 point
        // before the first entry.
        ASSERT_NE(shaft, pen.begin());
        EXPECT_EQ(*(shaft - 1), "SetColor 0") << "in black";
    }
    EXPECT_FALSE(dashes[0] == dashes[1]);
}

TEST_F(VectorPlotItemTest, TheHeadRatioIsSavedAndCopied) {
    ParseAll(item, "scale 0.2 maximum 3");
    MemoryStream stream;
    item.Save(stream);
    TestVectors restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    // No option sets the ratio in this test, so 0.25 is the value the item started with.
    EXPECT_EQ(restored.HeadRatio(), 0.25f);
    EXPECT_EQ(Listing(restored), Listing(item));
    TestVectors copy(&view);
    copy.CopyFrom(item);
    EXPECT_EQ(Listing(copy), Listing(item));
}
