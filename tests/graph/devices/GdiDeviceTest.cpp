/*
 * Checks what a GDI device sends to its drawing context and which pixels result. Most tests draw
 * through a LogDC, which records each context call as text, and compare entries or the pixels
 * rebuilt from them; the image tests draw the same kinds of shapes into a bitmap and read it back.
 * The log grows from call to call, so a test clears it after the setup calls whose entries it does
 * not want. The device keeps its dash phase, pen, font and alignment between calls, so the order
 * of calls within a test matters.
 */
#include "graph/devices/GdiDevice.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"
#include "platform/gdi/LineDDA.h"
#include "tests/graph/LogDC.h"
#include "tests/graph/devices/TestGdiDevice.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <sstream>

namespace {

// The x of every pixel a logged run of MoveTo, LineTo (end excluded) and SetPixel sets on one row.
std::set<int> PixelsOf(const std::vector<std::string> &log) {
    // The row itself is not checked, so the logged run has to stay on one. Entries of other calls
    // are parsed too, but their numbers go unused. A pixel set twice counts once, so overdrawing
    // does not show here.
    std::set<int> pixels;
    gdi::Point at;
    for (const std::string &entry : log) {
        std::istringstream in(entry);
        std::string call;
        char comma;
        gdi::Point p;
        in >> call >> p.x >> comma >> p.y;
        if (call == "MoveTo")
            at = p;
        else if (call == "LineTo") {
            gdi::LineDDA(at, p, [&](int x, int) { pixels.insert(x); });
            at = p;
        } else if (call == "SetPixel")
            pixels.insert(p.x);
    }
    return pixels;
}

// Both ends of a run are included: {0, 9} is ten pixels and {199, 199} is one.
std::set<int> Runs(std::initializer_list<std::pair<int, int>> runs) {
    std::set<int> pixels;
    for (auto [from, to] : runs)
        for (int x = from; x <= to; ++x)
            pixels.insert(x);
    return pixels;
}

// Counts the entries that begin with the prefix, so a call name alone matches whatever its
// arguments are.
int Count(const std::vector<std::string> &log, const std::string &prefix) {
    return int(
        std::count_if(log.begin(), log.end(), [&](const std::string &s) { return s.rfind(prefix, 0) == 0; }));
}
} // namespace

// Width 0 stays 0 on an area 1024 wide but becomes 2 at 4800, so the thinnest line is scaled as
// well. Width 1 gives 2 at both 1024 and 2160, and 8 at 4800.
TEST(GdiDeviceTest, LineWidthToDevice) {
    const struct {
        int areaWidth, width, expected;
    } cases[] = {{1024, 0, 0}, {1024, 1, 2}, {1024, 3, 4}, {2160, 1, 2}, {4800, 0, 2}, {4800, 1, 8}};
    for (const auto &c : cases) {
        LogDC dc;
        TestGdiDevice device(dc, c.areaWidth);
        EXPECT_EQ(device.LineWidthToDevice(c.width), c.expected) << c.areaWidth << " " << c.width;
    }
}

// The pattern is 10 on and 10 off, a period of 20. A line counts both its end points, so 0 to 99
// uses 100 steps, five full periods.
TEST(GdiDeviceTest, DashedLinesKeepTheirPhaseAcrossLineTos) {
    LogDC dc;
    TestGdiDevice device(dc);
    device.SetDashPattern(LineStyle::Make({10, 10}));
    device.MoveTo({0, 10});
    dc.log.clear();
    device.LineTo({99, 10});
    EXPECT_EQ(PixelsOf(dc.log), Runs({{0, 9}, {20, 29}, {40, 49}, {60, 69}, {80, 89}}));
    dc.log.clear();
    // The next line starts by counting point 99 again, as step 100, which opens a new dash: 99 to
    // 108. The dash that opens at 199 is cut to one pixel by the end of the line.
    device.LineTo({199, 10});
    EXPECT_EQ(PixelsOf(dc.log),
              Runs({{99, 108}, {119, 128}, {139, 148}, {159, 168}, {179, 188}, {199, 199}}));
    device.MoveTo({0, 20}); // elsewhere: the phase restarts
    dc.log.clear();
    device.LineTo({25, 20});
    EXPECT_EQ(PixelsOf(dc.log), Runs({{0, 9}, {20, 25}}));
    device.SetDashPattern(LineStyle::Make({10, 10})); // the same pattern keeps the phase
    // Moving to the point where the last line ended leaves the phase alone. That line used 26
    // steps, six of them in its second dash, so four dash pixels are left: 25 to 28.
    device.MoveTo({25, 20});
    dc.log.clear();
    device.LineTo({30, 20});
    EXPECT_EQ(PixelsOf(dc.log), Runs({{25, 28}})); // the joint point 25 counts twice
}

