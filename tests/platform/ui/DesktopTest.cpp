/*
 * Checks the desktop's message queue, window tree, painting and timers on an offscreen host.
 * Messages are posted or sent to a window procedure, and most checks read what it logged or what
 * it returned. Drawing through a device context lands in the backing image of the top-level
 * window, and reaches the host's screen when the context is released or the desktop waits. Child
 * positions must therefore be added to get image coordinates.
 */
#include "platform/ui/Desktop.h"
#include "platform/gdi/FontConfigSystem.h"
#include "platform/gdi/ImageDC.h"
#include "platform/ui/OffscreenHost.h"
#include "tests/platform/ui/UiRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace ui;
using uitest::Log;

namespace {
constexpr std::uint32_t M = WM_USER + 10;

struct DesktopFixture : ::testing::Test {
    gdi::FontConfigSystem fonts;
    OffscreenHost *host = new OffscreenHost;
    Desktop desktop{std::unique_ptr<Host>(host), fonts};
    WindowId t = 0;
    WindowId c = 0;

    DesktopFixture() {
        // The log is shared by all tests, so it is emptied before the windows are made and again
        // once their creation and first paint messages are drained.
        Log().clear();
        desktop.RegisterClass({"Recorder", 0, uitest::RecordingProc, 0xFFFFFF});
        t = desktop.CreateWindow("Recorder", "T", WS_VISIBLE, 0, 0, 200, 100);
        c = desktop.CreateWindow("Recorder", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, t);
        uitest::Drain(desktop);
        Log().clear();
    }

    // Copies the pixels row by row, so a picture taken before drawing stays unchanged for
    // comparison.
    std::vector<std::uint32_t> Image() const {
        const gdi::Bitmap &image = *desktop.BackingImage(t);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                pixels.push_back(image.Pixel(x, y));
        return pixels;
    }
};
} // namespace

TEST_F(DesktopFixture, PaintComesAfterQueuedMessagesOncePerWindowWithTheBoundingRectangle) {
    uitest::CheckPaintCoalescing(desktop, t, c);
}

namespace {
constexpr std::uint32_t X = WM_USER + 20, Y = WM_USER + 21, Z = WM_USER + 22;
std::vector<std::string> nested;

// X runs a message loop of its own inside the outer one. That inner loop takes Y, whose handler
// posts the quit, and the next GetMessage returns false and ends it. Z is posted only after that,
// so it can be handled only by the outer loop, which shows that the loop outlived the quit.
LResult NestingProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    if (message == X) {
        nested.push_back("X");
        Message inner;
        while (desktop.GetMessage(inner)) {
            nested.push_back(inner.message == Y ? "inner Y" : "inner other");
            desktop.DispatchMessage(inner);
        }
        nested.push_back("inner quit");
        desktop.PostMessage(window, Z, 0, 0);
        return 0;
    }
    if (message == Y)
        desktop.PostQuitMessage(0);
    if (message == Z)
        nested.push_back("Z");
    return DefWindowProc(window, message, wParam, lParam);
}
} // namespace

TEST_F(DesktopFixture, QuitEndsOnlyTheInnermostLoopOnce) {
    desktop.SetWindowProc(t, NestingProc);
    nested.clear();
    desktop.PostMessage(t, X, 0, 0);
    desktop.PostMessage(t, Y, 0, 0);
    Message message;
    int outerQuits = 0;
    while (desktop.PeekMessage(message, 0, 0, 0, PM_REMOVE)) {
        // A quit left over from the inner loop would turn up here and be counted.
        outerQuits += message.message == WM_QUIT;
        desktop.DispatchMessage(message);
    }
    EXPECT_EQ(nested, (std::vector<std::string>{"X", "inner Y", "inner quit", "Z"}));
    EXPECT_EQ(outerQuits, 0);
}

namespace {
LResult SendingProc(WindowId window, std::uint32_t message, WParam wParam, LParam lParam) {
    Desktop &desktop = *Desktop::Current();
    // Each call sends the next one to the same window before it returns: 0, 1 and 2 add one each
    // and 3 answers 10, so the result is 13.
    if (message == M && wParam < 3)
        return 1 + desktop.SendMessage(window, M, wParam + 1, 0);
    return message == M ? 10 : DefWindowProc(window, message, wParam, lParam);
}
} // namespace

