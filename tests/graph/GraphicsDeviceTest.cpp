/*
 * Checks the bookkeeping between a graphics device and the styles and areas selected on it, with a
 * RecordingDevice whose log shows the calls that reach it. A style is linked into the chain of one
 * device at a time, and selecting it pushes its attributes in a fixed order; an area pushes its
 * window, clip, viewport, region and buffering. Either side may be destroyed first, and the other
 * must then hold no link to it. The device list and the key codes are checked at the end.
 */
#include "graph/area/DrawingArea.h"
#include "graph/devices/DeviceList.h"
#include "graph/devices/KeyCodes.h"
#include "graph/style/DrawingStyle.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/RecordingDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Sets the attributes to the values that StylePushes expects; 0x0000FF and 0xFFFFFF appear there
// in decimal, as 255 and 16777215.
DrawingStyle &Styled(DrawingStyle &style) {
    style.color = 0x0000FF;
    style.background = 0xFFFFFF;
    style.lineWidth = 3;
    style.lineStyle = LineStyle::Predefined(4);
    style.font = FontSpec(0, 20, FontSpec::Swiss, 0);
    style.verticalAlign = DrawingStyle::AlignTop;
    style.horizontalAlign = DrawingStyle::AlignRight;
    style.mode = DrawingStyle::ModeXor;
    style.currentPoint = {7, 8};
    return style;
}

// The log is compared as a whole, so the order counts as well as the values: a new push in
// SelectStyle, or a changed order, must be entered here.
const Log StylePushes = {"SetColor 255",  "SetBackground 16777215", "SetLineWidth 3", "SetDashPattern 6",
                         "SelectFont 20", "SetTextAlign 0 2",       "SetMode 1",      "MoveTo 7 8"};

} // namespace

TEST(GraphicsDeviceTest, SelectStylePushesEveryAttributeEachTimeAndKeepsTheMetrics) {
    RecordingDevice device;
    DrawingStyle style;
    Styled(style);
    // SelectStyle returns the style that was selected before, here none.
    EXPECT_EQ(device.SelectStyle(&style), nullptr);
    EXPECT_EQ(device.log, StylePushes);
    EXPECT_EQ(style.metrics.height, 20);
    EXPECT_TRUE(style.selected);
    EXPECT_EQ(style.device, &device);
    EXPECT_EQ(device.FirstStyle(), &style);

    device.log.clear();
    // Selecting the style that is already current repeats the full sequence; nothing is skipped as
    // unchanged.
    device.SelectStyle(&style);
    EXPECT_EQ(device.log, StylePushes);
    EXPECT_EQ(device.SelectStyle(nullptr), &style);
    EXPECT_FALSE(style.selected);
    EXPECT_EQ(device.CurrentStyle(), nullptr);
}

TEST(GraphicsDeviceTest, StylesMoveBetweenDeviceChains) {
    RecordingDevice first, second;
    DrawingStyle a, b;
    a.Attach(&first);
    b.Attach(&first);
    // A newly attached style goes to the head of the chain, so b comes before a.
    EXPECT_EQ(first.FirstStyle(), &b);
    EXPECT_EQ(b.next, &a);

    first.SelectStyle(&a);
    EXPECT_EQ(a.Attach(&second), &a); // it was selected on its old device
    EXPECT_EQ(first.CurrentStyle(), nullptr);
    EXPECT_EQ(first.FirstStyle(), &b);
    // Moving a has to mend the chain it left: b was linked to it and is now the last.
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(second.FirstStyle(), &a);

    second.SelectStyle(&b); // selecting relinks a style attached elsewhere
    EXPECT_EQ(first.FirstStyle(), nullptr);
    EXPECT_EQ(second.FirstStyle(), &b);
    EXPECT_EQ(b.next, &a);
    // Already attached here and not the selected style, which is b, so there is nothing to return.
    EXPECT_EQ(a.Attach(&second), nullptr);
}

TEST(GraphicsDeviceTest, DestroyingStylesAndDevicesLeavesNoDanglingLinks) {
    RecordingDevice device;
    {
        DrawingStyle style;
        style.colorTable = 5;
        device.SelectStyle(&style);
        // Cleared as the last step of the block, so the log afterwards holds only what the
        // destruction of the style did: it frees its colour table and pushes no attributes.
        device.log.clear();
    }
    EXPECT_EQ(device.CurrentStyle(), nullptr);
    EXPECT_EQ(device.FirstStyle(), nullptr);
    EXPECT_EQ(device.log, Log{"FreeColorTable 5"});

    DrawingStyle survivor;
    DrawingArea area;
    {
        // The opposite order: the style and the area outlive the device. The device must unlink
        // them as it goes, and the style's colour table falls back to 1, since table 4 went with
        // the device.
        RecordingDevice gone;
        survivor.colorTable = 4;
        gone.SelectStyle(&survivor);
        gone.SelectArea(&area);
    }
    EXPECT_EQ(survivor.device, nullptr);
    EXPECT_EQ(survivor.colorTable, 1);
    EXPECT_FALSE(survivor.selected);
    EXPECT_FALSE(area.selected);
}