// At width 1600 the lengths 2 and 5 are drawn doubled, as 4 on and 10 off. Dashes therefore start
// every 14 pixels, and the one at 98 is cut off at 99.
TEST(GdiDeviceTest, DashLengthsScaleWithAreaWidth) {
    LogDC dc;
    TestGdiDevice device(dc, 1600);
    device.SetDashPattern(LineStyle::Make({2, 5}));
    device.MoveTo({0, 10});
    dc.log.clear();
    device.LineTo({99, 10});
    EXPECT_EQ(PixelsOf(dc.log),
              Runs({{0, 3}, {14, 17}, {28, 31}, {42, 45}, {56, 59}, {70, 73}, {84, 87}, {98, 99}}));
}

// Going back from dashes to the solid pattern must leave one plain context call, with no separate
// pixels.
TEST(GdiDeviceTest, SolidPatternDrawsOneContextLine) {
    LogDC dc;
    TestGdiDevice device(dc);
    device.SetDashPattern(LineStyle::Make({10, 10}));
    device.SetDashPattern(LineStyle::Predefined(0));
    device.MoveTo({0, 0});
    dc.log.clear();
    device.LineTo({99, 0});
    EXPECT_EQ(dc.log, std::vector<std::string>{"LineTo 99,0"});
}

// A new colour remakes pen, brush and text colour; a new width remakes pen and brush but leaves
// the text colour. Width 1 reaches the pen as 2, the scaled value. Repeating both settings must
// log nothing.
TEST(GdiDeviceTest, PenAndBrushAreRemadeOnlyOnChange) {
    LogDC dc;
    TestGdiDevice device(dc);
    device.SetColor(0xFF);
    device.SetLineWidth(1);
    EXPECT_EQ(dc.log, (std::vector<std::string>{"SelectPen 0 255", "SelectBrush 255", "SetTextColor 255",
                                                "SelectPen 2 255", "SelectBrush 255"}));
    dc.log.clear();
    device.SetColor(0xFF);
    device.SetLineWidth(1);
    EXPECT_TRUE(dc.log.empty());
}

// What counts is the points left once equal neighbours are merged: four points that merge to two
// draw nothing, while four that merge to three are drawn.
TEST(GdiDeviceTest, DegenerateFillPolygonsDrawNothing) {
    const struct {
        std::vector<DevicePoint> points;
        bool drawn;
    } cases[] = {
        {{{1, 1}, {1, 1}, {5, 9}}, false},         {{{1, 1}, {1, 1}}, false},
        {{{1, 1}, {1, 1}, {5, 9}, {5, 9}}, false}, {{{1, 1}, {1, 1}, {5, 9}, {6, 9}}, true},
        {{{1, 1}, {2, 1}, {5, 9}}, true},          {{{1, 1}, {1, 1}, {5, 9}, {5, 9}, {7, 7}}, true},
    };
    for (const auto &c : cases) {
        LogDC dc;
        TestGdiDevice device(dc);
        device.FillPolygon(c.points.data(), std::int32_t(c.points.size()));
        EXPECT_EQ(Count(dc.log, "Polygon"), c.drawn ? 1 : 0) << c.points.size();
        if (c.drawn) {
            // The pen is deselected before the polygon is drawn, since an outline would be added
            // around the filled area.
            EXPECT_EQ(dc.log.front(), "SelectPen null");
        }
    }
}

TEST(GdiDeviceTest, ClosedPolylineReturnsToItsStart) {
    LogDC dc;
    TestGdiDevice device(dc);
    const DevicePoint points[] = {{0, 0}, {10, 0}, {10, 10}};
    device.Polyline(points, 3, true);
    EXPECT_EQ(Count(dc.log, "LineTo"), 3);
    EXPECT_EQ(dc.log.back(), "LineTo 0,0");
}

