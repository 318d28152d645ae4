/*
 * Colours are set on a plot window both as device values and as named colours, on a colour and a
 * monochrome view, and the style of its surface is read back. The host's colour flag is looked up
 * at each call, so a test can switch it midway.
 */
#include "graph/subwindows/PlotWindow.h"
#include "graph/style/NamedColors.h"
#include "tests/graph/subwindows/SubWindowFixture.h"

namespace {
class PlotWindowTest : public SubWindowFixture {
protected:
    PlotWindowTest() { plot.SetSurface(Pane(400, 300)); }
    DrawingStyle &Style() { return plot.Surface()->Style(); }

    PlotWindow plot{&host};
};

// Device colours hold red in the lowest byte and blue in the third.
constexpr std::uint32_t RedDevice = 0x0000FF;
constexpr std::uint32_t BlueDevice = 0xFF0000;
} // namespace

TEST_F(PlotWindowTest, MonochromeWithMonoStyleTurnsGreysIntoDashesInBlack) {
    host.color = false;
    plot.SetColor(RedDevice, true);
    EXPECT_TRUE(Style().lineStyle == LineStyle::Predefined(5));
    EXPECT_EQ(Style().lineWidth, 0);
    EXPECT_EQ(Style().color, 0u);
    plot.SetColor(BlueDevice, true);
    EXPECT_TRUE(Style().lineStyle == LineStyle::Predefined(1));
    EXPECT_EQ(Style().color, 0u);
    // Without the mono style, a device colour passes unchanged even on a monochrome view.
    plot.SetColor(BlueDevice, false);
    EXPECT_EQ(Style().color, BlueDevice);
    host.color = true;
    plot.SetColor(RedDevice, true);
    EXPECT_EQ(Style().color, RedDevice);
    EXPECT_EQ(plot.WantedSize({800, 600}).width, 0);
    EXPECT_EQ(plot.ParseOption(Line("x")), ReadUnrecognized);
}

TEST_F(PlotWindowTest, DisplayPenAnswersTheDeviceColourSelected) {
    DisplayPen &pen = plot;
    const Color red = NamedColors::At(NamedColors::Red);
    EXPECT_EQ(pen.SetColor(red, true), RedDevice);
    EXPECT_EQ(Style().color, RedDevice);
    host.color = false;
    const std::uint32_t grey = pen.SetColor(red, false);
    // The multiplication repeats the grey byte in all three channels: 0x40 would give 0x404040.
    EXPECT_EQ(grey, red.gray * 0x010101u);
    EXPECT_EQ(Style().color, grey);
    EXPECT_EQ(pen.SetColor(red, true), 0u);
    EXPECT_TRUE(Style().lineStyle == LineStyle::Predefined(5));
}
