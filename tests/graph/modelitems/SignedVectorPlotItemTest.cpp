/*
 * Bars with signed end values are drawn through a small subclass, and the logged colours and
 * polygons, the lines beside the plot and the saved bytes are compared. The base's Draw calls back
 * into the subclass for the largest value and for the segments, which go straight to the base's
 * drawing methods. Segments and options have to be set before Draw, and Largest is read after it.
 * One plot unit is 100 device units, with device y counted down from 500.
 */
#include "graph/modelitems/SignedVectorPlotItem.h"

#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Segment {
    Vector3D a, b;
    float valueA, valueB;
};

// Bars given by the test.
class TestBars : public SignedVectorPlotItem {
public:
    explicit TestBars(ModelView *view) : SignedVectorPlotItem(view) {}
    std::int32_t TypeId() override { return 153; }
    String Name() override { return String("bars"); }
    std::unique_ptr<PlotItem> CreateFromKeyword(Command &, int *, ModelView *) override { return nullptr; }
    std::unique_ptr<PlotItem> CreateDefault(ModelView *view) override {
        return std::make_unique<TestBars>(view);
    }
    // Both ends count by magnitude, so a value of -3 gives 3. Without segments the result is zero.
    float FindMaximum() override {
        float largest = 0.0f;
        for (const Segment &s : segments)
            largest = std::max({largest, std::fabs(s.valueA), std::fabs(s.valueB)});
        return largest;
    }
    // A bar of the plane has one width, so valueB and z are dropped there; otherwise both end
    // values are passed on and the width can taper.
    void DrawSegments() override {
        for (const Segment &s : segments)
            if (plane)
                DrawBar2D(Vector2D(s.a.x, s.a.y), Vector2D(s.b.x, s.b.y), s.valueA);
            else
                DrawSegment(s.a, s.b, s.valueA, s.valueB);
    }

    std::vector<Segment> segments;
    // The segments drawn as the plane's bars, of their first value.
    bool plane = false;
};

// Plain x and y from 0 to 10 and 0 to 5; a bar along y = 2.5 has half-width 0.25 per unit of value
// with the automatic maximum 2 (10 / 2 x 0.05).
class SignedVectorPlotItemTest : public ::testing::Test {
protected:
    SignedVectorPlotItemTest() { view.TwoD(); }

    // Both logs are cleared first, so the result and the lines left in the view belong to this one
    // draw. Call order is kept, which ties a polygon to the colour set before it.
    std::vector<std::string> Fills() {
        view.device.log.clear();
        view.Lines().lines.clear();
        item.Draw();
        return view.Drawn({"SetColor", "Polygon"});
    }

    ItemView view;
    TestBars item{&view};
};

} // namespace

TEST_F(SignedVectorPlotItemTest, ABarChangingSignIsTwoTrianglesMeetingAtTheZero) {
    // The zero lies 2 / (2 + 2) = half way along, at x = 2 + 0.5 x 6 = 5. Value 2 gives half-width
    // 0.5, so the wide end spans y 2 to 3, which is device 300 to 200.
    item.segments = {{Vector3D(2, 2.5, 0), Vector3D(8, 2.5, 0), 2.0f, -2.0f}};
    // Colour 0 is black, colour 1 red; the zero lies at (5, 2.5).
    EXPECT_EQ(Fills(), (std::vector<std::string>{"SetColor 0", "Polygon 200,300 200,200 500,250",
                                                 "SetColor 255", "Polygon 800,200 500,250 800,300"}));
    EXPECT_EQ(item.Largest(), 2.0f);
    EXPECT_EQ(view.Lines().lines,
              (std::vector<std::string>{"# bars", "colour Positive Black", "colour Negative Red",
                                        "push << Finding Maximums >>", "pop", "  Maximum =   2.000e+00"}));
}