TEST(GraphicsDeviceTest, SetFontSelectsTheStyleAndReturnsTheMetricsGot) {
    DrawingStyle loose;
    EXPECT_EQ(loose.SetFont(FontSpec(0, 12, 0, 0)).kind, 3); // unattached: the fresh metrics
    RecordingDevice device;
    DrawingStyle style;
    style.Attach(&device);
    // The style is attached but not selected, and SetFont selects it, because the metrics come
    // from the device. They are both returned and kept in the style.
    const FontMetrics got = style.SetFont(FontSpec(6, 14, FontSpec::Roman, FontSpec::Bold));
    EXPECT_EQ(device.CurrentStyle(), &style);
    EXPECT_EQ(got.height, 14);
    EXPECT_EQ(got.averageWidth, 6);
    EXPECT_EQ(style.metrics.height, 14);
}

TEST(GraphicsDeviceTest, SelectAreaPushesItsContextAndNoneClearsIt) {
    RecordingDevice device;
    device.areaSize = {640, 480};
    DrawingArea area;
    // An area without a clip rectangle gets the whole device as its viewport, 0,0 to 640,480; the
    // clipped area below uses its clip rectangle for both.
    device.SelectArea(&area);
    EXPECT_EQ(device.log, (Log{"SetWindow none", "SetClipRect none", "SetViewport 0,0,640,480",
                               "SetClipRegion unset", "SetBuffered 0"}));
    EXPECT_TRUE(area.selected);
    EXPECT_EQ(area.device, &device);

    DrawingArea clipped;
    clipped.clip = DeviceRect{1, 2, 3, 4};
    clipped.region = Region(DeviceRect{0, 0, 5, 5});
    clipped.buffered = 1;
    device.log.clear();
    device.SelectArea(&clipped);
    EXPECT_FALSE(area.selected);
    EXPECT_EQ(device.log, (Log{"SetWindow none", "SetClipRect 1,2,3,4", "SetViewport 1,2,3,4",
                               "SetClipRegion 1", "SetBuffered 1"}));

    device.log.clear();
    // Clearing begins with the viewport, and sets the clip region to empty where an area without a
    // region leaves it unset.
    device.SelectArea(nullptr);
    EXPECT_EQ(device.CurrentArea(), nullptr);
    EXPECT_EQ(device.log, (Log{"SetViewport none", "SetWindow none", "SetClipRect none",
                               "SetClipRegion empty", "SetBuffered 0"}));
}

TEST(GraphicsDeviceTest, RootBodies) {
    RecordingDevice device(1);
    EXPECT_EQ(device.CurrentStyle(), nullptr);
    EXPECT_EQ(device.CurrentArea(), nullptr);
    EXPECT_EQ(device.FirstStyle(), nullptr);
    EXPECT_EQ(device.DefaultFlag(), 1);
    EXPECT_STREQ(device.FileFilter().Text(), "Output file,*.plt");
    EXPECT_EQ(device.SubKeywords(), nullptr);
    EXPECT_DOUBLE_EQ(device.AspectRatio(), 1.0);
    EXPECT_EQ(device.ReservedQuery(), 0);
    EXPECT_FALSE(device.ReservedRectB({}, 0));
    device.AviClose();
    // The calls above, AviClose among them, are answered without leaving a line in the log.
    EXPECT_TRUE(device.log.empty());
    try {
        device.AviOpen();
        FAIL();
    } catch (const TVRExcept &) {
        EXPECT_STREQ(LastErrorText(), "AVI is not set for hardcopy device");
    }
}

TEST(GraphicsDeviceTest, TheDeviceListKeepsRegistrationOrder) {
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    const char *keywords[] = {"windows", "clipboard", "emf", "bitmap", "postscript"};
    DeviceList &list = DeviceList::Instance();
    // The list is shared by the whole program and may already hold devices, so positions are
    // counted from here.
    const std::uint32_t before = list.Count();
    for (const char *keyword : keywords) {
        // The argument is evaluated before the push, so only the first device is made with the
        // default flag 1.
        devices.push_back(std::make_unique<RecordingDevice>(devices.empty() ? 1 : 0));
        devices.back()->keyword = keyword;
        list.Add(*devices.back());
    }
    ASSERT_EQ(list.Count(), before + 5);
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_STREQ(list.At(before + i)->Keyword().Text(), keywords[i]);
    EXPECT_EQ(list.At(before)->DefaultFlag(), 1);
    EXPECT_EQ(list.At(before + 1)->DefaultFlag(), 0);
}

TEST(GraphicsDeviceTest, KeyCodesOfKeysWithoutACharacter) {
    // 0x10000 marks Ctrl, above the control code of the letter: 'R' is 0x52, and 0x52 & 0x1F is
    // 0x12. The keys below have 0x10000000 above their Windows virtual key code, such as 0x21 for
    // Page Up.
    EXPECT_EQ(KeyCodes::WithCtrl('R'), 0x10012u);
    EXPECT_EQ(KeyCodes::PageUp, 0x10000021u);
    EXPECT_EQ(KeyCodes::Home, 0x10000024u);
    EXPECT_EQ(KeyCodes::Left, 0x10000025u);
    EXPECT_EQ(KeyCodes::Down, 0x10000028u);
    EXPECT_EQ(KeyCodes::Insert, 0x1000002Du);
    EXPECT_EQ(KeyCodes::Delete, 0x1000002Eu);
}