// Height is given up until the average character width fits the requested one. Unlike in
// FontCache, width 0 is a real bound here; no font meets it, so the height goes from 12 down to 1.
TEST(GdiDeviceTest, FontRequestNarrowerThanEveryFontEndsAtHeightOne) {
    LogDC dc;
    TestGdiDevice device(dc);
    const FontSpec request(0, 12, 0, 0);
    const FontMetrics narrow = device.SelectFont(request);
    EXPECT_EQ(narrow.height, 1);
    FontSpec wide = request;
    wide.width = 4;
    const FontMetrics fitted = device.SelectFont(wide);
    EXPECT_EQ(fitted.height, 9); // average width 4 at height 9
    EXPECT_EQ(fitted.kind, 2);
    EXPECT_EQ(fitted.flags & 8, 8);
    EXPECT_STREQ(fitted.face.Text(), "Half");
}

// The last case passes numbers beyond 2 and still yields context values that the other cases
// yield.
TEST(GdiDeviceTest, TextAlignmentAndCentring) {
    LogDC dc;
    TestGdiDevice device(dc);
    const struct {
        int vertical, horizontal;
        const char *expected;
    } cases[] = {{0, 0, "SetTextAlign 0 0"},
                 {1, 1, "SetTextAlign 2 1"},
                 {2, 2, "SetTextAlign 1 2"},
                 {3, 5, "SetTextAlign 2 0"}};
    for (const auto &c : cases) {
        device.SetTextAlign(c.vertical, c.horizontal);
        EXPECT_EQ(dc.log.back(), c.expected);
    }
    FontSpec font(0, 20, 0, 0);
    // The test font is about half as wide as high, so width 10 lets the height of 20 stand; a
    // width of 0 would shrink it to 1.
    font.width = 10;
    device.SelectFont(font);
    device.SetTextAlign(1, 0);
    // Vertical alignment 1 adds half the font height to y: 5 + 20 / 2 = 15.
    device.Text({5, 5}, String("Hi"));
    EXPECT_EQ(dc.log.back(), "TextOut 5,15 Hi");
    // Empty text makes no context call, so the last entry is still the one for "Hi".
    device.Text({5, 5}, String(""));
    EXPECT_EQ(dc.log.back(), "TextOut 5,15 Hi");
}

TEST(GdiDeviceTest, RefusedTextShowsItsMessageBoxAndRaisesWinExcept) {
    FakeTerminal terminal;
    // The test does not use the console directly, but the message box reaches the terminal through
    // it, so it has to exist before the text is drawn.
    Console console(&terminal);
    LogDC dc;
    dc.refuseText = true;
    TestGdiDevice device(dc);
    try {
        device.Text({1, 2}, String("abc"));
        FAIL() << "no exception";
    } catch (const WinExcept &e) {
        EXPECT_EQ(e.Line(), 463);
        EXPECT_EQ(e.Error(), 22);
        const std::string text = LastErrorText();
        EXPECT_TRUE(text.ends_with(" File graph/Devgdi Line 463")) << text;
    }
    ASSERT_EQ(terminal.boxes.size(), 1u);
    const std::string &box = terminal.boxes[0];
    // The text between "DC " and the point is not fixed, so the box is checked by its beginning
    // and its end.
    EXPECT_EQ(box.rfind("ExtTextOut Window Message! Write This Down!: DC ", 0), 0u) << box;
    EXPECT_TRUE(box.ends_with(", point (1, 2), text \"abc\"")) << box;
}

TEST(GdiDeviceTest, CircleBoxesAndArcEndsStayInRange) {
    LogDC dc;
    TestGdiDevice device(dc);
    // The box reaches one pixel beyond the radius on each side: 100 - 11 = 89 and 100 + 11 = 111.
    device.Circle({100, 100}, 10);
    EXPECT_EQ(dc.log[1], "Ellipse 89,89,111,111");
    // Angles are in thousandths of a radian and y grows downwards. 1571 is slightly more than a
    // quarter turn, so the end lies just left of the centre and its x is cut to 99, with y at 100
    // - 10 = 90.
    device.Arc({100, 100}, 10, 0, 1571);
    EXPECT_EQ(Count(dc.log, "Arc 89,89,111,111 110,100 99,90"), 1);
    dc.log.clear();
    // Adding this radius and a margin in 32 bits would overflow and turn the box inside out. The
    // edges are read back as long long and checked for sign and order, not for exact values.
    device.FillCircle({0, 0}, INT_MAX);
    ASSERT_EQ(Count(dc.log, "Ellipse"), 1);
    std::istringstream in(dc.log[1].substr(8));
    long long left, top, right, bottom;
    char c;
    in >> left >> c >> top >> c >> right >> c >> bottom;
    EXPECT_LT(left, 0);
    EXPECT_GT(right, 0);
    EXPECT_LT(top, bottom);
}