TEST_F(SignedVectorPlotItemTest, ABarOfOneSignIsOneQuadrilateralInThatSignsColour) {
    // The width follows the value along the bar: half-width 0.5 at x = 2 gives device y 300 and
    // 200, and 0.25 at x = 8 gives 225 and 275.
    item.segments = {{Vector3D(2, 2.5, 0), Vector3D(8, 2.5, 0), -2.0f, -1.0f}};
    EXPECT_EQ(Fills(), (std::vector<std::string>{"SetColor 255", "Polygon 200,300 200,200 800,225 800,275"}));
}

// Half-width 0.5 per unit of value (10 / 6 x 0.3): the bar (0, 0)-(2, 0) of -3 is the quadrilateral
// (0, -1.5), (0, 1.5), (2, 1.5), (2, -1.5) in the negative colour.
TEST_F(SignedVectorPlotItemTest, ABarOfThePlaneIsOneQuadrilateralAsWideAsItsValue) {
    ParseAll(item, "maximum 6 scale 0.3");
    item.plane = true;
    item.segments = {{Vector3D(0, 0, 0), Vector3D(2, 0, 0), -3.0f, 0.0f}};
    // y = -1.5 becomes 500 + 150 = 650, outside the visible range: a bar partly in view is passed
    // to the device uncut.
    EXPECT_EQ(Fills(), (std::vector<std::string>{"SetColor 255", "Polygon 0,650 0,350 200,350 200,650"}));
    EXPECT_EQ(item.Largest(), 3.0f);
}

TEST_F(SignedVectorPlotItemTest, BarsOutsideTheVisibleRangeAreNotFilledButCount) {
    ParseAll(item, "maximum 8");
    item.segments = {{Vector3D(20, 2.5, 0), Vector3D(30, 2.5, 0), 4.0f, 4.0f}};
    const std::vector<std::string> fills = Fills();
    EXPECT_EQ(std::count_if(fills.begin(), fills.end(), [](const std::string &s) { return s[0] == 'P'; }), 0);
    EXPECT_EQ(item.Largest(), 4.0f);
    const std::vector<std::string> &lines = view.Lines().lines;
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"  Maximum =   4.000e+00", "  Scale to Max =   8.000e+00"}));
}

TEST_F(SignedVectorPlotItemTest, AllValuesZeroDrawNothingAndSaySo) {
    item.segments = {{Vector3D(2, 2.5, 0), Vector3D(8, 2.5, 0), 0.0f, 0.0f}};
    // Not even a colour is set. The half-width divides by the maximum, which is zero here.
    EXPECT_TRUE(Fills().empty());
    EXPECT_EQ(view.Lines().lines.back(), "  *** All Values Zero");
}

TEST_F(SignedVectorPlotItemTest, OlderFilesHoldTheModelSpaceRecordAlone) {
    ParseAll(item, "scale 0.5 maximum 2 link on sort on");
    MemoryStream full;
    item.Save(full);
    TestBars recent(&view);
    recent.Restore(full);
    EXPECT_TRUE(full.AtEnd());
    EXPECT_EQ(Listing(recent), Listing(item));

    // Without the wireframe and transparency (5 bytes) and the display-list settings (9 bytes).
    const std::vector<std::uint8_t> older(full.bytes.begin(), full.bytes.end() - 14);
    for (const auto &[version, build] : {std::pair{3.0f, 236}, std::pair{3.1f, 235}}) {
        // Restore receives just the stream, so the version and build have to be in force through
        // this object before the call.
        RestoredFile file(version, build);
        MemoryStream stream;
        stream.Load(older);
        TestBars restored(&view);
        restored.Restore(stream);
        EXPECT_TRUE(stream.AtEnd()) << version << " " << build;
        EXPECT_EQ(restored.Scale(), 0.5f);
        // The item was saved with link on, yet the short record restores unlinked: that setting
        // does not come from the bytes kept.
        EXPECT_FALSE(restored.Linked());
    }
}