TEST_F(DesktopFixture, SendIsReentrantAndProceduresChain) {
    EXPECT_EQ(desktop.SetWindowProc(c, SendingProc), uitest::RecordingProc);
    EXPECT_EQ(desktop.SendMessage(c, M, 0, 0), 13);
    WindowClass copy;
    // Class names are found regardless of case. The class still holds its first procedure, because
    // SetWindowProc changed only the one window.
    ASSERT_TRUE(desktop.GetClassInfo("RECORDER", copy));
    EXPECT_EQ(copy.proc, uitest::RecordingProc);
    EXPECT_FALSE(desktop.RegisterClass(copy));
    // All bits set checks that the value is kept at full pointer width; the answer is the previous
    // value, still zero.
    EXPECT_EQ(desktop.SetUserData(c, ~std::uintptr_t(0)), 0u);
    EXPECT_EQ(desktop.UserData(c), ~std::uintptr_t(0));
}

TEST_F(DesktopFixture, XorDrawingOutsidePaintIsReversibleAndReachesTheScreen) {
    const std::vector<std::uint32_t> before = Image();
    // Drawing the same line twice with exclusive-or restores every pixel: the first pass must
    // change the image, the second must bring it back.
    for (int pass = 0; pass < 2; ++pass) {
        gdi::DeviceContext *dc = desktop.GetDC(c);
        ASSERT_NE(dc, nullptr);
        dc->SetRop2(gdi::Rop2::XorPen);
        dc->SelectPen({false, 2, 0x00FFFF});
        dc->MoveTo({10, 10});
        dc->LineTo({40, 30});
        desktop.ReleaseDC(c, dc);
        if (pass == 0) {
            EXPECT_NE(Image(), before);
            // Shown at release, without a message loop: child (10,10) is image (20,20).
            const gdi::Bitmap &screen = *host->Find(desktop.HostOf(t))->screen;
            EXPECT_EQ(screen.Pixel(20, 20), desktop.BackingImage(t)->Pixel(20, 20));
            EXPECT_NE(screen.Pixel(20, 20), 0xFFFFFFu);
            const std::string png = ::testing::TempDir() + "ui_screen.png";
            EXPECT_TRUE(host->DumpPng(desktop.HostOf(t), png));
            EXPECT_EQ(std::remove(png.c_str()), 0);
        }
    }
    EXPECT_EQ(Image(), before);
}

TEST_F(DesktopFixture, WhatAContextKeptOpenDrewIsShownBeforeTheLayerWaits) {
    gdi::DeviceContext *dc = desktop.GetDC(c);
    dc->FillRect({0, 0, 5, 5}, {false, 0x0000FF});
    const gdi::Bitmap &screen = *host->Find(desktop.HostOf(t))->screen;
    // The context is still open, so its drawing has not been shown yet. C starts at (10, 10), so
    // the filled square covers 10 to 15 on the screen, and (12, 12) lies in it.
    EXPECT_NE(screen.Pixel(12, 12), 0xFF0000u);
    // The idle callback runs when GetMessage finds nothing to deliver. By then the drawing must be
    // visible, and the pointer move supplies the message that lets GetMessage return.
    host->SetIdle([this] {
        EXPECT_EQ(host->Find(desktop.HostOf(t))->screen->Pixel(12, 12), 0xFF0000u);
        host->Move(desktop.HostOf(t), {1, 1});
    });
    Message message;
    EXPECT_TRUE(desktop.GetMessage(message));
    host->SetIdle(nullptr);
    desktop.ReleaseDC(c, dc);
}

