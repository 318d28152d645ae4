/*
 * Draws the axes item into a view on a recording device and reads back the pen moves, labels,
 * fonts and caption lines. The fixture sets up a perspective view, a test gives options as command
 * words, and Draw empties the old records first so that each check sees one drawing. Expected
 * points are either mapped through the same window as the item's or worked out by hand for the
 * flat view. The last tests cover saving, copying, sending and refused options.
 */
#include "graph/charts/AxesPlotItem.h"

#include "kernel/app/PlotClient.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/modelitems/ModelItemFixture.h"
#include "tests/kernel/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A client that keeps the record of the axes it was sent.
class AxesClient : public PlotClient {
public:
    // Copies the name and the colours out of the record, so that they can be checked after the
    // call without relying on the record's lifetime.
    std::int32_t SendAxes(PlotHandles *, const ItemRecord &record) override {
        ++sends;
        kind = record.kind;
        name = record.name;
        colors.assign(record.colors, record.colors + record.colorCount);
        return 0;
    }

    int sends = 0;
    std::uint16_t kind = 0;
    std::string name;
    std::vector<std::uint32_t> colors;
};

// Axes in a model view seen in perspective from 10 units along -y, looking at the origin.
class AxesPlotItemTest : public ::testing::Test {
protected:
    AxesPlotItemTest() { LookFrom(10.0f); }

    void LookFrom(float distance) {
        Window3D &window = view.Window();
        window.SetPoint(Vec3f());
        window.distance = distance;
        // Off, so that Update keeps the given distance. The update comes last because it derives
        // the target range from these fields.
        window.autoDistance = 0;
        window.Update();
    }
    void Draw() {
        view.device.log.clear();
        view.Lines().lines.clear();
        item.Draw();
    }
    // Keeps only the named calls, in the order they were logged, so that colour and font changes
    // do not disturb the comparison.
    std::vector<std::string> Pen() const { return view.Drawn({"MoveTo", "LineTo", "Text", "SetMode"}); }
    // The caption lines after the item's heading.
    std::vector<std::string> Caption() {
        const std::vector<std::string> &lines = view.Lines().lines;
        // Skips the heading, so there must be at least one line; Draw has to run first.
        return std::vector<std::string>(lines.begin() + 1, lines.end());
    }
    // The device point of a log entry such as "MoveTo 10 20".
    static DevicePoint PointOf(const std::string &entry) {
        std::istringstream words(entry.substr(entry.find(' ')));
        DevicePoint point;
        words >> point.x >> point.y;
        return point;
    }

    // Declared before the item, which is built with its address.
    ItemView view;
    AxesPlotItem item{&view};
};

} // namespace

TEST_F(AxesPlotItemTest, TheCaptionNamesThePositionOnlyWhenItIsNotTheOrigin) {
    Draw();
    EXPECT_EQ(Caption(), (std::vector<std::string>{"style"}));
    ParseAll(item, "position 1 2");
    EXPECT_EQ(item.Position(), Vec3f(1, 2, 0));
    Draw();
    EXPECT_EQ(Caption(), (std::vector<std::string>{"  Pos: (1,2,0)", "style"}));
    view.TwoD();
    Draw();
    EXPECT_EQ(Caption(), (std::vector<std::string>{"  Pos: (1,2)", "style"}));
    // A fixed place takes over the caption from the position, but the position is kept, as the
    // listing below shows.
    ParseAll(item, "fix 0.1 0.2");
    Draw();
    EXPECT_EQ(Caption(), (std::vector<std::string>{"  Fixed", "style"}));
    const std::string listing = Listing(item);
    EXPECT_NE(listing.find("       Scale :  1.000e-01\n"
                           "    Fixed at : (0.10,0.20)\n"
                           "    Position : (1.0000e+00,2.0000e+00,0.0000e+00)\n"),
              std::string::npos)
        << listing;
}

