/*
 * Draws through WindowDevice on test windows and reads the resulting pixels back. The fixture
 * supplies a top window and a child; a test selects one with SetWindow, sets colour, width or
 * clip, draws, and inspects the images. Two tests go through GraphicsWindow surfaces instead,
 * where drawing stays in a bitmap until it is copied. The last two build the device with no window
 * system object and expect quiet, fixed answers.
 */
#include "graph/devices/WindowDevice.h"
#include "graph/surface/GraphicsWindow.h"
#include "kernel/console/Console.h"
#include "kernel/core/TVRExcept.h"
#include "tests/graph/TestWindowSystem.h"
#include "tests/kernel/FakeTerminal.h"

#include <gtest/gtest.h>

namespace {
// The byte orders differ: the device colour holds red in its low byte, the stored pixel in bits 16
// to 23.
constexpr std::uint32_t Red = 0x0000FF;       // as a device colour
constexpr std::uint32_t RedPixel = 0xFF0000u; // as the bitmap stores it

// A top-level window at (100, 100) on the test desktop holding a child at (30, 40) inside it.
struct WindowFixture : ::testing::Test {
    // The order of these members matters: both windows take the layer's fonts and the child takes
    // the address of top, so each must be built after what it uses.
    TestWindowSystem layer;
    TestWindow top{layer.fonts, {100, 100, 500, 400}};
    TestWindow child{layer.fonts, {130, 140, 230, 240}, &top};
    WindowDevice device;
};
} // namespace

TEST_F(WindowFixture, DevicePointsAreInTheTopWindowsCoordinates) {
    device.SetWindow(&child);
    device.SetColor(Red);
    // The child's corner (130, 140) less the top window's (100, 100) is (30, 40), so this
    // one-pixel rectangle lands on the child's (0, 0). Its right and bottom edges are exclusive,
    // which keeps (1, 1) clear.
    device.FillRect({30, 40, 31, 41});
    EXPECT_EQ(child.Image().Pixel(0, 0), RedPixel);
    EXPECT_EQ(child.Image().Pixel(1, 1), 0u);
    EXPECT_EQ(top.Image().Pixel(30, 40), 0u);
}

TEST_F(WindowFixture, TheCurrentPointStaysOnTheScreenAcrossWindows) {
    device.SetWindow(&top);
    device.MoveTo({50, 60});
    device.SetWindow(&child);
    device.SetColor(Red);
    device.LineTo({50, 70}); // from the child's (20, 20), where (50, 60) of the top window is

    EXPECT_EQ(child.Image().Pixel(20, 20), RedPixel);
    EXPECT_EQ(child.Image().Pixel(20, 29), RedPixel);
    // This pixel would be hit if the numbers (50, 60) were reused unchanged in the child's
    // coordinates.
    EXPECT_EQ(child.Image().Pixel(50, 60), 0u);
}

TEST_F(WindowFixture, ARebuiltContextKeepsTheDrawingSettings) {
    device.SetWindow(&top);
    device.SetColor(Red);
    device.SetLineWidth(3); // 4 pixels wide on a 1025-wide desktop
    const DeviceRect clip{0, 0, 50, 50};
    device.SetClipRect(&clip);
    // Going to the child and back makes the device take up the top window again; colour, width and
    // clip are not set a second time, so they must come from the device.
    device.SetWindow(&child);
    device.SetWindow(&top);
    device.MoveTo({10, 20});
    device.LineTo({90, 20});
    // A pixel one row below the line proves the width, column 49 is the last inside the clip, and
    // column 60 lies beyond it.
    EXPECT_EQ(top.Image().Pixel(20, 21), RedPixel);
    EXPECT_EQ(top.Image().Pixel(49, 20), RedPixel);
    EXPECT_EQ(top.Image().Pixel(60, 20), 0u);
}