TEST_F(DesktopFixture, ContextsAreClippedToChildrenAndSiblingsAbove) {
    // Made after C, this sibling lies above it and covers 30 to 50 both ways, inside C's 10 to 60.
    const WindowId over = desktop.CreateWindow("Recorder", "", WS_CHILD | WS_VISIBLE, 30, 30, 20, 20, t);
    uitest::Drain(desktop);
    gdi::DeviceContext *dc = desktop.GetDC(t);
    dc->FillRect({0, 0, 200, 100}, {false, 0x0000FF});
    desktop.ReleaseDC(t, dc);
    dc = desktop.GetDC(c);
    // The rectangle is much larger than C; clipping has to hold it to C's area minus the sibling.
    dc->FillRect({0, 0, 200, 100}, {false, 0x00FF00});
    desktop.ReleaseDC(c, dc);
    const gdi::Bitmap &image = *desktop.BackingImage(t);
    EXPECT_EQ(image.Pixel(5, 5), 0xFF0000u);   // T only
    EXPECT_EQ(image.Pixel(15, 15), 0x00FF00u); // C
    EXPECT_EQ(image.Pixel(35, 35), 0xFFFFFFu); // the sibling above C, untouched by both
    EXPECT_EQ(image.Pixel(65, 15), 0xFF0000u); // beyond C's right edge
    EXPECT_TRUE(desktop.DestroyWindow(over));
}

TEST_F(DesktopFixture, CopiedBlocksKeepToTheVisibleRegion) {
    const WindowId over = desktop.CreateWindow("Recorder", "", WS_CHILD | WS_VISIBLE, 30, 30, 20, 20, t);
    uitest::Drain(desktop);
    gdi::Bitmap block(200, 100);
    // Red is the low byte of a drawing colour, so 0x563412 shows up as 0x123456 in the image.
    gdi::ImageDC(block, fonts).FillRect({0, 0, 200, 100}, {false, 0x563412});
    const gdi::Bitmap &image = *desktop.BackingImage(t);
    const std::uint32_t sibling = image.Pixel(35, 35);
    gdi::DeviceContext *dc = desktop.GetDC(c);
    dc->BitBlt({0, 0}, 200, 100, block, {0, 0});
    desktop.ReleaseDC(c, dc);
    EXPECT_EQ(image.Pixel(15, 15), 0x123456u); // C
    EXPECT_EQ(image.Pixel(35, 35), sibling);   // the sibling above C
    EXPECT_NE(image.Pixel(5, 5), 0x123456u);   // T only
    EXPECT_NE(image.Pixel(65, 15), 0x123456u); // beyond C's right edge
    EXPECT_TRUE(desktop.DestroyWindow(over));
}

TEST_F(DesktopFixture, ADestroyedWindowAnswersNothingAndItsContextDrawsNothing) {
    // This context is taken before the window goes and released after it, to show that a holder
    // may outlive the window.
    gdi::DeviceContext *early = desktop.GetDC(c);
    early->FillRect({0, 0, 50, 50}, {false, 0x00FF00});
    // The timer and the posted message are left pending, so destroying the window has to discard
    // them.
    desktop.SetTimer(c, 7, 1);
    desktop.PostMessage(c, M, 0, 0);
    desktop.SetFocus(c);
    desktop.SetCapture(c);
    EXPECT_TRUE(desktop.DestroyWindow(c));
    EXPECT_EQ(desktop.GetFocus(), 0u);
    EXPECT_EQ(desktop.GetCapture(), 0u);
    EXPECT_FALSE(desktop.PostMessage(c, M, 0, 0));
    EXPECT_FALSE(desktop.InvalidateRect(c, nullptr, true));
    EXPECT_EQ(desktop.GetDC(c), nullptr);
    EXPECT_EQ(desktop.SendMessage(c, M, 0, 0), 0);
    EXPECT_FALSE(desktop.DestroyWindow(c));
    EXPECT_EQ(desktop.LastError(), ErrorInvalidWindow);
    // Drawing through the old context is ignored, and releasing it still succeeds.
    early->FillRect({0, 0, 50, 50}, {false, 0x0000FF});
    EXPECT_TRUE(desktop.ReleaseDC(c, early));
    Log().clear();
    uitest::Drain(desktop);
    for (const uitest::Logged &entry : Log())
        EXPECT_NE(entry.window, c);
    // The area C left is painted again by T.
    EXPECT_EQ(uitest::Seen({WM_PAINT}).size(), 1u);
    EXPECT_EQ(desktop.BackingImage(t)->Pixel(20, 20), 0xFFFFFFu);
}