TEST_F(AxesPlotItemTest, TheTriadIsDrawnXOriginYThenOriginZWithLabelsInMergeMode) {
    EXPECT_EQ(item.Dimension(), 3);
    Draw();
    Window3D &window = view.Window();
    // A tenth of the visible width, in model units. The axes stand at the origin, level with the
    // centre, so perspective does not change this length.
    const float length = (window.targetRange.Effective()[2] - window.targetRange.Effective()[0]) * 0.1f;
    auto at = [&](const Vec3f &p) {
        const DevicePoint d = window.Map(window.Transform(p));
        return " " + std::to_string(d.x) + " " + std::to_string(d.y);
    };
    const Vec3f o;
    // The pen runs from the x end through the origin to the y end without lifting, then goes back
    // to the origin for z. The labels stand at 1.2 times the length, and the drawing mode returns
    // to 0 after them.
    EXPECT_EQ(Pen(), (std::vector<std::string>{
                         "MoveTo" + at({length, 0, 0}), "LineTo" + at(o), "LineTo" + at({0, length, 0}),
                         "MoveTo" + at(o), "LineTo" + at({0, 0, length}), "SetMode 2",
                         "Text" + at({1.2f * length, 0, 0}) + " X", "Text" + at({0, 1.2f * length, 0}) + " Y",
                         "Text" + at({0, 0, 1.2f * length}) + " Z", "SetMode 0"}));
    // The area is 1000 x 500: width 1000 x 0.1 / 6.7 and height 500 x 0.1 / 4, both truncated.
    ASSERT_FALSE(view.device.fontRequests.empty());
    const FontSpec &font = view.device.fontRequests.back();
    EXPECT_EQ(font.width, 14u);
    EXPECT_EQ(font.height, 12);
    EXPECT_STREQ(font.face.Text(), "Times New Roman");
}

TEST_F(AxesPlotItemTest, InPerspectiveTheTriadKeepsItsSizeOnTheScreen) {
    // Behind the centre, so that the eye's distance to the origin of the axes changes with the
    // camera's.
    ParseAll(item, "position 0 5 0");
    std::vector<std::int32_t> lengths;
    for (float distance : {10.0f, 20.0f}) {
        // With the axes 5 behind the centre the eye is 15 away at first and 25 then. The item has
        // to lengthen the triad with the depth, or the two lengths would differ.
        LookFrom(distance);
        Draw();
        // The first pen entry is the x end and the second the origin.
        const DevicePoint end = PointOf(Pen()[0]);
        const DevicePoint origin = PointOf(Pen()[1]);
        lengths.push_back(std::abs(end.x - origin.x));
    }
    EXPECT_NEAR(lengths[0], 100, 1) << "a tenth of the 1000 units wide window";
    EXPECT_NEAR(lengths[0], lengths[1], 1);
}

TEST_F(AxesPlotItemTest, InTwoDimensionsFixedAxesStandAtTheirPlaceInTheWindow) {
    view.TwoD();
    EXPECT_EQ(item.Dimension(), 2);
    // One unit is 100 device units and y runs downwards in a window 500 high, so (1, 2) lands at
    // (100, 300). The labels, 1.2 units out, stand at x 220 and at y 180.
    ParseAll(item, "position 1 2");
    Draw();
    // x from 0 to 10 on 1000 units: the axes are 1 long.
    EXPECT_EQ(Pen(),
              (std::vector<std::string>{"MoveTo 200 300", "LineTo 100 300", "LineTo 100 200", "SetMode 2",
                                        "Text 220 300 X", "Text 100 180 Y", "SetMode 0"}));
    ParseAll(item, "fix 0.5 0.5");
    Draw();
    // Half the width and half the height of the 1000 x 500 window; the position (1, 2) no longer
    // counts.
    EXPECT_EQ(Pen()[1], "LineTo 500 250");
}

TEST_F(AxesPlotItemTest, OptionsSurviveSaveRestoreAndCopyAndTheClientGetsTheRecord) {
    // Options are read from left to right, so the last position cancels the fixed place, and its
    // missing z becomes 0 rather than staying 3.
    ParseAll(item, "red position 1 2 3 fix 0.25 0.75 scale 0.2 position 4 5");
    EXPECT_FALSE(item.Fixed()) << "position after fix";
    EXPECT_EQ(item.Position(), Vec3f(4, 5, 0)) << "z is 0 when no number follows";
    MemoryStream stream;
    item.Save(stream);
    AxesPlotItem restored(&view);
    restored.Restore(stream);
    EXPECT_TRUE(stream.AtEnd());
    AxesPlotItem copy(&view);
    // Copied from the restored item, not the first one, so the listings and the client record
    // below check both steps in a row.
    copy.CopyFrom(restored);
    EXPECT_EQ(Listing(restored), Listing(item));
    EXPECT_EQ(Listing(copy), Listing(item));

    AxesClient client;
    EXPECT_EQ(copy.SendToClient(client, 1, 2), 0);
    EXPECT_EQ(client.sends, 1);
    EXPECT_EQ(client.kind, AxesPlotItem::ClientKind);
    EXPECT_EQ(client.name, "Axes");
    EXPECT_EQ(client.colors, (std::vector<std::uint32_t>{0x0000FF})) << "red, its one colour";
}

TEST_F(AxesPlotItemTest, OneColourOnly) {
    EXPECT_THROW(ParseAll(item, "red blue"), TVRExcept);
    // A position needs at least two numbers, so one alone is refused.
    EXPECT_ANY_THROW(ParseAll(item, "position 1"));
}