TEST(GdiDeviceTest, ColorFromDeviceUsesNamedGreyFirst) {
    LogDC dc;
    TestGdiDevice device(dc);
    // Red is in the lowest byte of a device colour and blue in the third, so {1, 2, 3} becomes
    // 0x030201.
    EXPECT_EQ(device.DeviceColor(Color{1, 2, 3, 0}, 0), 0x030201u);
    const Color white = device.ColorFromDevice(0xFFFFFF);
    EXPECT_EQ(white.gray, 255);
    // The bytes are red 10, green 30 and blue 60, and their mean is 100 / 3 = 33.
    const Color odd = device.ColorFromDevice(0x3C1E0A); // no named colour: the mean
    EXPECT_EQ(odd.red, 10);
    EXPECT_EQ(odd.blue, 60);
    EXPECT_EQ(odd.gray, 33);
}

namespace {
// A GDI device drawing white on a black 250 x 40 image whose drawing area counts as `width` wide.
struct ImageDevice {
    // The order of these members matters: the context is built on the bitmap and the fonts, and
    // the device on the context.
    gdi::FontConfigSystem fonts;
    gdi::Bitmap bitmap{250, 40};
    gdi::ImageDC dc{bitmap, fonts};
    TestGdiDevice device;
    explicit ImageDevice(std::int32_t width) : device(dc, width) {
        // The black fill comes first because Row takes any pixel that is not zero as drawn.
        dc.FillRect({0, 0, 250, 40}, {false, 0});
        device.SetColor(0xFFFFFF);
    }
    std::set<int> Row(int y) const {
        std::set<int> xs;
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y))
                xs.insert(x);
        return xs;
    }
};
} // namespace

TEST(GdiDeviceImageTest, DashedLinesSetExactlyTheirDashPixels) {
    ImageDevice image(1024);
    image.device.SetDashPattern(LineStyle::Make({10, 10}));
    image.device.MoveTo({0, 10});
    image.device.LineTo({99, 10});
    EXPECT_EQ(image.Row(10), Runs({{0, 9}, {20, 29}, {40, 49}, {60, 69}, {80, 89}}));
    // The image is not cleared between the two lines, so the expected row holds the dashes of
    // both.
    image.device.LineTo({199, 10});
    EXPECT_EQ(image.Row(10), Runs({{0, 9},
                                   {20, 29},
                                   {40, 49},
                                   {60, 69},
                                   {80, 89},
                                   {99, 108},
                                   {119, 128},
                                   {139, 148},
                                   {159, 168},
                                   {179, 188},
                                   {199, 199}}));
    ImageDevice wide(1600);
    wide.device.SetDashPattern(LineStyle::Make({2, 5}));
    wide.device.MoveTo({0, 20});
    wide.device.LineTo({99, 20});
    EXPECT_EQ(wide.Row(20),
              Runs({{0, 3}, {14, 17}, {28, 31}, {42, 45}, {56, 59}, {70, 73}, {84, 87}, {98, 99}}));
}

// Mode 1 combines by exclusive or, so a second pass over the same line has to bring each pixel
// back to black.
TEST(GdiDeviceImageTest, XorLineTwiceRestoresAndFilledCircleKeepsItsRadius) {
    ImageDevice image(1024);
    image.device.SetMode(1);
    for (int pass = 0; pass < 2; ++pass) {
        image.device.MoveTo({3, 3});
        image.device.LineTo({200, 30});
    }
    for (int y = 0; y < 40; ++y)
        EXPECT_TRUE(image.Row(y).empty()) << y;
    image.device.SetMode(0);
    image.device.FillCircle({50, 20}, 10);
    EXPECT_NE(image.bitmap.Pixel(50, 20), 0u);
    // This pixel is 13 to the right of the centre, past the radius of 10.
    EXPECT_EQ(image.bitmap.Pixel(63, 20), 0u);
}