TEST_F(WindowFixture, BufferedDrawingReachesTheWindowOnlyWhenCopied) {
    GraphicsWindow surface(&device);
    surface.Area().SetWindow(&top);
    surface.Style().color = Red;
    surface.SetBuffered(true);
    surface.FillRect({10, 10, 20, 20});
    EXPECT_TRUE(device.IsMemory());
    // The fill is still only in memory here, and no window context is held before or after the
    // copy.
    EXPECT_EQ(top.Image().Pixel(15, 15), 0u);
    EXPECT_EQ(top.ContextsOut(), 0u);
    EXPECT_TRUE(surface.CopyToScreen(nullptr));
    EXPECT_EQ(top.Image().Pixel(15, 15), RedPixel);
    EXPECT_EQ(top.ContextsOut(), 0u);
    surface.SetBuffered(false);
    EXPECT_FALSE(device.IsMemory());
    EXPECT_FALSE(device.CopyToScreen(nullptr));
}

TEST_F(WindowFixture, EachBufferedAreaDrawsIntoItsOwnBitmap) {
    GraphicsWindow first(&device);
    GraphicsWindow second(&device);
    for (GraphicsWindow *surface : {&first, &second}) {
        surface->Area().SetWindow(&top);
        surface->Style().color = Red;
        surface->SetBuffered(true);
    }
    // Both surfaces share one device and one window, so each has to select its own bitmap before
    // it draws.
    first.FillRect({0, 0, 5, 5});
    second.FillRect({10, 10, 15, 15});
    EXPECT_EQ(first.Area().bitmap->Pixel(2, 2), RedPixel);
    EXPECT_EQ(first.Area().bitmap->Pixel(12, 12), 0u);
    EXPECT_EQ(second.Area().bitmap->Pixel(12, 12), RedPixel);
}

TEST_F(WindowFixture, TheDesktopSizesTheDrawingArea) {
    layer.desktop.Move({0, 0, 1600, 1200});
    const DeviceSize size = device.DrawingAreaSize();
    // The size is the rectangle's extent plus one: 1600 - 0 + 1 = 1601.
    EXPECT_EQ(size.width, 1601);
    EXPECT_EQ(size.height, 1201);
    EXPECT_TRUE(device.IsColor());
    EXPECT_TRUE(device.IsWindow());
}

TEST_F(WindowFixture, NoWindowDrawsOnTheDesktop) {
    device.SetWindow(&top);
    device.SetWindow(nullptr);
    // A null window stands for the desktop while a layer exists; Close then drops the window and
    // gives its context back.
    EXPECT_EQ(device.Window(), &layer.desktop);
    device.SetColor(Red);
    device.FillRect({0, 0, 2, 2});
    EXPECT_EQ(layer.desktop.Image().Pixel(1, 1), RedPixel);
    device.Close();
    EXPECT_EQ(device.Window(), nullptr);
    EXPECT_EQ(layer.desktop.ContextsOut(), 0u);
}

TEST(WindowDeviceTest, WithoutALayerNothingIsDrawnAndNothingRaised) {
    // The console runs on a fake terminal so that a message box raised by the drawing calls would
    // show up in boxes.
    FakeTerminal terminal;
    Console console(&terminal);
    WindowDevice device;
    device.SetWindow(nullptr);
    EXPECT_EQ(device.DC(), nullptr);
    device.MoveTo({0, 0});
    device.LineTo({100, 100});
    device.Text({10, 10}, String("text"));
    EXPECT_TRUE(terminal.boxes.empty());
    const DeviceSize size = device.DrawingAreaSize();
    EXPECT_EQ(size.width, 1);
    EXPECT_EQ(size.height, 1);
    EXPECT_TRUE(device.IsColor());
    EXPECT_FALSE(device.CopyToScreen(nullptr));
}

TEST(WindowDeviceTest, ListsItsDriverAndIgnoresModes) {
    FakeTerminal terminal;
    Console console(&terminal);
    WindowDevice device;
    device.List(console);
    // Flush first, so that the comparison does not depend on when the console passes its text on.
    console.flush();
    EXPECT_EQ(terminal.output, " Name: Win32 GDI driver\n");
    EXPECT_STREQ(device.Name().Text(), "Windows");
    EXPECT_STREQ(device.Keyword().Text(), "");
    EXPECT_STREQ(device.FileFilter().Text(), "");
}