TEST_F(DesktopFixture, TimerExpiresAsATimerMessageWithItsId) {
    desktop.SetTimer(c, 42, 5);
    Message message;
    ASSERT_TRUE(desktop.GetMessage(message));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.window, c);
    EXPECT_EQ(message.wParam, 42u);
    // Killing succeeds after the timer has fired, so a timer stays set until it is killed.
    EXPECT_TRUE(desktop.KillTimer(c, 42));
    EXPECT_FALSE(desktop.PeekMessage(message, 0, 0, 0, PM_REMOVE));
}

TEST_F(DesktopFixture, ShowStatesAndMaximisedSize) {
    Placement placement;
    desktop.ShowWindow(t, SW_SHOWMAXIMIZED);
    gdi::Rect rect;
    desktop.GetWindowRect(t, rect);
    EXPECT_TRUE(uitest::SameRect(rect, {0, 0, 1024, 768}));
    desktop.GetPlacement(t, placement);
    EXPECT_EQ(placement.show, ShowMaximised);
    // While maximised the window keeps its former rectangle, the one to go back to.
    EXPECT_TRUE(uitest::SameRect(placement.normal, {0, 0, 200, 100}));
    // Moving a maximised window makes it normal again and gives it a new normal rectangle: 10 +
    // 300 = 310 and 20 + 200 = 220.
    desktop.MoveWindow(t, 10, 20, 300, 200);
    desktop.GetPlacement(t, placement);
    EXPECT_EQ(placement.show, ShowNormal);
    EXPECT_TRUE(uitest::SameRect(placement.normal, {10, 20, 310, 220}));
    desktop.ShowWindow(t, SW_MINIMIZE);
    desktop.GetPlacement(t, placement);
    EXPECT_EQ(placement.show, ShowMinimised);
    EXPECT_TRUE(host->Find(desktop.HostOf(t))->iconic);
    desktop.ShowWindow(t, SW_RESTORE);
    desktop.GetWindowRect(t, rect);
    // Restoring from the minimised state returns to the moved rectangle, and the backing image has
    // its width of 300.
    EXPECT_TRUE(uitest::SameRect(rect, {10, 20, 310, 220}));
    EXPECT_EQ(desktop.BackingImage(t)->Width(), 300);
}

TEST_F(DesktopFixture, FocusMovesWithKillFocusBeforeSetFocus) {
    desktop.SetFocus(t);
    Log().clear();
    EXPECT_EQ(desktop.SetFocus(c), t);
    const auto focus = uitest::Seen({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].window, t);
    EXPECT_EQ(focus[0].message, std::uint32_t(WM_KILLFOCUS));
    EXPECT_EQ(focus[1].window, c);
    // An unknown window answers 0 and leaves the focus where it was.
    EXPECT_EQ(desktop.SetFocus(999), 0u);
    EXPECT_EQ(desktop.GetFocus(), c);
}

TEST(Desktop, BadWindowsAreAnsweredWithoutACrash) {
    gdi::FontConfigSystem fonts;
    Desktop desktop(std::make_unique<OffscreenHost>(), fonts);
    gdi::Rect rect;
    gdi::Point point;
    PaintInfo info;
    // Zero and an id that was never given out must both be refused by each call.
    for (WindowId bad : {WindowId(0), WindowId(12345)}) {
        EXPECT_FALSE(desktop.ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(desktop.MoveWindow(bad, 0, 0, 1, 1));
        EXPECT_FALSE(desktop.GetWindowRect(bad, rect));
        EXPECT_FALSE(desktop.ScreenToClient(bad, point));
        EXPECT_EQ(desktop.BeginPaint(bad, info), nullptr);
        EXPECT_FALSE(desktop.EndPaint(bad, info));
        EXPECT_EQ(desktop.SetWindowProc(bad, uitest::RecordingProc), nullptr);
        EXPECT_FALSE(desktop.SetTimer(bad, 1, 1));
        EXPECT_EQ(desktop.SetCapture(bad), 0u);
    }
    EXPECT_EQ(desktop.CreateWindow("NoSuchClass", "", 0, 0, 0, 10, 10), 0u);
    EXPECT_EQ(desktop.LastError(), ErrorNoClass);
    desktop.RegisterClass({"Plain", 0, nullptr, std::nullopt});
    // The class exists this time, so it is the unknown parent 777 that makes the creation fail.
    EXPECT_EQ(desktop.CreateWindow("Plain", "", WS_CHILD, 0, 0, 10, 10, 777), 0u);
}
